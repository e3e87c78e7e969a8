// The scan of the day's log for the host's two kinds of line:
//
//   "前回LOG OUT " + time           at each login, the ID's previous
//                                   logout as the host knows it
//   "        LOG OUT －－－ " + time  the host's line at each logout
//
// in Shift-JIS, or in UTF-8 where a terminal program saved the log so.  A
// prefix counts only at a true line start (the start of the log, or right
// after an LF); the time is what follows it, the line's end included, at
// most 22 bytes.
#ifndef VELDOR_CHECK_LOG_SCAN_H_
#define VELDOR_CHECK_LOG_SCAN_H_

#include "check/result.h"
#include "check/run.h"

namespace check {

// Reads the log at log_path twice.  The first pass checks the chain of the
// day's sessions (see chain.h) and sets the verdict, host_stamp and
// expected_stamp: where a logout line holds the recorded stamp, the chain
// starts after the last such line.  When the record is not among the
// day's logouts and the day's first login shows a later time, the logs of
// up to 31 days before are looked through for the one that joins the
// record, and the chain is checked from there, through every day, to
// today.  The second pass keeps the day's last logout in closing_stamp;
// a logout line whose time begins with '*' is no logout line (it would
// read as a marker in VELDOR.DEF).  Notes a day without a login or logout
// line on standard error.  Prints the stage's message and returns
// kOpenFailed when today's log cannot be opened, kReadFailed when a read
// failed.
Result scan_log(Run& run);

}  // namespace check

#endif  // VELDOR_CHECK_LOG_SCAN_H_
