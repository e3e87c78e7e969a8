// A watch's notice of a link that warns or cannot be checked, on a screen
// that the terminal program shares: one line, written at once in one
// write, that moves no cursor and clears nothing.
//
//   CR, the verdict's mark (and text) in its colour, the host's time and
//   the one expected (display copies), the log and line, the bells of a
//   warning, ESC[0m, CR LF.
#ifndef VELDOR_CHECK_WATCH_NOTICE_H_
#define VELDOR_CHECK_WATCH_NOTICE_H_

#include "check/chain.h"
#include "check/services.h"
#include "check/settings.h"

namespace check {

// Shows the notice of `link`, which stands in the log that `settings`
// name for its day.  An OK link gives none.  Returns 0, or -1 when the
// notice could not be written to standard output.
int show_notice(Services& services, const Settings& settings, const Link& link);

}  // namespace check

#endif  // VELDOR_CHECK_WATCH_NOTICE_H_
