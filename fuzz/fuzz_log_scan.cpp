// Arbitrary bytes as the day's log: the scan must never crash, each stamp is
// at most 22 bytes, and the stamps are those that reading every line of the
// log and testing each one gives.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "check/log_scan.h"
#include "check/texts.h"
#include "harness.h"

namespace {

// The stamp of the last line that begins with `prefix`, the plain way.
std::string last_stamp(MemoryFileSystem& files, const char* prefix) {
  textio::TextIo io(files);
  textio::TextStream* log = io.open_for_reading("LG0305.LOG");
  const std::size_t length = std::strlen(prefix);
  std::string stamp;
  char line[90];
  while (textio::read_line(line, sizeof line, log) != nullptr) {
    if (std::strncmp(line, prefix, length) == 0) stamp = std::string(line + length).substr(0, 22);
  }
  textio::close_stream(log);
  return stamp;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Stage stage;
  stage.files.add_file("LG0305.LOG", std::string(reinterpret_cast<const char*>(data), size));
  std::strcpy(stage.run.state.log_path, "LG0305.LOG");
  if (check::scan_log(stage.run) != 0) std::abort();
  if (std::strlen(stage.run.state.host_stamp) > 22 || std::strlen(stage.run.state.closing_stamp) > 22) std::abort();
  if (!stage.files.output().empty() || stage.files.open_handles() != 1) std::abort();
  if (last_stamp(stage.files, check::texts::kPreviousLogoutPrefix) != stage.run.state.host_stamp) std::abort();
  if (last_stamp(stage.files, check::texts::kLogoutPrefix) != stage.run.state.closing_stamp) std::abort();
  return 0;
}
