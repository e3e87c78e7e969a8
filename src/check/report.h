// The screen report: the host's stamp above the one it was compared with,
// and the verdict.  A screen of 25 rows of 80 columns, counted from 1.
#ifndef VELDOR_CHECK_REPORT_H_
#define VELDOR_CHECK_REPORT_H_

#include <cstdint>

#include "check/failure.h"
#include "check/stamp.h"
#include "check/stretch.h"
#include "textio/display_text.h"

namespace check {

// Moves the cursor.  Returns Result::ok, or Result::rejected without printing anything
// when the row is outside 1 to 25 or the column outside 1 to 80.
Result goto_cell(Services& services, std::uint8_t row, std::uint8_t column);

// Makes the display copy of a stamp: each byte below 0x20 shown as '^'
// and that byte plus 0x40, 0x7F as "^?", and a byte that begins no
// Shift-JIS character as "\xHH", so that text the host sent cannot move
// the cursor or recolour the screen.  `out` holds kDisplaySize bytes.
inline constexpr std::size_t kDisplaySize = textio::display_size(Stamp::kCapacity);
void make_display_copy(const Stamp& stamp, char* out);

// Prints the title, the host stamp at row 6 and, at row 9, the stamp it
// was compared with (the record, or the user's logout before that login).
void show_stamps(Services& services, const Link& link);

// Prints the verdict at row 12: the warning, OK, or the doubtful mark.
void show_verdict(Services& services, Verdict verdict);

// The whole report: stamps, verdict and three line ends.
void show_report(Services& services, const StretchCheck& check);

}  // namespace check

#endif  // VELDOR_CHECK_REPORT_H_
