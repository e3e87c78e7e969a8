#include "check/verdict_notes.h"

#include <cstdio>
#include <cstring>

#include "check/log_name.h"
#include "check/login_context.h"
#include "check/report.h"
#include "check/stretch.h"

namespace check {

namespace {

// What each verdict's line says: the host's time and the one expected go
// into the two %s, in that order.
struct WhyText {
  Why why;
  const char* format;
};
constexpr WhyText kWhyTexts[] = {
    {Why::same, "the login line reports %s as expected (%s)"},
    {Why::later, "the login line reports %s; expected %s"},
    {Why::earlier, "the login line reports %s, earlier than the %s expected"},
    {Why::no_time, "a login line without a time%s; expected %s"},
    {Why::no_record, "note: no logout recorded yet; the login line reports %s%s"},
    {Why::no_logout, "the login line reports %s, but no logout line came since the login before (expected %s)"},
    {Why::no_login, "a logout line with no login line since the logout before%s; expected %s"},
    {Why::logout_earlier, "the logout %s sorts before the %s expected before it"},
    {Why::expected_cut, "the login line reports %s, which goes on after all of the %s expected: that time was cut short"},
    {Why::unjoined, "the login line reports %s, but no log read holds the %s recorded: the days between are not checked"},
    {Why::later_form, "the login line reports %s, later than the %s recorded, which is not written as the host writes its "
                      "times"},
    // The record first: its two times swap.
    {Why::other_form, "the recorded time %s is not written as the host writes its times (%s)"},
};

}  // namespace

void describe(const Link& link, const Settings& settings, char* out) {
  char host[kDisplaySize];
  char expected[kDisplaySize];
  make_display_copy(link.host, host);
  make_display_copy(link.expected, expected);
  const char* format = "%s %s";
  for (const WhyText& text : kWhyTexts) {
    if (text.why == link.why) format = text.format;
  }
  const bool record_first = link.why == Why::other_form;
  std::snprintf(out, kNoteSize, format, record_first ? expected : host, record_first ? host : expected);
  const std::size_t size = settings.record.size();
  const bool blank = link.why == Why::earlier && link.expected == settings.record && size > 0 &&
                     (settings.record.text()[size - 1] == ' ' || settings.record.text()[size - 1] == '\t');
  if (blank) std::strncat(out, " (the *a value in VELDOR.DEF ends in a blank)", kNoteSize - std::strlen(out) - 1);
}

void tell_verdict(Services& services, const Settings& settings, const StretchCheck& check, const char* untrusted) {
  textio::Diagnostics& diagnostics = services.diagnostics;
  if (!check.shown.set) {
    diagnostics.note("", settings.record.empty() ? "no logout recorded yet" : "no session since the last run");
  } else if (check.verdict != Verdict::ok) {
    char path[kPathSize];
    char subject[kPathSize + 24];
    char reason[kNoteSize];
    compose_log_name(settings, check.shown.where.date, path);
    const long line = check.shown_line;
    std::snprintf(subject, sizeof subject, line > 0 ? "%s:%ld" : "%s", path, line);
    describe(check.shown, settings, reason);
    if (check.verdict == Verdict::warning && *untrusted != '\0') {
      diagnostics.report(subject, reason, "a log that others could have written was passed over");
    } else {
      diagnostics.report(subject, reason);
    }
    show_lines_around_login(services, check.shown_around);
    const int more = (check.verdict == Verdict::warning ? check.warnings : check.doubtful) - 1;
    if (more > 0) {
      const bool warned = check.verdict == Verdict::warning;
      const char* what = more == 1 ? (warned ? "login shows a later logout" : "link cannot be checked")
                                   : (warned ? "logins show a later logout" : "links cannot be checked");
      std::snprintf(reason, sizeof reason, "%d more %s after it", more, what);
      diagnostics.note("", reason);
    }
  }
  if (check.closing.logout.empty()) diagnostics.note("", "no logout line; VELDOR.DEF left as it was");
}

}  // namespace check
