// The state of one run: what each stage finds, for the stages after it.
// Texts are byte strings closed by a zero byte; all bytes are zero at the
// start of a run.
#ifndef VELDOR_CHECK_RUN_STATE_H_
#define VELDOR_CHECK_RUN_STATE_H_

#include <cstddef>
#include <cstdint>

namespace check {

// A path: the settings file's (from the command line) or a log's.
inline constexpr std::size_t kPathSize = 4096;
inline constexpr std::size_t kDateStampSize = 5;
// A logout stamp: the text after a log line's prefix (at most 22 bytes) or
// the settings file's `*a` value line (at most 24 bytes and its LF).
inline constexpr std::size_t kStampSize = 26;
// The settings' parts of a log's name: `*d` (38 bytes and the LF), `*h`
// and `*w` (8 bytes and the LF).
inline constexpr std::size_t kLogDirectorySize = 40;
inline constexpr std::size_t kNamePartSize = 10;

enum class Verdict : std::uint8_t {
  ok,        // every login shows the logout expected before it
  warning,   // a login shows a later one: someone else may have logged in
  doubtful,  // an earlier one, a login that cannot be checked, or none
};

struct RunState {
  char settings_path[kPathSize];
  int year, month, day;  // today
  char date_stamp[kDateStampSize];
  // From the settings file.
  char log_directory[kLogDirectorySize];
  char log_head[kNamePartSize];
  char log_tail[kNamePartSize];
  char log_path[kPathSize];  // today's log
  // Its length when the first pass opened it: every pass reads so far, and
  // sessions that a writer adds meanwhile are the next run's.
  std::int64_t log_length;
  char recorded_stamp[kStampSize];
  std::uint64_t settings_print;  // what the settings file held up to `*z`
  bool settings_after_stamp;     // `*d`, `*h` or `*w` after the first `*a`
  // From the logs.
  Verdict verdict;
  char host_stamp[kStampSize];      // the login's time that the verdict shows
  char expected_stamp[kStampSize];  // the logout it was compared with
  char closing_stamp[kStampSize];   // the day's last logout
};

}  // namespace check

#endif  // VELDOR_CHECK_RUN_STATE_H_
