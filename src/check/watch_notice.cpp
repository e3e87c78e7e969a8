/*
 * Puts one link's notice on the console. The link's reason gives a verdict, which either ends the
 * work at once or picks the mark, colour and bells; display copies of both times and the place in
 * the log are then gathered. The whole line is built in one buffer before a single print and a
 * flush.
 */
#include "check/watch_notice.h"

#include <cstdio>
#include <cstring>

#include "check/host_lines.h"
#include "check/log_name.h"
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

// "PATH:LINE" of the link's line as the screen may show it, in `out`
// (`size` bytes).
void where_text(Services& services, const Settings& settings, const Link& link, char* out, std::size_t size) {
  char path[kPathSize];
  compose_log_name(settings, link.where.date, path);
  const std::size_t used = textio::escape_for_display(path, std::strlen(path), out, size);
  // The lookup needs the path as it is on disk, not the escaped copy; without a positive result
  // the path stands alone.
  const long line = line_number_at(services, path, link.where.start);
  if (line > 0) std::snprintf(out + used, size - used, ":%ld", line);
}

}  // namespace

int show_notice(Services& services, const Settings& settings, const Link& link) {
  const Verdict verdict = verdict_of(link.why);
  if (verdict == Verdict::ok) return 0;
  const NoticeLook look = look_of(verdict);
  char host[kDisplaySize];
  char expected[kDisplaySize];
  make_display_copy(link.host, host);
  make_display_copy(link.expected, expected);
  static constexpr std::size_t kWhereSize = textio::display_size(kPathSize) + 24;
  char where[kWhereSize];
  where_text(services, settings, link, where, sizeof where);
  char notice[kWhereSize + 512];
  // The mark and the warning text each end by resetting the colour, so it is set again after them
  // for the times and the path.
  std::snprintf(notice, sizeof notice, "\r%s%s%s%s%s%s%s ] %s%s\x1B[0m\n", look.mark,
                verdict == Verdict::warning ? texts::kWarningText : "", look.colour, texts::kNoticeHostLabel, host,
                texts::kNoticeRecordedLabel, expected, where, look.bells);
  if (services.console.print_text(notice) != 0) return -1;
  return services.console.flush();
}

}  // namespace check
