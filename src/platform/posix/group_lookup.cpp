#include "platform/posix/group_lookup.h"

#include <grp.h>
#include <pwd.h>

#include <cstring>

namespace platform::posix {

namespace {

// Whether a user other than `owner` has `group` as primary group.
bool primary_group_of_another(uid_t owner, gid_t group) {
  bool found = false;
  ::setpwent();
  while (const struct passwd* user = ::getpwent()) {
    if (user->pw_gid == group && user->pw_uid != owner) found = true;
  }
  ::endpwent();
  return found;
}

}  // namespace

void look_up_group(uid_t owner, gid_t group, FileFacts& facts) {
  facts.group_known = false;
  struct passwd user;
  struct passwd* user_found = nullptr;
  char user_text[4096];
  if (::getpwuid_r(owner, &user, user_text, sizeof user_text, &user_found) != 0 || user_found == nullptr) return;
  struct group entry;
  struct group* group_found = nullptr;
  static char group_text[65536];  // a group of many members needs room
  if (::getgrgid_r(group, &entry, group_text, sizeof group_text, &group_found) != 0 || group_found == nullptr) {
    return;
  }
  facts.group_owners_primary = user.pw_gid == group;
  facts.group_owners_name = std::strcmp(entry.gr_name, user.pw_name) == 0;
  facts.group_other_members = false;
  for (char** member = entry.gr_mem; *member != nullptr; ++member) {
    if (std::strcmp(*member, user.pw_name) != 0) facts.group_other_members = true;
  }
  if (!facts.group_other_members) facts.group_other_members = primary_group_of_another(owner, group);
  facts.group_known = true;
}

}  // namespace platform::posix
