// Arbitrary bytes as the day's log: the scan must never crash, and each
// stamp is at most 22 bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "check/log_scan.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Stage stage;
  stage.files.add_file("LG0305.LOG", std::string(reinterpret_cast<const char*>(data), size));
  std::strcpy(stage.run.state.log_path, "LG0305.LOG");
  if (check::scan_log(stage.run) != 0) std::abort();
  if (std::strlen(stage.run.state.host_stamp) > 22 || std::strlen(stage.run.state.closing_stamp) > 22) std::abort();
  if (!stage.files.output().empty() || stage.files.open_handles() != 1) std::abort();
  return 0;
}
