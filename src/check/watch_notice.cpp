#include "check/watch_notice.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "check/host_lines.h"
#include "check/log_name.h"
#include "check/login_context.h"
#include "check/report.h"
#include "check/texts.h"
#include "textio/display_text.h"

namespace check {

namespace {

// The colour of each verdict's notice and its bells.
struct NoticeLook {
  const char* mark;
  const char* colour;
  const char* bells;
};

// Whatever is not a warning gets the doubtful look, so the caller must turn ok away first.
NoticeLook look_of(Verdict verdict) {
  if (verdict == Verdict::warning) {
    return {texts::kWarningMark, "\x1B[33m", "\a\a\a\a\a"};
  }
  return {texts::kDoubtfulMark, "\x1B[32m", ""};
}

bool is_lead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// The length of the character or escape sequence at text[at].
std::size_t unit_at(const std::string& text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte == 0x1B && at + 1 < text.size() && text[at + 1] == '[') {
    std::size_t end = at + 2;
    while (end < text.size() && (text[end] == ';' || (text[end] >= '0' && text[end] <= '9'))) ++end;
    return end < text.size() ? end + 1 - at : text.size() - at;
  }
  return is_lead(byte) && at + 1 < text.size() ? 2 : 1;
}

std::size_t unit_columns(const std::string& text, std::size_t at, std::size_t length) {
  const char byte = text[at];
  if (byte == 0x1B || byte == '\r' || byte == '\n' || byte == '\a') return 0;
  return length;
}

// `where` (a display copy) as far as it fits `columns`: whole, or its
// end after "...".
std::string fitted(const std::string& where, std::size_t columns) {
  if (columns_shown(where) <= columns) return where;
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < where.size(); at += unit_at(where, at)) starts.push_back(at);
  for (std::size_t start : starts) {
    const std::string tail = where.substr(start);
    if (columns_shown(tail) + 3 <= columns) return "..." + tail;
  }
  return "...";
}

// `line` as far as it fits `columns`: whole, or its start and "...".
std::string cut_to(const std::string& line, std::size_t columns) {
  if (columns_shown(line) <= columns) return line;
  std::size_t used = 0;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t length = unit_at(line, at);
    const std::size_t width = unit_columns(line, at, length);
    if (used + width + 3 > columns) break;
    used += width;
    at += length;
  }
  return line.substr(0, at) + "...";
}

// "PATH:LINE" of the link's line as the screen may show it.
std::string where_text(const char* path, long line) {
  char shown[textio::display_size(kPathSize) + 24];
  const std::size_t used = textio::escape_for_display(path, std::strlen(path), shown, sizeof shown);
  if (line > 0) std::snprintf(shown + used, sizeof shown - used, ":%ld", line);
  return shown;
}

}  // namespace

std::size_t columns_shown(const std::string& text) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = unit_at(text, at);
    columns += unit_columns(text, at, length);
    at += length;
  }
  return columns;
}

std::string notice_text(const Link& link, const std::string& where) {
  const Verdict verdict = verdict_of(link.why);
  const NoticeLook look = look_of(verdict);
  char host[kDisplaySize];
  char expected[kDisplaySize];
  make_display_copy(link.host, host);
  make_display_copy(link.expected, expected);
  const std::string first = std::string("\r") + look.mark + look.colour + texts::kNoticeHostLabel + host;
  const std::string recorded = texts::kNoticeRecordedLabel + std::string(expected);
  // Times too wide to stand together (escaped bytes) go on two lines,
  // each cut where it is wider still.
  std::string notice;
  if (columns_shown(first + recorded) <= kNoticeColumns) {
    notice = first + recorded;
  } else {
    notice = cut_to(first, kNoticeColumns) + "\x1B[0m\n" + look.colour + cut_to(" " + recorded, kNoticeColumns);
  }
  // The second line: the warning's text where the log and line fit
  // beside it.
  std::string second = "  ";
  const std::string warning = verdict == Verdict::warning ? texts::kWarningText + std::string(" ") : "";
  if (columns_shown(second + warning + where) <= kNoticeColumns) second += warning;
  const std::size_t room = kNoticeColumns - columns_shown(second);
  return notice + "\x1B[0m\n" + second + look.colour + fitted(where, room) + look.bells + "\x1B[0m\n";
}

int show_notice(Services& services, const Settings& settings, const Link& link) {
  int none = 0;
  return show_notice(services, settings, link, none);
}

int show_notice(Services& services, const Settings& settings, const Link& link, int& blocks_left) {
  if (verdict_of(link.why) == Verdict::ok) return 0;
  char path[kPathSize];
  compose_log_name(settings, link.where.date, path);
  HostLog log(services);
  LogFacts facts;
  const bool opened = log.open(path, facts) == ReadStatus::read;
  const long line = opened ? log.line_number_at(link.where.start) : 0;
  const bool shows_lines = blocks_left > 0 && verdict_of(link.why) == Verdict::warning;
  const LoginBytes around = opened && shows_lines ? read_around_login(log, link.where.start) : LoginBytes{};
  log.close();
  if (services.console.print_text(notice_text(link, where_text(path, line)).c_str()) != 0) return -1;
  if (services.console.flush() != 0) return -1;
  if (around.set) {
    --blocks_left;
    show_lines_around_login(services, around);
  }
  return 0;
}

}  // namespace check
