// Where a run stopped reading the logs, kept in VELDOR.DEF under `*p` as
// one line:
//
//   2026/12/20 1234 0123456789abcdef /home/me/logs/NF1220.LOG
//
// the day that the log's name stands for, the byte offset right after the
// logout line that the run recorded, a fingerprint of the log's bytes
// before that offset (its first 4 KiB and the 4 KiB before the offset),
// and the log's name as composed, made absolute.  The next run goes on
// from there when the same log still holds the same bytes.
#ifndef VELDOR_CHECK_PLACE_H_
#define VELDOR_CHECK_PLACE_H_

#include <cstddef>
#include <cstdint>

#include "check/path.h"
#include "platform/clock.h"
#include "textio/text_stream.h"

namespace check {

struct Place {
  bool set = false;
  platform::Date date{};
  std::int64_t offset = 0;
  std::uint64_t fingerprint = 0;
  char log_path[kPathSize] = {};
};

// The longest `*p` value that the update writes.
inline constexpr std::size_t kPlaceValueSize = kPathSize + 48;

// Reads a `*p` value (without its line end).  Returns false for anything
// that is not a place (then `place` is not set).
bool parse_place(const char* value, Place& place);

// Writes the `*p` value for `place` into `out` (kPlaceValueSize bytes).
// Returns false, writing nothing, when the log's name holds a '*' or a
// line end (it could read as a marker) or does not fit.
bool format_place(const Place& place, char* out);

// The fingerprint of the bytes of the stream's file before `offset`.
// Returns 0, or -1 when they cannot be read (the file is shorter).
int fingerprint_bytes(textio::TextStream* stream, std::int64_t offset, std::uint64_t& fingerprint);

}  // namespace check

#endif  // VELDOR_CHECK_PLACE_H_
