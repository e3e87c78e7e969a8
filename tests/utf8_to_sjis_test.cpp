#include "platform/posix/utf8_to_sjis.h"

#include <gtest/gtest.h>

#include <string>

#include "sjis.h"

namespace {

std::string converted(char32_t point) {
  platform::posix::Utf8ToSjis to_shift_jis;
  char out[2] = {'#', '#'};
  const std::size_t size = to_shift_jis.convert(point, out);
  EXPECT_LE(size, 2u);
  return std::string(out, size);
}

// What a UTF-8 log holds in ordinary mail: kana, kanji, half-width kana and
// the symbols of code page 932 have their Shift-JIS; a Latin accent, an
// emoji, a surrogate and a control of UTF-8 have none that a screen shows.
TEST(Utf8ToSjis, GivesTheShiftJisOfACharacterOrNothing) {
  struct Case {
    const char* name;
    char32_t point;
    std::string bytes;
  };
  for (const Case& c : {
           Case{"hiragana", U'つ', sjis(u8"つ")},
           Case{"kanji", U'議', sjis(u8"議")},
           Case{"an extension of the code page", U'①', sjis(u8"①")},
           Case{"half-width kana", U'ｶ', sjis(u8"ｶ")},
           Case{"full-width letter", U'Ｌ', sjis(u8"Ｌ")},
           Case{"a Latin accent", U'é', ""},
           Case{"an emoji", U'\U0001F600', ""},
           Case{"a surrogate", char32_t{0xD800}, ""},
           Case{"beyond Unicode", char32_t{0x110000}, ""},
           Case{"a C1 control", char32_t{0x9B}, ""},
       }) {
    EXPECT_EQ(converted(c.point), c.bytes) << c.name;
  }
}

// One converter serves many calls, a failed one among them.
TEST(Utf8ToSjis, GoesOnAfterACharacterWithoutAForm) {
  platform::posix::Utf8ToSjis to_shift_jis;
  char out[2];
  EXPECT_EQ(to_shift_jis.convert(U'é', out), 0u);
  ASSERT_EQ(to_shift_jis.convert(U'会', out), 2u);
  EXPECT_EQ(std::string(out, 2), sjis(u8"会"));
}

}  // namespace
