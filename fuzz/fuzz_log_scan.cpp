// Arbitrary bytes as the day's log, and the recorded stamp from the input:
// the check must never crash, each stamp is at most 22 bytes, and what it
// finds is what reading the log plainly gives (tests/support/plain_reading),
// by a log's rules, each line tested at its start for the prefixes in
// either encoding, a logout line after the last line end left out.
//
// Input: byte 0 the length of the recorded stamp (mod 25), then the stamp,
// then the log.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "harness.h"
#include "plain_reading.h"
#include "check/host_lines.h"
#include "textio/line_rules.h"
#include "textio/log_line_end.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t record_size = data[0] % 25 < size - 1 ? data[0] % 25 : size - 1;
  std::string record(reinterpret_cast<const char*>(data + 1), record_size);
  record.resize(std::strcspn(record.c_str(), "\r\n\x1A"));  // one value line of VELDOR.DEF
  if (!record.empty() && record[0] == '*') return 0;  // VELDOR.DEF reads it as a marker, not a time
  const std::string log(reinterpret_cast<const char*>(data + 1 + record_size), size - 1 - record_size);
  Stage stage;
  check::StretchCheck day;
  if (check_one_log(stage, record, log, day) != check::Result::ok) std::abort();
  if (day.shown.host.size() > 22 || day.closing.logout.size() > 22) std::abort();
  if (!stage.files.output().empty() || stage.files.open_handles() != 0) std::abort();

  const char line_end = textio::line_end_of(log.data(), log.size(), check::host_line_prefixes());
  // The day's log is the newest: a logout line with no line end yet is
  // left for the next run.
  const PlainDay expected = plain_day(log, record.c_str(), textio::log_rules(line_end), true);
  if (!(expected.chain.last_logout() == day.closing.logout)) std::abort();
  if (expected.chain.verdict() != day.verdict) std::abort();
  if (std::strcmp(expected.chain.shown().host.text(), day.shown.host.text()) != 0) std::abort();
  return 0;
}
