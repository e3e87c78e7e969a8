// One reading of VELDOR.DEF up to its `*z` line, shared by the read at
// the start of a run and the update's second look under the lock.
#ifndef VELDOR_CHECK_SETTINGS_READER_H_
#define VELDOR_CHECK_SETTINGS_READER_H_

#include <cstdint>

#include "check/failure.h"
#include "check/settings.h"
#include "textio/text_stream.h"

namespace check {

// A line before `*z` that looks meant as a marker but is none, or a
// marker line with its value on it.
struct SettingsSlip {
  long line;             // counted from 1
  char text[40];         // the piece read, without its line end
  char meant;            // the marker letter it may mean; 0 for none known
  bool value_on_marker;  // "*d ~/logs/": the marker's value is on its line
};

struct SettingsRead {
  Settings settings;
  bool record_marker_seen;           // a first `*a` line came before `*z`
  std::int64_t after_record_marker;  // where the first `*a` line ends
  long lines_done;                   // lines read whole so far
  bool names_seen[3];                // `*d`, `*h`, `*w` lines came
  static constexpr int kSlipsKept = 3;
  SettingsSlip slips[kSlipsKept];
  int slip_count;                    // all of them, beyond those kept too
};

// Reads the open file up to its `*z` line, the markers tested in a fixed
// order: each marker's value line becomes the current line for the
// markers tested after it, so a value that looks like a later marker acts
// as one.  On failure the file is closed and the failure shown.
Result read_to_end_marker(Services& services, const char* path, textio::TextStream* file, SettingsRead& read);

// Tells the slips of `read` and the names missing from it as notes on
// standard error: what the person may have meant, and what the run uses
// instead of a missing `*d`, `*h` or `*w`.
void note_slips(Services& services, const char* path, const SettingsRead& read, bool finished);

// Whether an `*a` line follows where reading stopped at `*z` before one.
bool record_marker_follows(textio::TextStream* file);

}  // namespace check

#endif  // VELDOR_CHECK_SETTINGS_READER_H_
