#include "check/report.h"

#include "check/texts.h"

namespace check {

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

}  // namespace

Result goto_cell(Run& run, std::uint8_t row, std::uint8_t column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return kRejected;
  run.console.print_format("\x1B[%d;%dH", {static_cast<std::int16_t>(row), static_cast<std::int16_t>(column)});
  return kOk;
}

void make_display_copy(const char* stamp, char* out) {
  std::size_t used = 0;
  for (std::size_t i = 0; i < kStampSize - 1 && stamp[i] != '\0' && stamp[i] != '\n'; ++i) {
    const auto byte = static_cast<unsigned char>(stamp[i]);
    if (byte < 0x20 || byte == 0x7F) {
      out[used++] = '^';
      out[used++] = byte == 0x7F ? '?' : static_cast<char>(byte + 0x40);
    } else {
      out[used++] = static_cast<char>(byte);
    }
  }
  out[used] = '\0';
}

void show_stamps(Run& run) {
  char host[kDisplaySize];
  char recorded[kDisplaySize];
  make_display_copy(run.state.host_stamp, host);
  make_display_copy(run.state.expected_stamp, recorded);

  goto_cell(run, 4, 11);
  run.console.print_text(texts::kReportTitle);
  goto_cell(run, 6, 5);
  run.console.print_text(texts::kHostLabel);
  run.console.print_format("%s ]", {host});
  goto_cell(run, 9, 5);
  run.console.print_text(texts::kRecordedLabel);
  run.console.print_format("%s ]", {recorded});
  run.console.print_text("\n\a");
}

void show_verdict(Run& run) {
  goto_cell(run, 12, 9);
  switch (run.state.verdict) {
    case Verdict::warning:
      run.console.print_text(texts::kWarningMark);
      run.console.print_text(texts::kWarningText);
      run.console.print_text("\n\a\a\a\a\a");
      break;
    case Verdict::ok:
      run.console.print_text(texts::kOkMark);
      run.console.print_text("\n\a");
      break;
    case Verdict::doubtful:
      run.console.print_text(texts::kDoubtfulMark);
      run.console.print_text("\n\a\a");
      break;
  }
}

void show_report(Run& run) {
  show_stamps(run);
  show_verdict(run);
  run.console.print_text("\n\n\n");
}

}  // namespace check
