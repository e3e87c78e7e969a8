// A day's terminal log for the benchmarks: CR LF lines of Shift-JIS chat
// text, a login and a logout line every 4000 lines, and one line in fifty
// longer than the scan's line buffer.  The same size gives the same bytes.
#ifndef VELDOR_BENCH_GENERATED_LOG_H_
#define VELDOR_BENCH_GENERATED_LOG_H_

#include <cstddef>
#include <string>

std::string make_log(std::size_t size);

#endif  // VELDOR_BENCH_GENERATED_LOG_H_
