// The search for bytes that the log scan's time goes to: each pass looks at
// every byte of the log once, here.
#ifndef VELDOR_TEXTIO_BYTE_SEARCH_H_
#define VELDOR_TEXTIO_BYTE_SEARCH_H_

#include <cstddef>

namespace textio {

// The index of the first byte of buffer[pos, stop) that is `a` or `b`, or
// `stop` when there is none.  Reads nothing outside buffer[pos, stop).
// Takes the fastest way that the processor it runs on has.
std::size_t find_either(const char* buffer, std::size_t pos, std::size_t stop, char a, char b);

// The ways of that search, for the tests and the benchmark.  `plain` runs
// on every processor; `avx2` only where search_available says so.
enum class SearchWay { plain, avx2 };
bool search_available(SearchWay way);
std::size_t find_either(SearchWay way, const char* buffer, std::size_t pos, std::size_t stop, char a, char b);

}  // namespace textio

#endif  // VELDOR_TEXTIO_BYTE_SEARCH_H_
