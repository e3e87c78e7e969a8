// The logs of a stretch passed over, not trusted or an older year's, and
// their notes: each log noted once, though a look back and the walk after
// it may open it twice, and only the first few of a kind one by one (a
// folder of logs that others may write, or of last year's logs of the
// days not run, would push the report off the screen); the rest counted
// in one note at the end.
#ifndef VELDOR_CHECK_PASSED_OVER_H_
#define VELDOR_CHECK_PASSED_OVER_H_

#include <cstdint>

#include "check/host_lines.h"
#include "check/services.h"
#include "check/settings.h"
#include "check/stretch_limits.h"

namespace check {

// The logs of one stretch passed over so far.
class PassedOver {
 public:
  // Notes (as the first few) that the log at `path` is not trusted, for
  // `why`; counts it each time.
  void untrusted(Services& services, const char* path, const char* why);
  // Notes (as the first few) that the log at `path` is an older year's.
  void older(Services& services, const char* path);
  // The notes that count the logs of each kind after the first few.
  void note_the_rest(Services& services) const;

  int untrusted_count() const { return untrusted_; }
  // The first log passed over as not trusted ("" when none).
  const char* first_untrusted() const { return first_untrusted_; }

 private:
  bool noted_before(const char* path);

  static constexpr int kOneByOne = 3;
  static constexpr int kNames = 2 * kDaysBack;
  // The logs noted, by a fingerprint of their names, where there was room.
  std::uint64_t noted_[kNames] = {};
  int noted_count_ = 0;
  int untrusted_ = 0;
  char first_untrusted_[kPathSize] = {};
  int untrusted_noted_ = 0;  // of those logs, each counted once
  int older_noted_ = 0;      // older years' logs, each counted once
};

// Opens the log at `path` of a stretch, passing over one that is missing
// or that others could have written (trust.h), the latter noted in
// `passed_over`.  Returns read when it is open, missing when passed over,
// or open_failed.
ReadStatus open_stretch_log(Services& services, const Settings& settings, PassedOver& passed_over, HostLog& log,
                            const char* path, LogFacts& facts);

}  // namespace check

#endif  // VELDOR_CHECK_PASSED_OVER_H_
