// Arbitrary bytes as the day's log, and the recorded stamp from the input:
// the scan must never crash, each stamp is at most 22 bytes, and what it
// finds is what reading the log plainly gives (tests/support/plain_reading):
// CRs dropped, the text cut at its first 0x1A, each line tested at its
// start for the prefixes in either encoding.
//
// Input: byte 0 the length of the recorded stamp (mod 25), then the stamp,
// then the log.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "check/log_scan.h"
#include "check/stamps.h"
#include "harness.h"
#include "plain_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t record_size = data[0] % 25 < size - 1 ? data[0] % 25 : size - 1;
  const std::string record(reinterpret_cast<const char*>(data + 1), record_size);
  const std::string log(reinterpret_cast<const char*>(data + 1 + record_size), size - 1 - record_size);
  Stage stage;
  stage.files.add_file("LG0305.LOG", log);
  std::strcpy(stage.run.state.log_path, "LG0305.LOG");
  std::memcpy(stage.run.state.recorded_stamp, record.c_str(), record.size() + 1);
  stage.run.state.year = 1996;
  stage.run.state.month = 3;
  stage.run.state.day = 5;
  if (check::scan_log(stage.run) != 0) std::abort();
  const check::RunState& state = stage.run.state;
  if (std::strlen(state.host_stamp) > 22 || std::strlen(state.closing_stamp) > 22) std::abort();
  if (!stage.files.output().empty() || stage.files.open_handles() != 0) std::abort();

  const PlainDay expected = plain_day(log, state.recorded_stamp);
  // The record only moves on: an older time of its form is not taken.
  const bool older = !expected.closing.empty() && check::same_form(expected.closing.c_str(), state.recorded_stamp) &&
                     check::compare_stamps(expected.closing.c_str(), state.recorded_stamp) < 0;
  if ((older ? "" : expected.closing) != std::string(state.closing_stamp)) std::abort();
  if (expected.chain.verdict() != state.verdict) std::abort();
  if (std::strcmp(expected.chain.shown_host(), state.host_stamp) != 0) std::abort();
  if (std::strcmp(expected.chain.shown_expected(), state.expected_stamp) != 0) std::abort();
  return 0;
}
