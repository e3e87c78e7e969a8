#include "platform/posix/output_form.h"

#include <gtest/gtest.h>

namespace {

using platform::posix::OutputForm;

TEST(OutputForm, ShiftJisIsNamedAfterTheDot) {
  struct Case {
    const char* name;
    bool shift_jis;
  };
  for (const Case c : {Case{"ja_JP.SJIS", true}, Case{"ja_JP.sjis", true}, Case{"ja_JP.Shift_JIS", true},
                       Case{"ja_JP.SHIFT-JIS", true}, Case{"ja_JP.cp932", true}, Case{"ja_JP.Windows-31J", true},
                       Case{"ja_JP.SJIS@euro", true}, Case{".SJIS", true},
                       Case{"SJIS", false},  // no dot: a language, not a character set
                       Case{"ja_JP.SJISX", false}, Case{"ja_JP.CP9320", false}, Case{"ja_JP.EUC-JP", false},
                       Case{"ja_JP.UTF-8", false}, Case{"ja_JP", false}, Case{"", false}}) {
    EXPECT_EQ(platform::posix::names_shift_jis(c.name), c.shift_jis) << c.name;
  }
  EXPECT_FALSE(platform::posix::names_shift_jis(nullptr));
}

// The locales that setlocale gives as the C library has them; the
// environment's names matter only where it failed.  The runs of the built
// program in each locale, on a terminal and into a pipe, are in
// screen_bytes_test.cpp.
TEST(OutputForm, FollowsTheLocaleThatTheCLibraryGave) {
  struct Case {
    const char* locale;
    const char* codeset;
    bool terminal;
    OutputForm form;
  };
  for (const Case c : {
           Case{"ja_JP.UTF-8", "UTF-8", false, OutputForm::utf8},
           Case{"en_US.utf8", "utf8", true, OutputForm::utf8},
           Case{"C", "ANSI_X3.4-1968", true, OutputForm::utf8},
           Case{"POSIX", "ANSI_X3.4-1968", true, OutputForm::utf8},
           Case{"C", "ANSI_X3.4-1968", false, OutputForm::bytes},
           Case{"ja_JP.SJIS", "SHIFT_JIS", true, OutputForm::bytes},
           Case{"ja_JP.eucJP", "EUC-JP", true, OutputForm::bytes},
           Case{"de_DE", "ISO-8859-1", true, OutputForm::bytes},
       }) {
    // A Shift-JIS name in the environment changes nothing once setlocale
    // has given a locale.
    const platform::posix::LocaleFacts facts{c.locale, c.codeset, "ja_JP.SJIS", nullptr, nullptr, c.terminal};
    EXPECT_EQ(platform::posix::choose_output_form(facts), c.form) << c.locale << (c.terminal ? " terminal" : " pipe");
  }
}

TEST(OutputForm, WhereSetlocaleFailedTheNamedLocaleDecides) {
  struct Case {
    const char *lc_all, *lc_ctype, *lang;
    bool terminal;
    OutputForm form;
  };
  for (const Case c : {
           Case{nullptr, nullptr, "ja_JP.SJIS", true, OutputForm::bytes},
           Case{nullptr, "ja_JP.CP932", "ja_JP.UTF-8", true, OutputForm::bytes},
           Case{"ja_JP.SJIS", "ja_JP.UTF-8", nullptr, true, OutputForm::bytes},
           Case{"", "", "ja_JP.SJIS", true, OutputForm::bytes},  // empty is unset
           Case{"xx_XX.UTF-8", nullptr, "ja_JP.SJIS", true, OutputForm::utf8},
           Case{nullptr, "xx_XX", "ja_JP.SJIS", true, OutputForm::utf8},
           Case{nullptr, "xx_XX", "ja_JP.SJIS", false, OutputForm::bytes},
           Case{nullptr, nullptr, "ja_JP.SJIS", false, OutputForm::bytes},
           // A UTF-8 locale that the system lacks still means UTF-8, into a
           // pipe too; only the first variable that is set counts.
           Case{nullptr, nullptr, "ja_JP.UTF-8", false, OutputForm::utf8},
           Case{nullptr, "ja_JP.utf8", nullptr, false, OutputForm::utf8},
           Case{"en_GB.Utf-8@euro", nullptr, "ja_JP.SJIS", false, OutputForm::utf8},
           Case{"", "", "ja_JP.UTF8", false, OutputForm::utf8},
           Case{"ja_JP.eucJP", nullptr, "ja_JP.UTF-8", false, OutputForm::bytes},
           Case{nullptr, nullptr, "ja_JP.UTF-16", false, OutputForm::bytes},
           Case{nullptr, nullptr, "UTF-8", false, OutputForm::bytes},  // no dot: no character set
       }) {
    const platform::posix::LocaleFacts facts{nullptr, "ANSI_X3.4-1968", c.lc_all, c.lc_ctype, c.lang, c.terminal};
    EXPECT_EQ(platform::posix::choose_output_form(facts), c.form)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " " << (c.lang ? c.lang : "-")
        << (c.terminal ? " terminal" : " pipe");
  }
}

// The text's form tells a Shift-JIS reader from the others among the
// bytes: a Shift-JIS locale that the C library has (by its character set)
// or names (where setlocale failed) reads the pairs as they are; a pipe in
// the C locale or another locale may read them as UTF-8.
TEST(TextForm, TellsAShiftJisReaderFromOtherBytes) {
  using platform::TextForm;
  struct Case {
    const char* name;
    platform::posix::LocaleFacts facts;
    TextForm form;
  };
  for (const Case& c : {
           Case{"utf8 locale", {"ja_JP.UTF-8", "UTF-8", nullptr, nullptr, "ja_JP.UTF-8", false}, TextForm::utf8},
           Case{"C terminal", {"C", "ANSI_X3.4-1968", nullptr, nullptr, nullptr, true}, TextForm::utf8},
           Case{"C pipe", {"C", "ANSI_X3.4-1968", nullptr, nullptr, nullptr, false}, TextForm::bytes},
           Case{"sjis locale had", {"ja_JP.SJIS", "SHIFT_JIS", nullptr, nullptr, "ja_JP.SJIS", true}, TextForm::shift_jis},
           Case{"cp932 locale had", {"ja_JP.CP932", "CP932", nullptr, nullptr, "ja_JP.CP932", false},
                TextForm::shift_jis},
           Case{"sjis named, lacked", {nullptr, "ANSI_X3.4-1968", nullptr, nullptr, "ja_JP.SJIS", true},
                TextForm::shift_jis},
           Case{"sjis named into a pipe", {nullptr, "ANSI_X3.4-1968", nullptr, nullptr, "ja_JP.SJIS", false},
                TextForm::shift_jis},
           Case{"eucJP locale", {"ja_JP.eucJP", "EUC-JP", nullptr, nullptr, "ja_JP.eucJP", true}, TextForm::bytes},
           Case{"unknown named, pipe", {nullptr, "ANSI_X3.4-1968", nullptr, "xx_XX", nullptr, false}, TextForm::bytes},
       }) {
    EXPECT_EQ(platform::posix::text_form_of(c.facts), c.form) << c.name;
  }
}

}  // namespace
