// The `*p` lines that an update leaves in VELDOR.DEF, worked out here from
// the log's own bytes, for tests that compare a whole file after a run.
#ifndef VELDOR_TESTS_PLACE_LINE_H_
#define VELDOR_TESTS_PLACE_LINE_H_

#include <cstddef>
#include <cstdint>
#include <string>

// FNV-1a (64 bits) over the log's bytes [0, min(4096, offset)), then on
// over [max(0, offset - 4096), offset).  `offset` is at most the log's size.
std::uint64_t log_fingerprint(const std::string& log, std::size_t offset);

// "*p" and its value, each ended by CR LF, for a run that stopped reading
// at `offset` in the log `log` (its bytes), the log of `date`
// ("YYYY/MM/DD") whose name, made absolute, is `absolute_path`.
std::string place_line(const std::string& date, std::size_t offset, const std::string& log,
                       const std::string& absolute_path);

#endif  // VELDOR_TESTS_PLACE_LINE_H_
