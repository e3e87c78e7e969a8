#include "check/stretch_close.h"

#include "check/calendar.h"
#include "check/log_name.h"

namespace check {

namespace {

// The place after the last logout line, for the next run.
void place_after(Services& services, const Settings& settings, const Chain& chain,
                 const std::vector<FingerprintedPlace>& fingerprinted, HostLog* open, Place& place) {
  place = Place{};
  const Where& at = chain.last_logout_at();
  char path[kPathSize];
  if (chain.last_logout().empty() || !compose_log_name(settings, at.date, path)) return;
  if (services.io.files().make_absolute(path, place.log_path, sizeof place.log_path) != 0) {
    services.diagnostics.note(path, "its full path cannot be told or is too long: no place recorded, and the "
                                         "next run looks back for the record");
    return;
  }
  const FingerprintedPlace* known = nullptr;
  for (const FingerprintedPlace& candidate : fingerprinted) {
    if (same_day(candidate.date, at.date) && candidate.offset == at.end) known = &candidate;
  }
  if (known != nullptr) {
    place.fingerprint = known->fingerprint;
  } else if (open != nullptr) {
    if (fingerprint_bytes(open->stream(), at.end, place.fingerprint) != 0) return;
  } else {
    // Its log was read by the look back, and is open no longer.
    HostLog log(services);
    LogFacts facts;
    if (log.open(path, facts) != ReadStatus::read || fingerprint_bytes(log.stream(), at.end, place.fingerprint) != 0) {
      return;
    }
  }
  place.date = at.date;
  place.offset = at.end;
  place.set = true;
}

// Whether place `a` lies after place `b`: in a later day's log, or further
// in the same day's.
bool lies_after(const Place& a, const Place& b) {
  const long days = days_between(b.date, a.date);
  return a.set && (days > 0 || (days == 0 && a.offset > b.offset));
}

}  // namespace

Place place_for_next_run(Services& services, const Settings& settings, bool place_kept, const Chain& chain,
                         const std::vector<FingerprintedPlace>& fingerprinted, HostLog* open) {
  Place place;
  place_after(services, settings, chain, fingerprinted, open, place);
  // The clock went back (or the time zone moved west) since a run: the log
  // of its place, a later day's, holds sessions that it checked, and a
  // place in an earlier log would have a run read them again after this
  // one's, once that day comes.  That place stays until a run's place lies
  // after it: while it does not follow the record, a run looks back for
  // the record, and reads the log of the place on from it.
  if (place_kept && !lies_after(place, settings.place)) place = settings.place;
  return place;
}

}  // namespace check
