// Arbitrary bytes as VELDOR.DEF: reading them must never crash, overrun a
// field (the sanitizers watch) or touch the file, and a failure always
// says so, on the screen and on standard error.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "check/log_name.h"
#include "check/settings.h"
#include "harness.h"

using check::Result;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Stage stage;
  stage.files.add_file("VELDOR.DEF", bytes);
  check::Settings settings;
  const Result result = check::read_settings(stage.services, "VELDOR.DEF", settings);
  stage.diagnostics.release();
  if (result == Result::open_failed || result == Result::write_failed) std::abort();
  char log_path[check::kPathSize];
  if (result == Result::ok && check::compose_log_name(settings, {1996, 3, 5}, log_path) &&
      std::strchr(log_path, '\n') != nullptr) {
    std::abort();
  }
  if (stage.files.contents("VELDOR.DEF") != bytes) std::abort();
  if (result != Result::ok && (stage.files.output().empty() || stage.files.errors().empty())) std::abort();
  return 0;
}
