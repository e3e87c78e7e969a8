#include "platform/posix/sjis_to_utf8.h"

#include <gtest/gtest.h>

#include <clocale>

#include <string>
#include <vector>

#include "sjis.h"

namespace {

// Feeds the input in the given pieces and finishes.
std::string convert(const std::vector<std::string>& pieces) {
  platform::posix::SjisToUtf8 converter;
  std::string result;
  for (const std::string& piece : pieces) {
    std::string out(platform::posix::SjisToUtf8::output_bound(piece.size()), '\0');
    out.resize(converter.feed(piece.data(), piece.size(), out.data()));
    result += out;
  }
  char tail[4];
  result.append(tail, converter.finish(tail));
  return result;
}

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(SjisToUtf8, ConvertsJapaneseAndPassesControlsAndEscapes) {
  const char8_t* text = u8"\x1B[2J\x1B[43m警告！！\x1B[0m\a\r\n①ｶﾅ\\~";
  EXPECT_EQ(convert({sjis(text)}), utf8(text));
}

TEST(SjisToUtf8, CharacterSplitBetweenWritesComesOutWhole) {
  const std::string bytes = sjis(u8"パスワード");
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    EXPECT_EQ(convert({bytes.substr(0, cut), bytes.substr(cut)}), utf8(u8"パスワード")) << cut;
  }
  // One byte at a time.
  std::vector<std::string> singles;
  for (char c : bytes) singles.emplace_back(1, c);
  EXPECT_EQ(convert(singles), utf8(u8"パスワード"));
}

TEST(SjisToUtf8, InvalidBytesBecomeReplacementAndOutputGoesOn) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : {
           Case{"\x80" "a", kReplacement + "a"},                  // not a Shift-JIS byte
           Case{"\xA0\xFD\xFE\xFF", kReplacement + kReplacement + kReplacement + kReplacement},
           Case{"\x82\n", kReplacement + "\n"},                   // lead byte before LF: LF survives
           Case{"\x1B[0m\x82\x1B[0m", "\x1B[0m" + kReplacement + "\x1B[0m"},
           Case{"\x85\x40z", kReplacement + "z"},                 // right shape, not mapped
           Case{"ok\x82", "ok" + kReplacement},                   // lead byte at the very end
       }) {
    EXPECT_EQ(convert({c.in}), c.out);
  }
}

}  // namespace

namespace {

// Sets LC_CTYPE for the scope, as the console does from the environment.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : saved_(std::setlocale(LC_CTYPE, nullptr)) { ok_ = std::setlocale(LC_CTYPE, name); }
  ~ScopedLocale() { std::setlocale(LC_CTYPE, saved_.c_str()); }
  bool ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_ = false;
};

// Also in the C locale, whose terminal is shown UTF-8 as well.
TEST(SjisToUtf8, DoubleByteCharactersKeepTwoColumns) {
  for (const char* name : {"C.UTF-8", "C"}) {
    ScopedLocale locale(name);
    ASSERT_TRUE(locale.ok());
    platform::posix::SjisToUtf8 converter(/*keep_widths=*/true);
    // ☆ and ◆ are one column wide on a UTF-8 terminal: a blank follows each;
    // wide ones (ホ) and half-width katakana (ｶ, one byte) stay as they are.
    const std::string in = sjis(u8"☆◆ホｶ");
    std::string out(platform::posix::SjisToUtf8::output_bound(in.size()), '\0');
    out.resize(converter.feed(in.data(), in.size(), out.data()));
    EXPECT_EQ(out, utf8(u8"☆ ◆ ホｶ")) << name;
  }
}

}  // namespace
