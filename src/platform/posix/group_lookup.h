// What the system's lists of users and groups tell of a file's group
// beside its owner, for the trust of a file that its group may write.
#ifndef VELDOR_PLATFORM_POSIX_GROUP_LOOKUP_H_
#define VELDOR_PLATFORM_POSIX_GROUP_LOOKUP_H_

#include <sys/types.h>

#include "platform/file_system.h"

namespace platform::posix {

// Fills the group_* facts of `facts` for the user `owner` and the group
// `group`: whether it is the owner's primary group, bears the owner's name,
// and lists another member or is another user's primary group.
// group_known stays false when a lookup fails.
void look_up_group(uid_t owner, gid_t group, FileFacts& facts);

}  // namespace platform::posix

#endif  // VELDOR_PLATFORM_POSIX_GROUP_LOOKUP_H_
