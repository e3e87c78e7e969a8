#include "check/report.h"

#include "check/texts.h"
#include "textio/display_text.h"

namespace check {

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

}  // namespace

Result goto_cell(Services& services, std::uint8_t row, std::uint8_t column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return Result::rejected;
  services.console.print_format("\x1B[%d;%dH", {static_cast<std::int16_t>(row), static_cast<std::int16_t>(column)});
  return Result::ok;
}

void make_display_copy(const Stamp& stamp, char* out) {
  textio::escape_for_display(stamp.text(), stamp.size(), out, kDisplaySize);
}

void show_stamps(Services& services, const Link& link) {
  char host[kDisplaySize];
  char recorded[kDisplaySize];
  make_display_copy(link.host, host);
  make_display_copy(link.expected, recorded);

  goto_cell(services, 4, 11);
  services.console.print_text(texts::kReportTitle);
  goto_cell(services, 6, 5);
  services.console.print_text(texts::kHostLabel);
  services.console.print_format("%s ]", {host});
  goto_cell(services, 9, 5);
  services.console.print_text(texts::kRecordedLabel);
  services.console.print_format("%s ]", {recorded});
  services.console.print_text("\n\a");
}

// The count of bells differs by verdict: five for a warning, two for doubtful, one for OK.
// show_stamps has already rung one, so a full report rings six, three or two.
void show_verdict(Services& services, Verdict verdict) {
  goto_cell(services, 12, 9);
  switch (verdict) {
    case Verdict::warning:
      services.console.print_text(texts::kWarningMark);
      services.console.print_text(texts::kWarningText);
      services.console.print_text("\n\a\a\a\a\a");
      break;
    case Verdict::ok:
      services.console.print_text(texts::kOkMark);
      services.console.print_text("\n\a");
      break;
    case Verdict::doubtful:
      services.console.print_text(texts::kDoubtfulMark);
      services.console.print_text("\n\a\a");
      break;
  }
}

void show_report(Services& services, const StretchCheck& check) {
  show_stamps(services, check.shown);
  show_verdict(services, check.verdict);
  services.console.print_text("\n\n\n");
}

}  // namespace check
