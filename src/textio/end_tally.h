// The line ends in a span of a log's bytes, as a log's line end is told
// by them (log_line_end.h): its LFs, and its CRs that no LF follows, a CR
// at the span's end among them.
#ifndef VELDOR_TEXTIO_END_TALLY_H_
#define VELDOR_TEXTIO_END_TALLY_H_

#include <cstddef>

namespace textio {

struct EndTally {
  std::size_t lfs = 0;
  std::size_t lone_crs = 0;
};

// The tally of bytes[0, size), one byte at a time.
EndTally tally_ends_bytewise(const char* bytes, std::size_t size);

// The same tally, 16 bytes a round with SSE2 where the processor has it
// (every x86-64 one), else tally_ends_bytewise's.
EndTally tally_ends(const char* bytes, std::size_t size);

}  // namespace textio

#endif  // VELDOR_TEXTIO_END_TALLY_H_
