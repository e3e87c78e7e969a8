#include "check/trust.h"

namespace check {

namespace {

constexpr unsigned long kRoot = 0;

constexpr const char* kChangingLog = "not trusted: it changed while it was opened, three times running";

bool trusted_owner(unsigned long owner, unsigned long running_user, const Settings& settings) {
  // The owner in the settings counts only where owner_known is set.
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

namespace {

using Kind = platform::FileIdentity::Kind;

bool same_object(const platform::FileIdentity& a, const platform::FileIdentity& b) {
  return a.kind == b.kind && a.device == b.device && a.inode == b.inode && a.owner == b.owner;
}

// Whether the open saw one object throughout, so that what it reached is
// what stood at the path: a regular file is the one opened (or, where the
// open failed, still there); a symbolic link is the same link after the
// open; anything else is reached as something other than a regular file,
// or, where it could not be opened, still there.  Nothing there: nothing
// opened.
bool steady(const platform::OpenedIdentities& seen) {
  if (!seen.known) return true;
  const bool opened = seen.opened.kind != Kind::none;
  switch (seen.before.kind) {
    case Kind::none:
      return !opened;
    case Kind::regular:
      return opened ? same_object(seen.before, seen.opened) : same_object(seen.before, seen.after);
    case Kind::link:
      return same_object(seen.before, seen.after);
    case Kind::other:
      return opened ? seen.opened.kind == Kind::other : same_object(seen.before, seen.after);
  }
  return false;
}

// Why what stood at the path, which could not be opened as a log, is not
// trusted: judged by the owner that the open found, where it reached
// something (a FIFO, a folder), else by the one that the first look at the
// path saw; and by that look's link, where it saw one.
const char* distrust_seen(platform::FileSystem& files, const char* path, const platform::OpenedIdentities& seen,
                          const Settings& settings, platform::FileFacts& facts) {
  if (!seen.known || seen.before.kind == Kind::none) return distrust_unopened(files, path, settings, facts);
  platform::FileFacts owned;
  if (files.path_facts(path, owned) != 0) owned = platform::FileFacts{};
  owned.owners_known = true;
  owned.others_may_write = false;
  owned.group_may_write = false;
  owned.via_link = seen.before.kind == Kind::link;
  owned.link_owner = seen.before.owner;
  if (seen.opened.kind != Kind::none) {
    owned.owner = seen.opened.owner;
  } else if (!owned.via_link) {
    owned.owner = seen.before.owner;
  }
  const char* why = distrust(owned, files.running_user(), settings);
  if (why != nullptr) facts = owned;
  return why;
}

// How many times a log is opened while what stands at its path changes.
constexpr int kOpenTries = 3;

}  // namespace

OpenedLog open_trusted_log(HostLog& log, platform::FileSystem& files, const char* path, const Settings& settings,
                           LogFacts& facts) {
  platform::OpenedIdentities seen;
  ReadStatus status = ReadStatus::open_failed;
  for (int tried = 0; tried < kOpenTries; ++tried) {
    status = log.open(path, facts, seen);
    if (steady(seen)) break;
    log.close();
    if (tried + 1 == kOpenTries) return {Opened::untrusted, kChangingLog, true};
  }
  if (status == ReadStatus::missing) return {Opened::missing};
  if (status != ReadStatus::read) {
    const char* why = distrust_seen(files, path, seen, settings, facts.file);
    if (why == nullptr) return {Opened::failed};
    facts.known = true;
    return {Opened::untrusted, why};
  }
  if (facts.known && seen.known) {
    // The link, where one named the log, as the first look saw it.
    facts.file.via_link = seen.before.kind == Kind::link;
    facts.file.link_owner = seen.before.owner;
  }
  const char* why = facts.known ? distrust(facts.file, files.running_user(), settings) : nullptr;
  if (why == nullptr) return {Opened::trusted};
  log.close();
  return {Opened::untrusted, why};
}

}  // namespace check
