#include "textio/display_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sjis.h"

namespace {

// The display text of `bytes`, in a buffer of just the room it needs.
std::string shown(const std::string& bytes) {
  std::vector<char> out(textio::display_size(bytes.size()));
  const std::size_t written = textio::escape_for_display(bytes.data(), bytes.size(), out.data(), out.size());
  EXPECT_EQ(out[written], '\0');
  return std::string(out.data(), written);
}

TEST(EscapeForDisplay, ShowsEachByteThatIsNoCharacter) {
  struct Case {
    const char* name;
    std::string bytes, shown;
  };
  const std::string kanji = sjis(u8"前回ＬＯＧ");
  const std::string so = sjis(u8"ソ表");  // trail bytes 0x5C: a backslash, not an escape
  for (const Case& c : {
           Case{"a time as the host sends it", "96/03/04 22:10:05", "96/03/04 22:10:05"},
           Case{"kanji, full-width letters and half-width kana", kanji + "\xB6\xC5", kanji + "\xB6\xC5"},
           Case{"a pair whose trail byte is 0x5C", so, so},
           Case{"a pair whose trail byte is a lead byte", "\x81\x81@", "\x81\x81@"},
           Case{"0x9B with a trail byte is a character", "\x9B" "x", "\x9B" "x"},
           Case{"an operating system command", "\x1B]0;owned\a", "^[]0;owned^G"},
           Case{"CR, DEL and NUL", std::string("a\rb\x7F" "c\0d", 7), "a^Mb^?c^@d"},
           Case{"CSI and OSC alone", "\x9B \x9D", "\\x9B \\x9D"},
           Case{"CSI before OSC makes one character", "\x9B\x9D", "\x9B\x9D"},
           Case{"CSI before a sequence's tail", "\x9B" "31m", "\\x9B" "31m"},
           Case{"OSC before ESC", "\x9D\x1B\\", "\\x9D^[\\"},
           Case{"a lead byte before DEL and before a blank", "\x9B\x7F\x82 ", "\\x9B^?\\x82 "},
           Case{"a lead byte before a byte that is no trail", "\x82\xFD", "\\x82\\xFD"},
           Case{"a lead byte at the end", "ok\xE0", "ok\\xE0"},
           Case{"the bytes that never begin a character", "\x80\xA0\xFD\xFE\xFF", "\\x80\\xA0\\xFD\\xFE\\xFF"},
           // As UTF-8, 0xC2 0x9B is CSI: "cursor home, erase the screen".
           Case{"a kana 0xC2 before a pair that opens with 0x9B", "\xC2\x9BH\xC2\x9BJ", "\xC2\\x9BH\xC2\\x9BJ"},
           Case{"a pair whose trail byte is 0xC2, before 0x9B", "\xE0\xC2\x9B" "c", "\xE0\xC2\\x9B" "c"},
           Case{"0xC2 before a pair that opens above 0x9F", "\xC2\xE0\x40", "\xC2\xE0\x40"},
           // As UTF-8, U+202E turns the rest of the line around.
           Case{"the bytes of a right-to-left override", "21:00\xE2\x80\xAE", "21:00\\xE2\\x80\xAE"},
           Case{"the bytes of a zero-width space", "\xE2\x80\x8B\x40", "\\xE2\\x80\x8B\x40"},
           Case{"a pair 0xE2 0x80 before an ordinary kana", "\xE2\x80\xB1", "\xE2\x80\xB1"},
           Case{"a trail byte 0xE2 before a pair 0x81 0xA6", "\x88\xE2\x81\xA6", "\x88\xE2\\x81\xA6"},
       }) {
    EXPECT_EQ(shown(c.bytes), c.shown) << c.name;
  }
}

// Whatever the bytes, what comes out is ASCII from the blank to '~' and
// whole Shift-JIS characters, with no C1 control of UTF-8 among them nor
// its right-to-left override:
// every pair of bytes, and every pair before a third byte that may or may
// not complete it.
TEST(EscapeForDisplay, NothingElseReachesTheScreen) {
  auto whole_characters_only = [](const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto b = static_cast<unsigned char>(text[i]);
      // Nor, read as UTF-8, a C1 control or a control of the direction.
      if (b == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) return false;
      if (text.compare(i, 3, "\xE2\x80\xAE") == 0 || text.compare(i, 3, "\xE2\x81\xA6") == 0) return false;
      if ((b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF)) continue;
      const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
      if (!lead || i + 1 == text.size()) return false;
      const auto t = static_cast<unsigned char>(text[++i]);
      if (!((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC))) return false;
    }
    return true;
  };
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      for (const char third : {'\0', '\x40', '\x9B', '\xAE', '\xA6'}) {
        const std::string bytes{static_cast<char>(first), static_cast<char>(second), third};
        ASSERT_TRUE(whole_characters_only(shown(bytes))) << std::hex << first << " " << second << " " << +third;
      }
    }
  }
}

// Where the text is converted from Shift-JIS or read as Shift-JIS
// (Guard::none), ordinary Japanese stays whole: a trail byte 0xC2 (つ is
// 0x82 0xC2, 個 0x8C 0xC2) before a lead byte of 0x81 to 0x9F, and a lead
// byte 0xE2 before 0x80.  Only the guarded form, for bytes that something
// may read as UTF-8, escapes them.  Controls, lone lead bytes and 0x9B or
// 0x9D alone are escaped in both.
TEST(EscapeForDisplay, OrdinaryJapaneseIsWholeUnlessGuardedForUtf8) {
  struct Case {
    const char* name;
    std::string bytes, unguarded, guarded;
  };
  const auto escaped = [](const std::string& bytes, textio::Guard guard) {
    std::vector<char> out(textio::display_size(bytes.size()));
    return std::string(out.data(),
                       textio::escape_for_display(bytes.data(), bytes.size(), out.data(), out.size(), guard));
  };
  const std::string meeting = sjis(u8"会議について");
  const std::string person = sjis(u8"個人情報");
  for (const Case& c : {
           Case{"a meeting", meeting, meeting, sjis(u8"会議につ") + "\\x82\xA2" + sjis(u8"て")},
           Case{"personal data", person, person, "\x8C\xC2\\x90\x6C" + sjis(u8"情報")},
           Case{"a half-width kana 0xC2 before a kanji", "\xC2\x88\x9F", "\xC2\x88\x9F", "\xC2\\x88\\x9F"},
           Case{"a pair 0xE2 0x80 before a kana 0xAE", "\xE2\x80\xAE", "\xE2\x80\xAE", "\\xE2\\x80\xAE"},
           Case{"ESC and BEL", "\x1B[2J\a", "^[[2J^G", "^[[2J^G"},
           Case{"0x9B and 0x9D alone", "\x9B \x9D", "\\x9B \\x9D", "\\x9B \\x9D"},
           Case{"a lone lead byte after 0xC2", "\xC2\x9B" "2J", "\xC2\\x9B" "2J", "\xC2\\x9B" "2J"},
       }) {
    EXPECT_EQ(escaped(c.bytes, textio::Guard::none), c.unguarded) << c.name;
    EXPECT_EQ(escaped(c.bytes, textio::Guard::utf8_controls), c.guarded) << c.name;
  }
}

TEST(EscapeForDisplay, StopsBeforeWhatDoesNotFitWhole) {
  struct Case {
    std::string bytes;
    std::size_t room;
    std::string shown;
  };
  const std::string pair = sjis(u8"前");
  for (const Case& c : {
           Case{"abc", 3, "ab"},
           Case{"a\x1B", 3, "a"},                 // "^[" needs two
           Case{"a\x1B", 4, "a^["},
           Case{"a\xFF", 5, "a"},                 // "\xFF" needs four
           Case{"a\xFF", 6, "a\\xFF"},
           Case{"a" + pair, 3, "a"},              // a pair is never cut
           Case{"a" + pair + "b", 4, "a" + pair},
           Case{"abc", 1, ""},
       }) {
    std::vector<char> out(c.room + 1, '#');
    const std::size_t written = textio::escape_for_display(c.bytes.data(), c.bytes.size(), out.data(), c.room);
    EXPECT_EQ(std::string(out.data(), written), c.shown) << c.room;
    EXPECT_EQ(out[written], '\0');
    EXPECT_EQ(out[c.room], '#') << "wrote past its room";
  }
  char untouched = '#';
  EXPECT_EQ(textio::escape_for_display("abc", 3, &untouched, 0), 0u);
  EXPECT_EQ(untouched, '#');
}

// The room that display_size gives holds the longest display text.
TEST(EscapeForDisplay, DisplaySizeHoldsTheWorstCase) {
  const std::string worst(25, '\xFF');
  EXPECT_EQ(shown(worst).size(), 4 * worst.size());
  EXPECT_EQ(shown(std::string(25, '\x1B')).size(), 2 * 25u);
}

}  // namespace
