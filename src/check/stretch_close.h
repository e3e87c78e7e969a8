// The place for the next run, once a stretch is judged: after the chain's
// last logout line, with the fingerprint of the bytes before it (place.h);
// none where the chain took no logout, or the log's full path cannot be
// told.  A place kept from the last run (the clock stood back) stays
// unless the new one lies after it.
#ifndef VELDOR_CHECK_STRETCH_CLOSE_H_
#define VELDOR_CHECK_STRETCH_CLOSE_H_

#include <cstdint>
#include <vector>

#include "check/chain.h"
#include "check/host_lines.h"
#include "check/place.h"
#include "check/services.h"
#include "check/settings.h"
#include "platform/clock.h"

namespace check {

// The fingerprint of the bytes of the log of `date` before `offset`, taken
// while the log was open.
struct FingerprintedPlace {
  platform::Date date;
  std::int64_t offset;
  std::uint64_t fingerprint;
};

// The place after the last logout of `chain`; its fingerprint is one of
// `fingerprinted`, else taken through `open`, its log still open where
// not nullptr, else through a new open of its log (one that the look back
// read and closed).  Notes why none is recorded where the path cannot be
// told.
Place place_for_next_run(Services& services, const Settings& settings, bool place_kept, const Chain& chain,
                         const std::vector<FingerprintedPlace>& fingerprinted, HostLog* open);

}  // namespace check

#endif  // VELDOR_CHECK_STRETCH_CLOSE_H_
