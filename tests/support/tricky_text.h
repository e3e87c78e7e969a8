// Text made to trip a reader of prefixed lines, at random, with the
// prefixes and the opening that it is made of.
#ifndef VELDOR_TESTS_TRICKY_TEXT_H_
#define VELDOR_TESTS_TRICKY_TEXT_H_

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "textio/line_rules.h"

// The login prefix and the logout prefix in Shift-JIS and in UTF-8.
// Inline, so that they are made before anything after this header in a
// file that includes it (a table of test cases).
inline const std::vector<std::string> kTrickyPrefixes = {
    "\x91O\x89\xF1LOG OUT ", "        LOG OUT \x81|\x81|\x81| ",
    "        LOG OUT \xEF\xBC\x8D\xEF\xBC\x8D\xEF\xBC\x8D "};
// A UTF-8 byte-order mark.
inline const std::string kTrickyOpening = "\xEF\xBB\xBF";

// Whole, cut and CR- or LF-split prefixes, the opening, near misses, line
// ends of every kind, lone CRs and LFs, 0x1A, and runs long enough for
// long lines: up to `size` bytes and a piece.
std::string tricky_text(std::mt19937& random, std::size_t size = 3000);

// A line start of `text` under `rules` before its text ends, at random.
std::size_t some_line_start(const std::string& text, const textio::LineRules& rules, std::mt19937& random);

#endif  // VELDOR_TESTS_TRICKY_TEXT_H_
