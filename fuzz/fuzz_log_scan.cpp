// Arbitrary bytes as the day's log, and the recorded stamp from the input:
// the scan must never crash, each stamp is at most 22 bytes, and what it
// finds is what reading the log plainly gives: CRs dropped, the text cut
// at its first 0x1A, each line tested at its start for the prefixes in
// either encoding.
//
// Input: byte 0 the length of the recorded stamp (mod 25), then the stamp,
// then the log.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "check/chain.h"
#include "check/log_scan.h"
#include "check/stamps.h"
#include "check/texts.h"
#include "harness.h"

namespace {

namespace texts = check::texts;

const char* const kLogins[] = {texts::kPreviousLogoutPrefix, texts::kPreviousLogoutPrefixUtf8};
const char* const kLogouts[] = {texts::kLogoutPrefix, texts::kLogoutPrefixUtf8, texts::kLogoutPrefixUtf8Minus};

// The text of the line after `prefix` when the line begins with it.
bool rest_after(const std::string& line, const char* prefix, std::string& rest) {
  const std::size_t length = std::strlen(prefix);
  if (line.compare(0, length, prefix) != 0) return false;
  rest = line.substr(length, 22);
  return true;
}

struct Expected {
  check::Chain chain;
  std::string closing;
};

// The day read plainly, into a chain as the scan does it.
void read_plainly(const std::string& log, const char* record, Expected& expected) {
  std::string text;
  for (const char c : log) {
    if (c == '\x1A') break;
    if (c != '\r') text += c;
  }
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t lf = text.find('\n', pos);
    const std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
    std::string line = text.substr(pos, end - pos);
    if (pos == 0 && line.compare(0, 3, texts::kUtf8ByteOrderMark) == 0) line.erase(0, 3);
    pos = end;
    std::string rest;
    bool login = false;
    bool logout = false;
    for (const char* prefix : kLogins) login = login || rest_after(line, prefix, rest);
    for (const char* prefix : kLogouts) logout = logout || rest_after(line, prefix, rest);
    const std::string stamp = rest.c_str();  // a zero byte ends a stamp
    if (login) expected.chain.login(stamp.c_str());
    if (!logout || stamp[0] == '*') continue;
    if (!check::is_empty_stamp(record) && check::compare_stamps(stamp.c_str(), record) == 0) {
      expected.chain.restart();
    } else {
      expected.chain.logout(stamp.c_str());
    }
    if (!check::is_empty_stamp(stamp.c_str())) expected.closing = stamp;
  }
}

}  // namespace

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

  Expected expected{check::Chain(state.recorded_stamp), ""};
  read_plainly(log, state.recorded_stamp, expected);
  if (expected.closing != state.closing_stamp) std::abort();
  if (expected.chain.verdict() != state.verdict) std::abort();
  if (std::strcmp(expected.chain.shown_host(), state.host_stamp) != 0) std::abort();
  if (std::strcmp(expected.chain.shown_expected(), state.expected_stamp) != 0) std::abort();
  return 0;
}
