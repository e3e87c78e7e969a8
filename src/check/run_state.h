// The state of one run, and the services every stage works through.
#ifndef VELDOR_CHECK_RUN_STATE_H_
#define VELDOR_CHECK_RUN_STATE_H_

#include <cstddef>
#include <cstdint>

#include "platform/clock.h"
#include "platform/interpreter.h"
#include "textio/console.h"
#include "textio/text_stream.h"

namespace check {

// Every stage returns one of these; callers test only the sign.
using Result = std::int16_t;
inline constexpr Result kOk = 0;
inline constexpr Result kReadFailed = -1;  // also: a value too long to hold
inline constexpr Result kOpenFailed = -2;
inline constexpr Result kWriteFailed = -3;

inline constexpr std::size_t kPathSize = 40;
inline constexpr std::size_t kDateStampSize = 5;
// A logout stamp: the text after a log line's prefix (at most 22 bytes) or
// the settings file's `*a` value line (at most 24 bytes and its LF).
inline constexpr std::size_t kStampSize = 26;

// Texts are byte strings closed by a zero byte; all bytes are zero at the
// start of a run.
struct RunState {
  char settings_path[kPathSize];
  char date_stamp[kDateStampSize];
  char log_path[kPathSize];
  char recorded_stamp[kStampSize];
  char host_stamp[kStampSize];
  char closing_stamp[kStampSize];
};

struct Services {
  textio::TextIo& io;
  textio::Console& console;
  platform::Clock& clock;
  platform::Interpreter& interpreter;
};

struct Run {
  explicit Run(Services& services) : state{}, io(services.io), console(services.console),
      clock(services.clock), interpreter(services.interpreter) {}
  RunState state;
  textio::TextIo& io;
  textio::Console& console;
  platform::Clock& clock;
  platform::Interpreter& interpreter;
};

// Ends `text` at its first LF; a text without LF stays as it is.
void cut_at_newline(char* text);

// Copies `source` into `dest` (room for `size` bytes with the terminator).
// Returns false, leaving `dest` unchanged, when it does not fit.
bool copy_text(char* dest, std::size_t size, const char* source);

// Compares two logout stamps as the report shows them: byte by byte as
// unsigned values up to the first LF or the terminator, a proper prefix
// being the smaller.  Returns <0, 0 or >0.
int compare_stamps(const char* a, const char* b);

}  // namespace check

#endif  // VELDOR_CHECK_RUN_STATE_H_
