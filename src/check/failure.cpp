/*
 * Reports a failure to the diagnostics, then on the console, and passes its result through for the
 * caller to return.
 */
#include "check/failure.h"

#include "check/texts.h"

namespace check {

Result fail(Services& services, const Failure& failure) {
  // With a reason given, `more` is dereferenced: it may be empty but not null.
  if (failure.reason == nullptr) {
    services.diagnostics.report_failure(failure.subject, failure.more);
  } else if (*failure.more != '\0') {
    services.diagnostics.report(failure.subject, failure.reason, failure.more);
  } else {
    services.diagnostics.report(failure.subject, failure.reason);
  }
  services.console.print_line(failure.screen);
  if (failure.bells_line) services.console.print_line(texts::kFailureBells);
  return failure.result;
}

}  // namespace check
