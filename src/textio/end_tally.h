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

// The same tally, 32 bytes a round with AVX2 where the processor has it,
// else 16 with SSE2 where it has that (every x86-64 one), else
// tally_ends_bytewise's.
EndTally tally_ends(const char* bytes, std::size_t size);

// Each way of tallying by itself, for the tests: SSE2's (bytewise where it
// is not built), and AVX2's where tally_ends_avx2_available().
EndTally tally_ends_sse2(const char* bytes, std::size_t size);
EndTally tally_ends_avx2(const char* bytes, std::size_t size);
bool tally_ends_avx2_available();

}  // namespace textio

#endif  // VELDOR_TEXTIO_END_TALLY_H_
