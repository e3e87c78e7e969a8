// The texts that the generated logs are made of: the two prefixes that the
// log scan looks for, lines of traffic for each kind of log, and the lines
// that come close to a prefix without being one.  Each text is held in both
// encodings that a log may have, Shift-JIS (code page 932) and UTF-8.
//
// No text holds CR, LF or 0x1A, and only the prefixes themselves begin with
// a prefix.  A near-miss may hold a whole prefix after other bytes.
#ifndef VELDOR_BENCH_LOG_TEXTS_H_
#define VELDOR_BENCH_LOG_TEXTS_H_

#include <span>

enum class Encoding { shift_jis, utf8 };

// One text in both encodings; `utf8` is null when the text is ASCII, the
// same bytes in both.
struct Text {
  const char* shift_jis;
  const char* utf8;

  const char* in(Encoding encoding) const {
    return encoding == Encoding::utf8 && utf8 != nullptr ? utf8 : shift_jis;
  }
};

// "前回LOG OUT " and "        LOG OUT －－－ ": what the two passes look
// for at a line start.
extern const Text kPreviousLogoutPrefix;
extern const Text kLogoutPrefix;

// A near-miss, and whether a time follows it on its line.
struct NearMiss {
  Text text;
  bool stamped;
};

extern const std::span<const Text> kChatEnglish;    // chat and menus, ASCII
extern const std::span<const Text> kChatJapanese;   // chat in Japanese
extern const std::span<const Text> kKanjiLines;     // lines that mostly begin with 前
extern const std::span<const Text> kIndentedLines;  // lines that begin with 8 blanks
extern const std::span<const Text> kShortBodies;    // 6 bytes each in Shift-JIS
extern const std::span<const Text> kPrefixBytes;    // pieces of the prefixes
extern const std::span<const NearMiss> kNearMisses;
// What stands before and after "LOG OUT " in text where most lines hold it.
extern const std::span<const Text> kLogoutLeads;
extern const std::span<const Text> kLogoutTails;

#endif  // VELDOR_BENCH_LOG_TEXTS_H_
