// Whose logs, and whose history of verdicts, are believed.  Another user
// who could write a log could make it say anything: a log is trusted when
// it, and the symbolic link that names it if one does, belongs to the user
// who runs the check, to root, or to the owner of VELDOR.DEF, others may
// not write it, and its group may write it only where that group is the
// owner's private one (the owner's primary group, of the owner's name,
// with no other member).  Where the system keeps no owners, every log is
// trusted.
#ifndef VELDOR_CHECK_TRUST_H_
#define VELDOR_CHECK_TRUST_H_

#include "check/host_lines.h"
#include "check/settings.h"
#include "platform/file_system.h"

namespace check {

// Why the log with `facts` is not trusted, or nullptr when it is.
const char* distrust(const platform::FileFacts& facts, unsigned long running_user, const Settings& settings);

// Why the thing at `path` that could not be opened as a log (a folder, a
// FIFO, a file that nobody may read) is not trusted: where it or its link
// belongs to another user, who put it there.  nullptr where it is the
// user's own (a device that all may write too), or the system cannot
// tell: then it is a failure to open the log.  Sets `facts` when not.
const char* distrust_unopened(platform::FileSystem& files, const char* path, const Settings& settings,
                              platform::FileFacts& facts);

// How opening a log went.
enum class Opened : std::uint8_t { trusted, missing, untrusted, failed };

struct OpenedLog {
  Opened how = Opened::failed;
  const char* distrust = nullptr;  // why, where untrusted
  // Untrusted because what stood at the path changed at each of the
  // tries to open it: another user swaps things there.  Nothing that the
  // log holds is known, so a verdict without it is at best doubtful.
  bool changing = false;
};

// Opens the log at `path` into `log` and judges whether it is trusted, on
// the object that the open reached: a regular file on the open handle's
// facts, where it is the one that a look at the path saw before the open,
// and the link that named it, as that look saw it and as it still is
// after the open (distrust); what is no regular file, on the owner that
// the open found, or, where it cannot be opened, on what the look saw
// (distrust_unopened).  Where what stands at the path changes between the
// looks and the open, tries twice more; then untrusted and `changing`.  Open only where trusted; else closed, with
// `facts.file` what the judgement saw (`facts.known`) where untrusted.
// failed: it could not be opened, and the file services say why.
OpenedLog open_trusted_log(HostLog& log, platform::FileSystem& files, const char* path, const Settings& settings,
                           LogFacts& facts);

}  // namespace check

#endif  // VELDOR_CHECK_TRUST_H_
