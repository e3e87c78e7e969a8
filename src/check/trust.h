// Whose logs, and whose history of verdicts, are believed.  Another user
// who could write a log could make it say anything: a log is trusted when
// it, and the symbolic link that names it if one does, belongs to the user
// who runs the check, to root, or to the owner of VELDOR.DEF, and others
// may not write it (its group may).  Where the system keeps no owners,
// every log is trusted.
#ifndef VELDOR_CHECK_TRUST_H_
#define VELDOR_CHECK_TRUST_H_

#include "check/settings.h"
#include "platform/file_system.h"

namespace check {

// Why the log with `facts` is not trusted, or nullptr when it is.
const char* distrust(const platform::FileFacts& facts, unsigned long running_user, const Settings& settings);

}  // namespace check

#endif  // VELDOR_CHECK_TRUST_H_
