// A log that grows under a watch, as arbitrary bytes say: appends cut at
// any byte, host lines, cuts and rewrites, each followed by one look.
// What the watch knows of the log at the end (its lines so far, and while
// it compares a rewrite with them, those it has met again) must be what
// one reading of the whole final log up to its last line end gives: the
// same host lines, in kind, time and place, and the same place read to.
//
// Input: a list of steps, each a byte (mod 4) and its operands:
//   0 N BYTES      appends N bytes
//   1 K N BYTES    appends a host line: prefix K (mod 5), a time of N bytes
//                  (mod 25), CR LF
//   2 F            cuts the log to F/256 of its length
//   3 F N BYTES    rewrites the log: F/256 of it kept, then N bytes
// The log stays under 8 KiB, where a fingerprint covers all the bytes
// before the place read to, and its line end is told alike at every look.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "check/chain.h"
#include "check/followed_log.h"
#include "check/host_lines.h"
#include "check/settings.h"
#include "check/texts.h"
#include "harness.h"
#include "textio/log_line_end.h"

namespace {

namespace texts = check::texts;

const char* const kPrefixes[] = {texts::kPreviousLogoutPrefix, texts::kPreviousLogoutPrefixUtf8, texts::kLogoutPrefix,
                                 texts::kLogoutPrefixUtf8, texts::kLogoutPrefixUtf8Minus};
const std::string kLog = "LOG/NF0305.LOG";
constexpr std::size_t kMostBytes = 8 * 1024;

// Reads the input's steps.
class Steps {
 public:
  Steps(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  unsigned byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string bytes(std::size_t count) {
    const std::size_t taken = count < size_ - at_ ? count : size_ - at_;
    std::string text(reinterpret_cast<const char*>(data_ + at_), taken);
    at_ += taken;
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

std::string next_text(Steps& steps, const std::string& log) {
  switch (steps.byte() % 4) {
    case 0: return log + steps.bytes(steps.byte());
    case 1: {
      const char* prefix = kPrefixes[steps.byte() % 5];
      return log + prefix + steps.bytes(steps.byte() % 25) + "\r\n";
    }
    case 2: return log.substr(0, log.size() * steps.byte() / 256);
    default: {
      const std::string kept = log.substr(0, log.size() * steps.byte() / 256);
      return kept + steps.bytes(steps.byte());
    }
  }
}

check::Settings log_settings() {
  check::Settings settings{};
  std::snprintf(settings.log_directory, sizeof settings.log_directory, "LOG/");
  std::snprintf(settings.log_head, sizeof settings.log_head, "NF");
  std::snprintf(settings.log_tail, sizeof settings.log_tail, ".LOG");
  return settings;
}

bool same_lines(const std::vector<check::HostLine>& a, std::size_t count, const std::vector<check::HostLine>& b) {
  if (count != b.size()) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (a[i].kind != b[i].kind || !(a[i].stamp == b[i].stamp) || a[i].start != b[i].start || a[i].end != b[i].end) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Stage stage;
  stage.files.add_file(kLog, "");
  stage.files.set_modified(kLog, {1996, 3, 5});
  const check::Settings settings = log_settings();
  check::FollowedLog followed;
  followed.date = {1996, 3, 5};
  followed.awaited = true;
  check::Chain chain{check::Stamp()};
  // The texts that the log holds look by look, for a log whose line end
  // is told alike at each of them (where it is not, a look that met no
  // host line yet may have taken other lines for the log's).
  std::vector<std::string> texts;
  std::string log;
  for (Steps steps(data, size); !steps.done();) {
    const std::string next = next_text(steps, log);
    if (next.size() > kMostBytes) break;
    log = next;
    texts.push_back(log);
  }
  const auto told = [](const std::string& text) {
    return textio::line_end_of(text.data(), text.size(), check::host_line_prefixes());
  };
  for (const std::string& text : texts) {
    if (told(text) != told(log)) return 0;
  }
  for (const std::string& text : texts) {
    stage.files.add_file(kLog, text);
    stage.files.set_modified(kLog, {1996, 3, 5});
    check::follow_log(stage.services, settings, followed, chain, true);
  }
  if (stage.files.open_handles() != 0) std::abort();

  // One reading of the whole final log, as a look would read it from its start.
  check::HostLog whole(stage.services);
  check::LogFacts facts;
  std::vector<check::HostLine> lines;
  if (whole.open(kLog.c_str(), facts) != check::ReadStatus::read) std::abort();
  const std::int64_t end = whole.end_at_last_line(0);
  if (end < 0 || whole.read_all(0, lines, facts) != check::ReadStatus::read) std::abort();
  whole.close();
  const std::size_t known = followed.replaying ? followed.replay_at : followed.seen.size();
  if (followed.offset != end || !same_lines(followed.seen, known, lines)) std::abort();
  return 0;
}
