#include "check/passed_over.h"

#include <cstdio>
#include <cstring>

#include "check/fnv1a.h"
#include "check/trust.h"

namespace check {

namespace {

// The note that counts the logs of a kind passed over after the first few.
void note_more(Services& services, int noted, int one_by_one, const char* what) {
  if (noted <= one_by_one) return;
  char text[96];
  const int more = noted - one_by_one;
  std::snprintf(text, sizeof text, "%d more %s %s", more, more == 1 ? "log" : "logs", what);
  services.diagnostics.note("", text);
}

}  // namespace

// Whether `path` is noted already; notes it where there is room.
bool PassedOver::noted_before(const char* path) {
  const std::uint64_t name = fnv1a(kFnv1aStart, path, std::strlen(path));
  for (int i = 0; i < noted_count_; ++i) {
    if (noted_[i] == name) return true;
  }
  if (noted_count_ < kNames) noted_[noted_count_++] = name;
  return false;
}

void PassedOver::untrusted(Services& services, const char* path, const char* why) {
  if (!noted_before(path) && ++untrusted_noted_ <= kOneByOne) services.diagnostics.note(path, why);
  if (untrusted_++ == 0) std::memcpy(first_untrusted_, path, std::strlen(path) + 1);
}

void PassedOver::older(Services& services, const char* path) {
  if (!noted_before(path) && ++older_noted_ <= kOneByOne) {
    services.diagnostics.note(path, "changed before its day and holds nothing newer: an older year's log, passed over");
  }
}

void PassedOver::note_the_rest(Services& services) const {
  note_more(services, untrusted_noted_, kOneByOne, "passed over as not trusted");
  note_more(services, older_noted_, kOneByOne, "of an older year passed over");
}

ReadStatus open_stretch_log(Services& services, const Settings& settings, PassedOver& passed_over, HostLog& log,
                            const char* path, LogFacts& facts) {
  const OpenedLog opened = open_trusted_log(log, services.io.files(), path, settings, facts);
  if (opened.how == Opened::trusted) return ReadStatus::read;
  if (opened.how == Opened::missing) return ReadStatus::missing;
  if (opened.how == Opened::failed) return ReadStatus::open_failed;
  passed_over.untrusted(services, path, opened.distrust);
  return ReadStatus::missing;
}

}  // namespace check
