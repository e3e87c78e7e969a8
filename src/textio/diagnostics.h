// Lines for the person at the terminal on standard error, in the form
// "veldor: SUBJECT: REASON": which file a failure met, and why.  The
// screen's own messages stay on standard output as they are; these add
// what they do not say.  Bytes go out as they are (a path as the settings
// file or the command line gave it).
#ifndef VELDOR_TEXTIO_DIAGNOSTICS_H_
#define VELDOR_TEXTIO_DIAGNOSTICS_H_

#include "platform/file_system.h"

namespace textio {

class Diagnostics {
 public:
  explicit Diagnostics(platform::FileSystem& files) : files_(files) {}

  // "veldor: subject: reason", or "veldor: reason" for an empty subject.
  // A line too long for the buffer is cut.  A failure to write it is not
  // reported: there is nowhere left to tell.
  void report(const char* subject, const char* reason);

  // The same with the reason the file services give for their last
  // failure, and `more` (when not empty) after it: "subject: reason; more".
  void report_failure(const char* subject, const char* more = "");

 private:
  void write_line(const char* subject, const char* reason, const char* more);

  platform::FileSystem& files_;
};

}  // namespace textio

#endif  // VELDOR_TEXTIO_DIAGNOSTICS_H_
