#include "check/log_scan.h"

#include <cstring>

#include "check/texts.h"

namespace check {

namespace {

constexpr int kLineCapacity = 90;
constexpr std::size_t kStampBytes = 22;  // taken from a matching line at most

// One pass over the log: the last line that begins with `prefix` gives
// `stamp`.
Result scan_pass(Run& run, const char* prefix, char* stamp) {
  textio::TextStream* log = run.io.open_for_reading(run.state.log_path);
  if (log == nullptr) {
    run.console.print_line(texts::kLogOpenFailed);
    return kOpenFailed;
  }
  const std::size_t prefix_length = std::strlen(prefix);
  // Most of a log's lines do not begin with the prefix; they are passed
  // over without being stored in the line buffer.
  char line[kLineCapacity] = {};
  while (textio::read_line_starting(prefix, line, kLineCapacity, log) != nullptr) {
    const char* rest = line + prefix_length;
    std::size_t length = std::strlen(rest);
    if (length > kStampBytes) length = kStampBytes;
    std::memcpy(stamp, rest, length);
    std::memset(stamp + length, 0, kStampSize - length);
  }
  if (textio::stream_error(log)) {
    run.console.print_line(texts::kLogReadFailed);
    run.console.print_line(texts::kFailureBells);
    return kReadFailed;
  }
  textio::close_stream(log);
  return kOk;
}

}  // namespace

Result scan_log(Run& run) {
  const Result first = scan_pass(run, texts::kPreviousLogoutPrefix, run.state.host_stamp);
  if (first < 0) return first;
  return scan_pass(run, texts::kLogoutPrefix, run.state.closing_stamp);
}

}  // namespace check
