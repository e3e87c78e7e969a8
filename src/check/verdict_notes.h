// The lines on standard error that say why the verdict is what it is:
// the log and line of the link shown, the host's time and the one
// expected, and notes for a stretch with no session or no logout line.
#ifndef VELDOR_CHECK_VERDICT_NOTES_H_
#define VELDOR_CHECK_VERDICT_NOTES_H_

#include <cstddef>

#include "check/services.h"
#include "check/settings.h"

namespace check {

struct StretchCheck;
struct Link;

inline constexpr std::size_t kNoteSize = 512;

// The reason of a link's verdict, as standard error tells it, in `out`
// (kNoteSize bytes).
void describe(const Link& link, const Settings& settings, char* out);

// `untrusted`: the first log passed over as untrusted, or "".
void tell_verdict(Services& services, const Settings& settings, const StretchCheck& check, const char* untrusted);

}  // namespace check

#endif  // VELDOR_CHECK_VERDICT_NOTES_H_
