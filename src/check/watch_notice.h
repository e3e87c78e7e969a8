// A watch's notice of a link that warns or cannot be checked, on a screen
// that the terminal program shares: two lines of at most 80 columns
// (as the terminal shows them, a double-byte character in two), written
// at once in one write, that move no cursor and clear nothing.
//
//   CR, the verdict's mark in its colour, the host's time and the one
//   expected (display copies), ESC[0m, CR LF;
//   two blanks, the warning's text where it fits beside them, the log and
//   line (its start left out, "...", where it is too long), the bells of a
//   warning, ESC[0m, CR LF.
//
// Times too wide for the first line, being escaped, put the time expected
// on a line of its own.
#ifndef VELDOR_CHECK_WATCH_NOTICE_H_
#define VELDOR_CHECK_WATCH_NOTICE_H_

#include <cstddef>
#include <string>

#include "check/chain.h"
#include "check/services.h"
#include "check/settings.h"

namespace check {

inline constexpr std::size_t kNoticeColumns = 80;

// Shows the notice of `link`, which stands in the log that `settings`
// name for its day.  An OK link gives none.  Returns 0, or -1 when the
// notice could not be written to standard output.
int show_notice(Services& services, const Settings& settings, const Link& link);

// The same, and then for a warning, while `blocks_left` is above 0, the
// log's lines around the link's line on standard error
// (check/login_context.h), counting them off `blocks_left`.
int show_notice(Services& services, const Settings& settings, const Link& link, int& blocks_left);

// The notice's bytes for `link`, as show_notice writes them (before the
// console's CR), with `where` the log and line as the screen shows them.
std::string notice_text(const Link& link, const std::string& where);

// The columns that a terminal gives the Shift-JIS `text`: escape
// sequences, CR, LF and BEL take none, a double-byte character two.
std::size_t columns_shown(const std::string& text);

}  // namespace check

#endif  // VELDOR_CHECK_WATCH_NOTICE_H_
