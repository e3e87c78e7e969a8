// One reading of VELDOR.DEF up to its `*z` line, shared by the read at
// the start of a run and the update's second look under the lock.
#ifndef VELDOR_CHECK_SETTINGS_READER_H_
#define VELDOR_CHECK_SETTINGS_READER_H_

#include <cstdint>

#include "check/failure.h"
#include "check/settings.h"
#include "textio/text_stream.h"

namespace check {

struct SettingsRead {
  Settings settings;
  bool record_marker_seen;           // a first `*a` line came before `*z`
  std::int64_t after_record_marker;  // where the first `*a` line ends
};

// Reads the open file up to its `*z` line, the markers tested in a fixed
// order: each marker's value line becomes the current line for the
// markers tested after it, so a value that looks like a later marker acts
// as one.  On failure the file is closed and the failure shown.
Result read_to_end_marker(Services& services, const char* path, textio::TextStream* file, SettingsRead& read);

// Whether an `*a` line follows where reading stopped at `*z` before one.
bool record_marker_follows(textio::TextStream* file);

}  // namespace check

#endif  // VELDOR_CHECK_SETTINGS_READER_H_
