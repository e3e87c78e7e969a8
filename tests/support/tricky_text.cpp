/*
 * Builds random texts from whole, cut and split prefixes, line ends and filler, and picks line
 * starts in them; the same generator state gives the same text.
 */
#include "tricky_text.h"

#include <algorithm>

std::string tricky_text(std::mt19937& random, std::size_t size) {
  std::string text;
  if (random() % 4 == 0) text += kTrickyOpening.substr(0, 1 + random() % 3);
  // `size` must not be 0. The last piece is not cut, so the text may run past `length`.
  const std::size_t length = random() % size;
  while (text.size() < length) {
    const std::string& prefix = kTrickyPrefixes[random() % kTrickyPrefixes.size()];
    const unsigned pick = random() % 100;
    const std::size_t cut = random() % (prefix.size() + 1);
    if (pick < 14) {
      text += prefix;
    } else if (pick < 22) {
      text += prefix.substr(0, cut);
    } else if (pick < 28) {
      // Puts a CR or LF inside the prefix, or at either edge when `cut` is 0 or its full size.
      text += prefix.substr(0, cut) + (pick % 2 ? "\r" : "\n") + prefix.substr(cut);
    } else if (pick < 48) {
      text += "\r\n";
    } else if (pick < 55) {
      text += pick % 2 ? "\n" : "\r";
    } else if (pick < 60) {
      text += std::string(1, "\x91\xE5 L"[pick % 4]);
    } else if (pick < 61 && random() % 6 == 0) {
      text += '\x1A';
    } else {
      text += std::string(random() % 60, static_cast<char>(pick % 3 ? 'a' + pick % 26 : '\x82'));
    }
  }
  return text;
}

std::size_t some_line_start(const std::string& text, const textio::LineRules& rules, std::mt19937& random) {
  const std::size_t end = rules.end_at_0x1A ? std::min(text.find('\x1A'), text.size()) : text.size();
  // Offset 0 is always there, so the modulo below never divides by zero.
  std::vector<std::size_t> starts = {0};
  for (std::size_t at = 1; at < end; ++at) {
    if (text[at - 1] == rules.line_end) starts.push_back(at);
  }
  return starts[random() % starts.size()];
}
