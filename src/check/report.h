// The screen report: the host's stamp above the recorded one, and the
// verdict of comparing them.  A screen of 25 rows of 80 columns, counted
// from 1.
#ifndef VELDOR_CHECK_REPORT_H_
#define VELDOR_CHECK_REPORT_H_

#include <cstdint>

#include "check/run_state.h"

namespace check {

// Moves the cursor.  Returns kOk, or kReadFailed without printing anything
// when the row is outside 1 to 25 or the column outside 1 to 80.
Result goto_cell(Run& run, std::uint8_t row, std::uint8_t column);

// Makes the display copy of a stamp: cut at its LF, each byte below 0x20
// shown as '^' and that byte plus 0x40, and 0x7F as "^?", so that text the
// host sent cannot move the cursor or recolour the screen.  `out` holds
// kDisplaySize bytes.
inline constexpr std::size_t kDisplaySize = 2 * (kStampSize - 1) + 1;
void make_display_copy(const char* stamp, char* out);

// Prints the title, the host stamp at row 6 and the recorded stamp at row 9.
void show_stamps(Run& run);

// Prints the verdict at row 12: the warning when the host stamp is the
// greater, OK when they are equal, the doubtful mark when it is smaller.
void show_verdict(Run& run);

// The whole report: stamps, verdict, three line ends, and the pause.
void show_report(Run& run);

}  // namespace check

#endif  // VELDOR_CHECK_REPORT_H_
