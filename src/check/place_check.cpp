#include "check/place_check.h"

#include <cstring>
#include <vector>

#include "check/calendar.h"
#include "check/log_name.h"
#include "check/place.h"
#include "check/stretch_limits.h"

namespace check {

namespace {

// Whether the line of the open log that ends at `offset` is a logout line
// whose time is the record, as it is after the place that a run recorded.
bool follows_record(HostLog& log, std::int64_t offset, const Stamp& record) {
  constexpr std::size_t kBack = 512;  // a host line is shorter, with what may follow its time
  char bytes[kBack];
  const std::int64_t from = offset > static_cast<std::int64_t>(kBack) ? offset - static_cast<std::int64_t>(kBack) : 0;
  const auto size = static_cast<std::size_t>(offset - from);
  const int line_end = log.log_line_end();
  if (size == 0 || line_end < 0 || log.stream()->read_at(from, bytes, size) != 0) return false;
  // The line end before the line's own: a CR or an LF that ends no line (a
  // dropped byte) may stand inside it.
  std::size_t at = size - 1;
  while (at > 0 && bytes[at - 1] != static_cast<char>(line_end)) --at;
  if (at == 0 && from > 0) return false;
  std::vector<HostLine> lines;
  LogFacts facts;
  const std::int64_t length = log.end();
  log.end_reading_at(offset);
  const ReadStatus status = log.read_all(from + static_cast<std::int64_t>(at), lines, facts);
  log.end_reading_at(length);
  if (status != ReadStatus::read) return false;
  if (lines.empty()) return false;
  const HostLine& last = lines.back();
  return last.kind == LineKind::logout && last.end == offset && last.stamp == record;
}

}  // namespace

PlaceJudged judge_place(Services& services, const Settings& settings, const platform::Date& today,
                        PassedOver& passed_over, HostLog& log, LogFacts& facts) {
  PlaceJudged judged;
  const Place& place = settings.place;
  if (!place.set && settings.place_given) services.diagnostics.note(settings.path, "its place (*p) cannot be read");
  if (!place.set) return judged;
  const long age = days_between(place.date, today);
  const char* why = nullptr;
  char path[kPathSize];
  char absolute[kPathSize];
  std::uint64_t fingerprint = 0;
  if (age < -kDaysBack) {
    // A watch under a clock that far behind (a run stops before: clock_check.h).
    why = "its place is dated in the future";
  } else if (age >= kPlaceDays) {
    why = "its place is a year or more old";
  } else if (!compose_log_name(settings, place.date, path) ||
             services.io.files().make_absolute(path, absolute, sizeof absolute) != 0 ||
             std::strcmp(absolute, place.log_path) != 0) {
    why = "its place names another log";
  } else if (open_stretch_log(services, settings, passed_over, log, path, facts) != ReadStatus::read) {
    why = "the log of its place cannot be read";
  } else if (!facts.known || facts.file.size < place.offset) {
    why = "the log of its place is shorter than the place";
  } else if (fingerprint_bytes(log.stream(), place.offset, fingerprint) != 0 || fingerprint != place.fingerprint) {
    why = "the log of its place no longer holds the same text";
  } else if (!follows_record(log, place.offset, settings.record)) {
    why = "its place does not follow the recorded logout (the clock went back, or *a was changed): the record is "
          "looked for";
    judged.kept = true;
    judged.read_on = true;
  }
  if (why != nullptr) {
    // Dated ahead of the clock (a month at most), it stays all the same:
    // the clock went back since the run that recorded it.
    if (age < 0 && age >= -kDaysBack) judged.kept = true;
    log.close();
    services.diagnostics.note(settings.path, why);
    return judged;
  }
  judged.serves = true;
  if (age < 0) {
    // The clock went back since the last run: its place still serves, and
    // stays until a run's place lies after it.
    judged.kept = true;
    judged.ahead = true;
    services.diagnostics.note(settings.path, "its place is dated in the future (did the clock go back?): it stays, "
                                             "and the log of today is read from the logout expected");
  }
  return judged;
}

}  // namespace check
