// Test texts: written in UTF-8 in the test sources, turned into the
// Shift-JIS bytes that the program reads and writes.
#ifndef VELDOR_TESTS_SJIS_H_
#define VELDOR_TESTS_SJIS_H_

#include <string>

// The code page 932 bytes of a UTF-8 text.  Aborts the test program on a
// text that has none, which is a fault in the test.
std::string sjis(const char8_t* utf8);

// The bytes of a UTF-8 literal as a std::string.
std::string utf8(const char8_t* text);

#endif  // VELDOR_TESTS_SJIS_H_
