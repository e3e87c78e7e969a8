// The lines around a warned login, as standard error shows them: a quote
// shows as one, in either character set, with nothing in it that a
// terminal would act on, and no line wider than 80 columns.
#include "check/login_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/settings.h"
#include "check/stretch.h"
#include "check/texts.h"
#include "check/verdict_notes.h"
#include "support/harness.h"
#include "support/sjis.h"

namespace {

using check::LogCharset;
using platform::TextForm;
using Lines = std::vector<std::string>;

// A file system that knows the Shift-JIS of a few characters, as the
// system's converter would give it, and no other.
class FewShiftJis : public MemoryFileSystem {
 public:
  std::size_t shift_jis_of(char32_t point, char* out) override {
    struct Known {
      char32_t point;
      const char8_t* text;
    };
    for (const Known& known : {Known{U'会', u8"会"}, Known{U'議', u8"議"}, Known{U'に', u8"に"}, Known{U'つ', u8"つ"},
                               Known{U'い', u8"い"}, Known{U'て', u8"て"}, Known{U'カ', u8"カ"}, Known{U'ｶ', u8"ｶ"},
                               Known{U'前', u8"前"}, Known{U'回', u8"回"}, Known{U'－', u8"－"}}) {
      if (known.point != point) continue;
      const std::string bytes = sjis(known.text);
      bytes.copy(out, bytes.size());
      return bytes.size();
    }
    return 0;
  }
};

// The lines shown where standard error's text goes out in `form`: by
// default a Shift-JIS log's as raw bytes (the guarded form), a UTF-8 log's
// as UTF-8.
Lines shown_lines(std::string_view bytes, std::size_t at, char line_end, LogCharset charset) {
  FewShiftJis files;
  const TextForm form = charset == LogCharset::utf8 ? TextForm::utf8 : TextForm::bytes;
  return check::lines_around_login(bytes, at, line_end, charset, form, files);
}
Lines shown_lines(std::string_view bytes, std::size_t at, char line_end, LogCharset charset, TextForm form) {
  FewShiftJis files;
  return check::lines_around_login(bytes, at, line_end, charset, form, files);
}

// A friend's mail that quotes the host's lines at line starts, in the log
// between two of the host's lines; `at` is the quoted login line's start.
struct Mail {
  std::string bytes;
  std::size_t at;
};

Mail quoted_mail(const std::string& previous, const std::string& logout, const std::string& eol) {
  const std::string head = "Subject: last night" + eol + "Look what my log says:" + eol + logout +
                           "2027/01/13 22:30:55" + eol;
  return {previous + "2027/01/13 22:00:00" + eol + head + previous + "2027/01/13 23:59:00" + eol + "Odd, isn't it?" +
              eol,
          previous.size() + 19 + eol.size() + head.size()};
}

const Lines kMailShown = {"  Look what my log says:", "  ", "->", "  Odd, isn't it?"};

// The shown lines with the host's lines put in where kMailShown has
// none.
Lines mail_lines(const std::string& logout, const std::string& previous) {
  Lines lines = kMailShown;
  lines[1] += logout + "2027/01/13 22:30:55";
  lines[2] += previous + "2027/01/13 23:59:00";
  return lines;
}

TEST(LinesAroundLogin, AQuotedMailShowsAsOneInEitherCharsetAndLineEnd) {
  struct Case {
    const char* name;
    std::string previous;
    std::string logout;
    LogCharset charset;
  };
  const std::vector<Case> cases = {
      {"shift_jis", check::texts::kPreviousLogoutPrefix, check::texts::kLogoutPrefix, LogCharset::shift_jis},
      {"utf8", check::texts::kPreviousLogoutPrefixUtf8, check::texts::kLogoutPrefixUtf8, LogCharset::utf8},
  };
  for (const Case& c : cases) {
    for (const std::string eol : {"\r\n", "\n", "\r"}) {
      const Mail mail = quoted_mail(c.previous, c.logout, eol);
      const char line_end = eol == "\r" ? '\r' : '\n';
      EXPECT_EQ(check::charset_of_login(mail.bytes, mail.at), c.charset) << c.name;
      EXPECT_EQ(shown_lines(mail.bytes, mail.at, line_end, c.charset), mail_lines(c.logout, c.previous))
          << c.name << " " << (eol == "\r" ? "CR" : eol == "\n" ? "LF" : "CR LF");
    }
  }
}

TEST(LinesAroundLogin, ALoginAtTheLogsEdgesShowsTheLinesThereAre) {
  const std::string login = std::string(check::texts::kPreviousLogoutPrefix) + "2027/01/13 23:59:00";
  EXPECT_EQ(shown_lines(login + "\r\n", 0, '\n', LogCharset::shift_jis), Lines{"->" + login});
  EXPECT_EQ(shown_lines("one\r\n" + login, 5, '\n', LogCharset::shift_jis),
            (Lines{"  one", "->" + login}));
  EXPECT_EQ(shown_lines("\r\n\r\n\r\n" + login + "\r\nafter\r\nlast\r\n", 6, '\n', LogCharset::shift_jis),
            (Lines{"  ", "  ", "->" + login, "  after"}));
}

// Control bytes and the controls of the text's direction are made visible
// before anything reaches a terminal: in Shift-JIS (where no such control
// is a character, but its UTF-8 bytes could reach a UTF-8 terminal
// unconverted) as in UTF-8.
TEST(LinesAroundLogin, ControlsAndDirectionOverridesAreMadeVisible) {
  struct Case {
    const char* name;
    std::string line;
    LogCharset charset;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"esc_sjis", "a\x1B[2Jb\x07", LogCharset::shift_jis, "a^[[2Jb^G"},
      {"esc_utf8", "a\x1B[2Jb\x7F", LogCharset::utf8, "a^[[2Jb^?"},
      {"rlo_utf8", "time \xE2\x80\xAE" "00:95:32", LogCharset::utf8, "time \\u202E00:95:32"},
      {"isolates_utf8", "\xE2\x81\xA6x\xE2\x81\xA9\xE2\x80\x8B", LogCharset::utf8, "\\u2066x\\u2069\\u200B"},
      {"c1_utf8", "\xC2\x9B" "2J", LogCharset::utf8, "\\u009B2J"},
      {"broken_utf8", "\xE3\x81 \xFF\xC0\xAF", LogCharset::utf8, "\\xE3\\x81 \\xFF\\xC0\\xAF"},
      {"rlo_bytes_sjis", "time \xE2\x80\xAE" "00", LogCharset::shift_jis, "time \\xE2\\x80\xAE" "00"},
      {"csi_byte_sjis", "\x9B" "2J", LogCharset::shift_jis, "\\x9B2J"},
      {"kanji_kept", utf8(u8"時刻は正しい"), LogCharset::utf8, utf8(u8"時刻は正しい")},
      {"kanji_kept_sjis", sjis(u8"時刻は正しい"), LogCharset::shift_jis, sjis(u8"時刻は正しい")},
  };
  for (const Case& c : cases) {
    const std::string bytes = "before\n" + c.line + "\n";
    EXPECT_EQ(shown_lines(bytes, 0, '\n', c.charset), (Lines{"->before", "  " + c.shown})) << c.name;
  }
}

// Ordinary mail in a Shift-JIS log shows whole where standard error's text
// is converted to UTF-8 or read as Shift-JIS; only where its bytes go out
// to what may read them as UTF-8 are the pairs that would make a UTF-8
// control escaped.  Controls are escaped in every form.
TEST(LinesAroundLogin, AShiftJisLogsJapaneseIsWholeWhereTheFormReadsIt) {
  struct Case {
    const char* name;
    std::string line;
    TextForm form;
    std::string shown;
  };
  const std::string meeting = sjis(u8"会議について");
  const std::string person = sjis(u8"個人情報の件");
  const std::vector<Case> cases = {
      {"meeting_utf8", meeting, TextForm::utf8, meeting},
      {"meeting_sjis", meeting, TextForm::shift_jis, meeting},
      {"meeting_bytes", meeting, TextForm::bytes, sjis(u8"会議につ") + "\\x82\xA2" + sjis(u8"て")},
      {"person_utf8", person, TextForm::utf8, person},
      {"person_sjis", person, TextForm::shift_jis, person},
      {"person_bytes", person, TextForm::bytes, "\x8C\xC2\\x90\x6C" + sjis(u8"情報の件")},
      {"esc_utf8", "a\x1B[2J\x9B" "2J", TextForm::utf8, "a^[[2J\\x9B2J"},
      {"esc_sjis", "a\x1B[2J\x9B" "2J", TextForm::shift_jis, "a^[[2J\\x9B2J"},
  };
  for (const Case& c : cases) {
    const std::string bytes = "before\r\n" + c.line + "\r\n";
    EXPECT_EQ(shown_lines(bytes, 0, '\n', LogCharset::shift_jis, c.form), (Lines{"->before", "  " + c.shown}))
        << c.name;
  }
}

// A UTF-8 log where standard error's text goes out as Shift-JIS bytes: its
// lines are converted, a character without a Shift-JIS form (a Latin
// accent, an emoji) shown as "\uXXXX" as the controls are, and cut at 78
// columns of what goes out, never inside an escape.  Where the text goes
// out as UTF-8 they stay as they are.
TEST(LinesAroundLogin, AUtf8LogIsConvertedWhereTheFormTakesShiftJis) {
  struct Case {
    const char* name;
    std::string line;
    TextForm form;
    std::string shown;
  };
  const std::string mail = utf8(u8"会議について カ ｶ café 😀 \u202E");
  const std::string mail_sjis = sjis(u8"会議について カ ｶ caf") + "\\u00E9 \\u1F600 \\u202E";
  const std::string long_line = std::string(70, 'x') + utf8(u8"😀é");
  const std::vector<Case> cases = {
      {"mail_sjis", mail, TextForm::shift_jis, mail_sjis},
      // Into a pipe or a file, the log's own text.
      {"mail_bytes", mail, TextForm::bytes, utf8(u8"会議について カ ｶ café 😀 ") + "\\u202E"},
      {"mail_utf8", mail, TextForm::utf8, utf8(u8"会議について カ ｶ café 😀 ") + "\\u202E"},
      {"prefix_sjis", utf8(u8"前回LOG OUT －"), TextForm::shift_jis, sjis(u8"前回LOG OUT －")},
      {"esc_sjis", "a\x1B[2J\xC2\x9B", TextForm::shift_jis, "a^[[2J\\u009B"},
      // 70 columns, then the emoji's 7 and no room for the accent's 6.
      {"cut_sjis", long_line, TextForm::shift_jis, std::string(70, 'x') + "\\u1F600"},
      {"cut_utf8", long_line, TextForm::utf8, std::string(70, 'x') + utf8(u8"😀é")},
      {"cut_whole_escape", std::string(74, 'x') + utf8(u8"é"), TextForm::shift_jis, std::string(74, 'x')},
  };
  for (const Case& c : cases) {
    const std::string bytes = "before\n" + c.line + "\n";
    EXPECT_EQ(shown_lines(bytes, 0, '\n', LogCharset::utf8, c.form), (Lines{"->before", "  " + c.shown})) << c.name;
  }
  EXPECT_FALSE(check::lines_are_shift_jis(LogCharset::utf8, TextForm::utf8));
  EXPECT_TRUE(check::lines_are_shift_jis(LogCharset::utf8, TextForm::shift_jis));
  EXPECT_TRUE(check::lines_are_shift_jis(LogCharset::shift_jis, TextForm::utf8));
}

// A line wider than 78 columns is cut there, before a character that
// would not fit whole: a double-byte one takes two columns, and so does a
// wide character of UTF-8.
TEST(LinesAroundLogin, LinesAreCutAt78Columns) {
  struct Case {
    const char* name;
    std::string line;
    LogCharset charset;
    std::string shown;
  };
  std::string wide_sjis;
  std::string wide_utf8;
  for (int i = 0; i < 45; ++i) wide_sjis += sjis(u8"あ"), wide_utf8 += utf8(u8"あ");
  const std::vector<Case> cases = {
      {"ascii", std::string(100, 'x'), LogCharset::shift_jis, std::string(78, 'x')},
      {"ascii_utf8", std::string(100, 'x'), LogCharset::utf8, std::string(78, 'x')},
      {"wide_sjis", wide_sjis, LogCharset::shift_jis, wide_sjis.substr(0, 78)},
      {"wide_sjis_odd", 'x' + wide_sjis, LogCharset::shift_jis, wide_sjis.substr(0, 76).insert(0, 1, 'x')},
      {"wide_utf8", wide_utf8, LogCharset::utf8, wide_utf8.substr(0, 39 * 3)},
      {"wide_utf8_odd", 'x' + wide_utf8, LogCharset::utf8, wide_utf8.substr(0, 38 * 3).insert(0, 1, 'x')},
      {"escapes", std::string(40, '\x1B'), LogCharset::shift_jis, [] {
         std::string s;
         for (int i = 0; i < 39; ++i) s += "^[";
         return s;
       }()},
      {"escape_not_split", std::string(75, 'x') + "\xFF", LogCharset::utf8, std::string(75, 'x')},
  };
  for (const Case& c : cases) {
    const std::string shown = std::string("->").append(c.shown);
    EXPECT_EQ(shown_lines(c.line + "\r\n", 0, '\n', c.charset), Lines{shown}) << c.name;
  }
}

// The bytes come from one read of the open log, at most 8 KiB before the
// line and 4 KiB after it, from the first line start in them.
TEST(ReadAroundLogin, ReadsFromALineStartWithinTheWindow) {
  Stage stage;
  const std::string previous = check::texts::kPreviousLogoutPrefix;
  const std::string log = std::string(9000, 'a') + "\r\nb\r\nc\r\n" + previous + "2027/01/13 23:59:00\r\n" +
                          std::string(5000, 'd') + "\r\n";
  stage.files.add_file("LOG/NF0305.LOG", log);
  check::HostLog opened(stage.services);
  check::LogFacts facts;
  ASSERT_EQ(opened.open("LOG/NF0305.LOG", facts), check::ReadStatus::read);
  const std::size_t start = log.find(previous);
  const check::LoginBytes around = check::read_around_login(opened, static_cast<std::int64_t>(start));
  ASSERT_TRUE(around.set);
  EXPECT_EQ(around.charset, LogCharset::shift_jis);
  EXPECT_EQ(around.line_end, '\n');
  EXPECT_EQ(around.bytes.substr(0, 6), "b\r\nc\r\n");
  EXPECT_EQ(around.bytes.size(), 6 + 4096u);
  EXPECT_EQ(check::lines_around_login(around, TextForm::bytes, stage.files),
            (Lines{"  b", "  c", "->" + previous + "2027/01/13 23:59:00", "  " + std::string(78, 'd')}));
}

// The lines follow the reason of the link shown on standard error, in
// the log's own character set: a quoted mail in a Shift-JIS log and in a
// UTF-8 one.
TEST(TellVerdict, ShowsTheLinesAroundTheLoginAfterTheReason) {
  struct Case {
    const char* name;
    std::string previous;
    std::string logout;
  };
  const std::vector<Case> cases = {
      {"shift_jis", check::texts::kPreviousLogoutPrefix, check::texts::kLogoutPrefix},
      {"utf8", check::texts::kPreviousLogoutPrefixUtf8, check::texts::kLogoutPrefixUtf8},
  };
  for (const Case& c : cases) {
    Stage stage;
    const Mail mail = quoted_mail(c.previous, c.logout, "\r\n");
    check::StretchCheck day;
    ASSERT_EQ(check_one_log(stage, "2027/01/13 22:00:00", mail.bytes, day), check::Result::ok) << c.name;
    ASSERT_EQ(day.verdict, check::Verdict::warning) << c.name;
    check::HostLog opened(stage.services);
    check::LogFacts facts;
    ASSERT_EQ(opened.open("LOG/NF0305.LOG", facts), check::ReadStatus::read);
    day.shown_around = check::read_around_login(opened, day.shown.where.start);
    opened.close();
    check::Settings settings;
    ASSERT_EQ(check::read_settings(stage.services, "VELDOR.DEF", settings), check::Result::ok);
    stage.files.clear_errors();
    check::tell_verdict(stage.services, settings, day, "");
    std::string expected = "veldor: LOG/NF0305.LOG:5: the login line reports 2027/01/13 23:59:00; expected "
                           "2027/01/13 22:30:55\n";
    for (const std::string& line : mail_lines(c.logout, c.previous)) expected += line + "\n";
    EXPECT_EQ(stage.files.errors(), expected) << c.name;
  }
}

}  // namespace
