// A whole run on arbitrary settings and log bytes, with one injected fault
// chosen by the input.  The run must end with a known status and print its
// banner.  It never changes the settings file before its first `*a` or
// makes it shorter, and a run that failed leaves it as it was.
//
// Input: byte 0 picks the fault, bytes 1-2 its offset, bytes 3-4 where the
// rest splits into VELDOR.DEF and the log.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "harness.h"

namespace {

unsigned little_endian(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

// Where the first line that reads as "*a" can end at the earliest: the
// byte after an 'a' that follows a '*' with only CR bytes (which reading
// drops) between them.  npos when there is none.
std::size_t earliest_marker_end(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '*') continue;
    std::size_t j = i + 1;
    while (j < bytes.size() && bytes[j] == '\r') ++j;
    if (j < bytes.size() && bytes[j] == 'a') return j + 1;
  }
  return std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const unsigned fault = data[0] % 6;
  const unsigned offset = little_endian(data + 1);
  const std::string rest(reinterpret_cast<const char*>(data + 5), size - 5);
  const std::size_t split = little_endian(data + 3) % (rest.size() + 1);
  const std::string settings = rest.substr(0, split);
  const std::string log = rest.substr(split);

  Harness h;
  h.files.add_file("VELDOR.DEF", settings);
  h.files.add_file("LOG0305", log);
  switch (fault) {
    case 1: h.files.fail_read_at("VELDOR.DEF", offset, data[0] / 6 % 2); break;
    case 2: h.files.fail_read_at("LOG0305", offset, data[0] / 6 % 2); break;
    case 3: h.files.fail_write_at("VELDOR.DEF", offset); break;
    case 4: h.files.fail_close("VELDOR.DEF"); break;
    case 5: h.files.fail_write_at(MemoryFileSystem::kOutput, offset); break;
    default: break;
  }
  const int status = h.run();
  if (status < 0 || status > 3) std::abort();
  if (fault != 5 && h.files.output().compare(0, 7, "\x1B[2J\x1B[H") != 0) std::abort();
  if (h.files.open_handles() != 0) std::abort();

  const std::string& after = h.files.contents("VELDOR.DEF");
  // The one failure after the data is on the disk: the close.
  if (status != 0 && fault != 4 && after != settings) std::abort();
  if (after.size() < settings.size()) std::abort();
  std::size_t first_change = 0;
  while (first_change < settings.size() && after[first_change] == settings[first_change]) ++first_change;
  if (first_change < settings.size() || after.size() > settings.size()) {
    const std::size_t marker_end = earliest_marker_end(settings);
    if (marker_end == std::string::npos || first_change < marker_end) std::abort();
  }
  return 0;
}
