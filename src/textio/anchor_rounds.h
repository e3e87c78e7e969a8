// The anchor search's rounds of 64 bytes, written for one processor
// family each: x86-64's SSE2 and AVX2 (anchor_rounds_x86.h).  Elsewhere
// they are not built, and the search takes its bytewise model.
#ifndef VELDOR_TEXTIO_ANCHOR_ROUNDS_H_
#define VELDOR_TEXTIO_ANCHOR_ROUNDS_H_

#include <cstddef>
#include <cstdint>

#include "textio/anchor_search.h"

// x86-64 builds both ways; elsewhere there are none.
#if defined(__x86_64__) || defined(_M_X64)
#define VELDOR_ANCHOR_ROUNDS_X86 1

namespace textio::rounds {

// From `at` on, while at < stop and at + 64 + plan.reach <= to: the flags
// of the first round of 64 bytes that has any, with `at` where it begins.
// Bit j stands for byte at + j.  It is set where that byte is a 0x1A that
// ends the text, a dropped byte that the line end does not follow, or the
// first byte of an anchor, wherever the search's bytewise model would give
// the reader a place for it (many others it leaves out), and maybe at some
// others.  0 when no round had any, with `at` where the rounds stopped.
// Reads bytes from 32 or largest_offset + 1 before `at`, whichever is
// farther, where the block holds them, up to `to`.  `density`: how the
// block's rounds have gone so far, kept by the caller for one block.
std::uint64_t sse2(const AnchorPlan& plan, const char* bytes, std::size_t& at, std::size_t stop, std::size_t to,
                   AnchorDensity& density);
std::uint64_t avx2(const AnchorPlan& plan, const char* bytes, std::size_t& at, std::size_t stop, std::size_t to,
                   AnchorDensity& density);

}  // namespace textio::rounds
#endif

#endif  // VELDOR_TEXTIO_ANCHOR_ROUNDS_H_
