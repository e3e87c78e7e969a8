// Arbitrary bytes as VELDOR.DEF: reading them must never crash, overrun a
// field (the sanitizers watch) or touch the file, and a failure always
// says so, on the screen and on standard error.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "check/settings.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Stage stage;
  stage.files.add_file("VELDOR.DEF", bytes);
  std::strcpy(stage.run.state.settings_path, "VELDOR.DEF");
  std::strcpy(stage.run.state.date_stamp, "0305");
  const check::Result result = check::read_settings(stage.run);
  if (result != check::kOk && result != check::kReadFailed) std::abort();
  if (result == check::kOk && std::strchr(stage.run.state.log_path, '\n') != nullptr) std::abort();
  if (stage.files.contents("VELDOR.DEF") != bytes) std::abort();
  if (result != check::kOk && (stage.files.output().empty() || stage.files.errors().empty())) std::abort();
  return 0;
}
