// The settings file VELDOR.DEF: marker lines, each followed by its value line.
//
//   *d  directory of the log files, with its trailing separator
//   *h  head of a log file's name
//   *w  tail of a log file's name (the dot and the extension)
//   *a  the logout stamp that the last run recorded
//   *b  the stamp recorded before that one (history, never read)
//   *p  where the last run stopped reading (see place.h)
//   *l  the history file of verdicts, before `*a` (see history.h)
//   *z  end of the settings; nothing after it is read
//
// A marker is a line whose first byte is '*' and whose second is one of
// those lower-case letters; the rest of the line does not count.  Any
// other line is ignored.  Lines are read in pieces of 39 bytes, each piece
// tested as a line, except the values of `*d`, `*p` and `*l`, which are
// whole lines.
#ifndef VELDOR_CHECK_SETTINGS_H_
#define VELDOR_CHECK_SETTINGS_H_

#include <cstddef>
#include <cstdint>

#include "check/failure.h"
#include "check/path.h"
#include "check/place.h"
#include "check/stamp.h"

namespace check {

// `*h` and `*w`: 8 bytes.
inline constexpr std::size_t kNamePartSize = 9;

struct Settings {
  char log_directory[kPathSize];  // each without its line end
  char log_head[kNamePartSize];
  char log_tail[kNamePartSize];
  char history[kPathSize];  // "" for none
  Stamp record;
  Place place;                 // none where the file has no usable `*p` value
  bool place_given;            // a `*p` line stands in the file, usable or not
  std::uint64_t print;         // of every line read up to `*z`, in order
  bool names_after_record;     // `*d`, `*h`, `*w` or `*l` after the first `*a`
  bool record_is_marker;       // a marker stood where the `*a` value should
  bool owner_known;            // who owns the file, for the trust of a log
  unsigned long owner;
  // The folder that the command line named for VELDOR.DEF (nullptr:
  // none), for the hint when a log is not found.  Not read from the file.
  const char* directory;
  // The path that the settings were read from, for the notes that name
  // the file.  Not read from the file.
  char path[kPathSize];
};

// Reads the settings file at `path` up to its `*z` line into `settings`.
// When a marker stands twice, the later value wins.  Never writes the
// file.  Fails with the screen's message when the file cannot be opened
// (Result::open_failed), ends or fails before `*z` (Result::read_failed), or holds a value
// too long for its field (Result::rejected).
Result read_settings(Services& services, const char* path, Settings& settings);

// The record that a run leaves for the next one.
struct Closing {
  Stamp logout;  // the last logout line read; empty: nothing to record
  Place place;   // where reading stopped; none: no `*p` written
};

// Writes, right after the first `*a` line of the file at `path`, the
// closing stamp, "*b", the record it replaces, "*p" and the place where
// there is one, and "*z", each as a whole line, and syncs the file; the
// update is whole or not at all.  The file is never shortened: old bytes
// after the new `*z` line stay, where no reader looks.
//
// Writes nothing and returns Result::ok for an empty closing stamp.  Holds the
// file's lock while it checks that the file still holds what
// read_settings read, and writes only then.  Fails with the screen's
// message, leaving the file as it was: Result::open_failed when it cannot be
// opened for writing, Result::read_failed when it cannot be read or has no `*a`
// line, Result::write_failed when `*d`, `*h` or `*w` stand after `*a` (they would
// be lost), when another run holds the file or changed it meanwhile, or
// when the write failed.  Where another run changed it, `*holds` (unless
// nullptr) gets the record that it holds now.
Result update_settings(Services& services, const char* path, const Settings& settings, const Closing& closing,
                       Stamp* holds = nullptr);

// For a dry run: tells, with the same message, each refusal that
// update_settings would make of `closing` (a setting after `*a`, `*a`
// after `*z` or none, a file that may not be written, as the system
// decides at an open for writing), and returns its result.  Never opens
// the file for writing.
Result check_update(Services& services, const char* path, const Settings& settings, const Closing& closing);

}  // namespace check

#endif  // VELDOR_CHECK_SETTINGS_H_
