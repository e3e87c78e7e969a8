// How the check of a stretch fails: a log that could not be opened or
// read, and a stretch without any log that could be read.
#ifndef VELDOR_CHECK_STRETCH_FAILURE_H_
#define VELDOR_CHECK_STRETCH_FAILURE_H_

#include "check/failure.h"
#include "check/host_lines.h"
#include "check/services.h"
#include "check/settings.h"
#include "platform/clock.h"

namespace check {

// A log that stopped a walk over the stretch: it could not be opened
// (open_failed) or read (read_failed).
struct LogFailure {
  ReadStatus status = ReadStatus::read;
  char path[kPathSize] = {};
};

// Shows the failure with the screen's message; returns its result.
Result show_log_failure(Services& services, const LogFailure& failure);

// Today's log as an absolute path, for the failure when the stretch holds
// no log; and, where VELDOR.DEF's folder holds the log that a relative
// `*d` names, a hint that says so.
// `untrusted_seen`: logs were passed over as not trusted.
Result fail_without_logs(Services& services, const Settings& settings, const platform::Date& today,
                         bool untrusted_seen);

}  // namespace check

#endif  // VELDOR_CHECK_STRETCH_FAILURE_H_
