// A watch's notice on a screen of 80 columns: the verdict and the two
// times on the first line, the log and line on the second, none of them
// wider than the terminal shows in 80 columns, in Shift-JIS as on a UTF-8
// terminal, whatever the length of the times and of the log's path.
#include "check/watch_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/login_context.h"
#include "check/settings.h"
#include "check/texts.h"
#include "harness.h"
#include "sjis.h"

#ifndef _WIN32
#include <clocale>
#include <cwchar>
#include <locale.h>

#include "platform/posix/sjis_to_utf8.h"
#endif

namespace {

// The lines of a notice, CR, LF, BEL and the colours taken out.
std::vector<std::string> visible_lines(const std::string& notice) {
  std::vector<std::string> lines(1);
  for (std::size_t at = 0; at < notice.size(); ++at) {
    const char byte = notice[at];
    if (byte == '\x1B') {
      at = notice.find('m', at);
    } else if (byte == '\n') {
      lines.emplace_back();
    } else if (byte != '\r' && byte != '\a') {
      lines.back() += byte;
    }
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// Columns of a Shift-JIS line: a lead byte and its trail two, any other
// byte one.
std::size_t sjis_columns(const std::string& line) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < line.size(); ++columns) {
    const auto byte = static_cast<unsigned char>(line[at]);
    const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    if (lead && at + 1 < line.size()) {
      ++columns;
      at += 2;
    } else {
      ++at;
    }
  }
  return columns;
}

check::Link link_of(check::Why why, const std::string& host, const std::string& expected) {
  check::Link link;
  link.set = true;
  link.why = why;
  link.host = check::Stamp(host.c_str());
  link.expected = check::Stamp(expected.c_str());
  return link;
}

struct NoticeCase {
  const char* name;
  check::Why why;
  std::string host;
  std::string expected;
  std::string where;
  // The lines as they show, or empty: only their widths are checked.
  std::vector<std::string> shown;
};

const std::string kLongest = "2027/01/13 23:59:00.123";  // 23 bytes, cut to the 22 a login line gives
const std::string kLongPath = "/home/someone/" + std::string(70, 'p') + "/NF0113.LOG:123";

std::vector<NoticeCase> notice_cases() {
  const std::string host = check::texts::kNoticeHostLabel;
  const std::string recorded = check::texts::kNoticeRecordedLabel;
  const std::string warned = sjis(u8"警告！！　");
  const std::string doubt = sjis(u8"・・・・？");
  const std::string warning = sjis(u8"パスワードを盗まれた可能性があります！！");
  return {
      {"warning",
       check::Why::later,
       "2027/01/13 23:59:00",
       "2027/01/13 22:30:55",
       "LOG/NF0113.LOG:14",
       {warned + host + "2027/01/13 23:59:00" + recorded + "2027/01/13 22:30:55",
        "  " + warning + " LOG/NF0113.LOG:14"}},
      {"doubtful",
       check::Why::earlier,
       "2027/01/13 20:00:00",
       "2027/01/13 22:30:55",
       "LOG/NF0113.LOG:14",
       {doubt + host + "2027/01/13 20:00:00" + recorded + "2027/01/13 22:30:55", "  LOG/NF0113.LOG:14"}},
      {"longest_times_warning", check::Why::later, kLongest.substr(0, 22), std::string(24, '9'), "LOG/NF0113.LOG:14", {}},
      {"longest_times_doubtful", check::Why::earlier, kLongest.substr(0, 22), std::string(24, '9'), "LOG/NF0113.LOG:14",
       {}},
      {"long_path",
       check::Why::later,
       "2027/01/13 23:59:00",
       "2027/01/13 22:30:55",
       kLongPath,
       {warned + host + "2027/01/13 23:59:00" + recorded + "2027/01/13 22:30:55",
        "  ..." + kLongPath.substr(kLongPath.size() - 75)}},
      {"wide_path", check::Why::earlier, "2027/01/13 20:00:00", "x", sjis(u8"ログ/") + std::string(90, 'q') + ":1", {}},
      {"escaped_times", check::Why::later, std::string(22, '\x1B'), std::string(24, '\xFF'), "LOG/NF0113.LOG:14", {}},
  };
}

#ifndef _WIN32
// Columns of a line on a UTF-8 terminal: the notice as the console turns
// it into UTF-8, measured by wcwidth in C.UTF-8.
std::size_t utf8_columns(const std::string& sjis_line) {
  platform::posix::SjisToUtf8 converter(/*keep_widths=*/true);
  std::string out(platform::posix::SjisToUtf8::output_bound(sjis_line.size()), '\0');
  out.resize(converter.feed(sjis_line.data(), sjis_line.size(), out.data()));
  const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  if (utf8 == nullptr) return sjis_columns(sjis_line);
  const locale_t before = uselocale(utf8);
  std::size_t columns = 0;
  std::mbstate_t state{};
  for (std::size_t at = 0; at < out.size();) {
    wchar_t unit = 0;
    const std::size_t length = std::mbrtowc(&unit, out.data() + at, out.size() - at, &state);
    if (length == 0 || length > 4) break;
    const int width = wcwidth(unit);
    columns += width < 0 ? 1 : static_cast<std::size_t>(width);
    at += length;
  }
  uselocale(before);
  freelocale(utf8);
  return columns;
}
#endif

TEST(WatchNoticeText, FitsTwoLinesOf80Columns) {
  for (const NoticeCase& c : notice_cases()) {
    const std::string notice = check::notice_text(link_of(c.why, c.host, c.expected), c.where);
    const std::vector<std::string> lines = visible_lines(notice);
    EXPECT_EQ(notice.front(), '\r') << c.name;
    EXPECT_EQ(notice.substr(notice.size() - 5), "\x1B[0m\n") << c.name;
    EXPECT_EQ(lines.size(), c.name == std::string("escaped_times") ? 3u : 2u) << c.name;
    if (!c.shown.empty()) {
      EXPECT_EQ(lines, c.shown) << c.name;
    }
    for (const std::string& line : lines) {
      EXPECT_LE(sjis_columns(line), 80u) << c.name << ": " << line;
#ifndef _WIN32
      EXPECT_LE(utf8_columns(line), 80u) << c.name << ": " << line;
#endif
    }
    // The log's line number always shows, whole.
    const std::string tail = c.where.substr(c.where.rfind(':'));
    EXPECT_EQ(lines.back().substr(lines.back().size() - tail.size()), tail) << c.name;
    EXPECT_EQ(check::columns_shown(notice), [&] {
      std::size_t sum = 0;
      for (const std::string& line : lines) sum += sjis_columns(line);
      return sum;
    }()) << c.name;
  }
}

// After a warning's notice, standard error shows the log's lines around
// its login, for the first three warnings that a watch gives; a doubtful
// notice shows none and counts none off.
TEST(WatchNoticeLines, FollowTheFirstThreeWarnings) {
  Stage stage;
  const std::string previous = check::texts::kPreviousLogoutPrefix;
  const std::string log = "Subject: look\r\n" + previous + "96/03/05 23:59:00\r\nbye\r\n";
  stage.files.add_file("VELDOR.DEF", "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n96/03/05 20:00:00\r\n*z\r\n");
  stage.files.add_file("LOG/NF0305.LOG", log);
  check::Settings settings;
  ASSERT_EQ(check::read_settings(stage.services, "VELDOR.DEF", settings), check::Result::ok);
  check::Link link = link_of(check::Why::later, "96/03/05 23:59:00", "96/03/05 20:00:00");
  link.where = {{1996, 3, 5}, 15, 15 + static_cast<std::int64_t>(previous.size()) + 19};
  int blocks_left = check::kContextBlocks;
  check::Link doubtful = link_of(check::Why::earlier, "96/03/05 23:59:00", "96/03/06 20:00:00");
  doubtful.where = link.where;
  EXPECT_EQ(check::show_notice(stage.services, settings, doubtful, blocks_left), 0);
  EXPECT_EQ(blocks_left, check::kContextBlocks);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(check::show_notice(stage.services, settings, link, blocks_left), 0);
  stage.diagnostics.release();
  const std::string block = "  Subject: look\n->" + previous + "96/03/05 23:59:00\n  bye\n";
  EXPECT_EQ(stage.files.errors(), block + block + block);
  EXPECT_EQ(blocks_left, 0);
  ASSERT_EQ(stage.files.output_writes().size(), 5u);
  EXPECT_NE(stage.files.output_writes()[0].find("LOG/NF0305.LOG:2"), std::string::npos);
  EXPECT_EQ(stage.files.open_handles(), 0);
}

}  // namespace
