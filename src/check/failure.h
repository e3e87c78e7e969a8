// What a stage returns, and the one way a failure is shown: its message on
// the screen and a line on standard error that names the file and why.
#ifndef VELDOR_CHECK_FAILURE_H_
#define VELDOR_CHECK_FAILURE_H_

#include <cstdint>

#include "check/services.h"

namespace check {

// How a stage ended.  Each failure has its own value; the exit status
// tells some of them apart (run_check.h).
enum class Result : std::uint8_t {
  ok,
  read_failed,  // a read failed, or a file ended too soon
  rejected,     // a value out of its bounds: too long, off the screen
  open_failed,
  write_failed,
};

inline bool failed(Result result) { return result != Result::ok; }

struct Failure {
  Result result;
  const char* screen;     // the screen's message, as one line
  bool bells_line;        // the bells follow as a line of their own
  const char* subject;    // the file that failed ("" for none)
  const char* reason;     // nullptr: the file services' reason for their last failure
  const char* more = "";  // said after the reason, when not empty
};

// Prints the failure's message and its line on standard error.  Returns
// its result.
Result fail(Services& services, const Failure& failure);

}  // namespace check

#endif  // VELDOR_CHECK_FAILURE_H_
