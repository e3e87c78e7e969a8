// The last failure of a port's file services, as FileSystem tells it: its
// kind, and the C library's errno or a text of the port's own.
#ifndef VELDOR_PLATFORM_LAST_FAILURE_H_
#define VELDOR_PLATFORM_LAST_FAILURE_H_

#include <cstring>

#include "platform/file_system.h"

namespace platform {

class LastFailure {
 public:
  // Keeps the failure: `error` is errno, or 0 for one that `own_text`
  // tells.  Returns -1, the failing call's result.
  int keep(Failure failure, int error, const char* own_text = "") {
    failure_ = failure;
    error_ = error;
    own_text_ = own_text;
    return -1;
  }
  Failure failure() const { return failure_; }
  const char* text() const {
    if (failure_ == Failure::none) return "no error";
    return error_ != 0 ? std::strerror(error_) : own_text_;
  }

 private:
  Failure failure_ = Failure::none;
  int error_ = 0;
  const char* own_text_ = "";
};

}  // namespace platform

#endif  // VELDOR_PLATFORM_LAST_FAILURE_H_
