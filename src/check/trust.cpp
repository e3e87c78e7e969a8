#include "check/trust.h"

namespace check {

namespace {

constexpr unsigned long kRoot = 0;

bool trusted_owner(unsigned long owner, unsigned long running_user, const Settings& settings) {
  return owner == running_user || owner == kRoot || (settings.owner_known && owner == settings.owner);
}

// A group that may write the file is harmless only where it is the owner's
// own: the primary group that bears the owner's name, with no other member
// (as Debian makes one for each user).  A lookup that failed tells nothing.
bool owners_private_group(const platform::FileFacts& facts) {
  return facts.group_known && facts.group_owners_primary && facts.group_owners_name && !facts.group_other_members;
}

}  // namespace

const char* distrust(const platform::FileFacts& facts, unsigned long running_user, const Settings& settings) {
  if (!facts.owners_known) return nullptr;
  if (facts.via_link && !trusted_owner(facts.link_owner, running_user, settings)) {
    return "not trusted: the symbolic link belongs to another user";
  }
  if (!trusted_owner(facts.owner, running_user, settings)) return "not trusted: it belongs to another user";
  if (facts.others_may_write) return "not trusted: other users may write it";
  if (facts.group_may_write && facts.access_list) {
    return "not trusted: an access control list may let other users write it (setfacl -b, then chmod g-w it)";
  }
  if (facts.group_may_write && !owners_private_group(facts)) {
    return "not trusted: its group, not the owner's own, may write it (chmod g-w it, or save with umask 022)";
  }
  return nullptr;
}

const char* distrust_unopened(platform::FileSystem& files, const char* path, const Settings& settings,
                              platform::FileFacts& facts) {
  platform::FileFacts owned;
  if (files.path_facts(path, owned) != 0) return nullptr;
  owned.others_may_write = false;
  owned.group_may_write = false;
  const char* why = distrust(owned, files.running_user(), settings);
  if (why != nullptr) facts = owned;
  return why;
}

OpenedLog open_trusted_log(HostLog& log, platform::FileSystem& files, const char* path, const Settings& settings,
                           LogFacts& facts) {
  const ReadStatus status = log.open(path, facts);
  if (status == ReadStatus::missing) return {Opened::missing};
  if (status != ReadStatus::read) {
    const char* why = distrust_unopened(files, path, settings, facts.file);
    if (why == nullptr) return {Opened::failed};
    facts.known = true;
    return {Opened::untrusted, why};
  }
  const char* why = facts.known ? distrust(facts.file, files.running_user(), settings) : nullptr;
  if (why == nullptr) return {Opened::trusted};
  log.close();
  return {Opened::untrusted, why};
}

}  // namespace check
