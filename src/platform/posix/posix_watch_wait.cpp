#include "platform/posix/posix_watch_wait.h"

#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/inotify.h>
#endif

namespace platform::posix {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t g_stop = 0;

void on_stop_signal(int) { g_stop = 1; }

// The folder of `path`, with its last separator; "." for a bare name.
void folder_of(const char* path, char* folder, std::size_t size) {
  const char* slash = std::strrchr(path, '/');
  const std::size_t length = slash == nullptr ? 0 : static_cast<std::size_t>(slash - path) + 1;
  if (length == 0 || length >= size) {
    std::memcpy(folder, ".", 2);
    return;
  }
  std::memcpy(folder, path, length);
  folder[length] = '\0';
}

}  // namespace

void PosixWatchWait::begin(const char* log_path) {
  folder_of(log_path, folder_, sizeof folder_);
  g_stop = 0;
  sigset_t stops;
  sigemptyset(&stops);
  for (const int signal_number : kSignals) sigaddset(&stops, signal_number);
  // Held off outside the wait, so that none comes between a look at the
  // flag and the wait.
  sigprocmask(SIG_BLOCK, &stops, &saved_mask_);
  wait_mask_ = saved_mask_;
  for (int i = 0; i < kStopSignals; ++i) {
    sigdelset(&wait_mask_, kSignals[i]);
    sigaction(kSignals[i], nullptr, &saved_actions_[i]);
    if (saved_actions_[i].sa_handler == SIG_IGN) continue;  // under nohup, say
    struct sigaction action = {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    sigaction(kSignals[i], &action, nullptr);
  }
#if defined(__linux__)
  notify_fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
#endif
  watch_folder();
}

bool PosixWatchWait::watch_folder() {
#if defined(__linux__)
  if (notify_fd_ < 0) return false;
  constexpr std::uint32_t kEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                    IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
  watch_ = inotify_add_watch(notify_fd_, folder_, kEvents);
  return watch_ >= 0;
#else
  return false;
#endif
}

void PosixWatchWait::watch_file(int slot, const char* path) {
  if (slot < 0 || slot >= kFileSlots) return;
  // A link may come to name another file, in a folder that nothing
  // watches: while it is one, the wait ticks besides.
  struct stat link;
  linked_[slot] = ::lstat(path, &link) == 0 && S_ISLNK(link.st_mode);
#if defined(__linux__)
  if (notify_fd_ < 0) return;
  constexpr std::uint32_t kEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
  // Only a regular file: a device such as /dev/null changes for every
  // process that writes to it.  The same file gives the same watch; a
  // link is followed.
  struct stat file;
  const bool regular = ::stat(path, &file) == 0 && S_ISREG(file.st_mode);
  const int watch = regular ? inotify_add_watch(notify_fd_, path, kEvents) : -1;
  const int kept = file_watches_[slot];
  file_watches_[slot] = watch;
  if (kept >= 0 && kept != watch && kept != file_watches_[1 - slot]) inotify_rm_watch(notify_fd_, kept);
#endif
}

void PosixWatchWait::drain_notices() {
#if defined(__linux__)
  alignas(struct inotify_event) char events[4096];
  ssize_t got;
  while ((got = ::read(notify_fd_, events, sizeof events)) > 0) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(events + at);
      if (event->wd == watch_ && (event->mask & IN_MOVE_SELF) != 0) inotify_rm_watch(notify_fd_, watch_);
      if (event->wd == watch_ && (event->mask & (IN_IGNORED | IN_MOVE_SELF)) != 0) watch_ = -1;
      for (int& file : file_watches_) {
        if (event->wd == file && (event->mask & IN_IGNORED) != 0) file = -1;
      }
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
    }
  }
#endif
}

Wake PosixWatchWait::wait() {
  if (g_stop) return Wake::stop;
  fd_set readable;
  FD_ZERO(&readable);
  // The files' watches wake it too; while the folder is not watched, or a
  // log is a link, it ticks each second besides.
  const bool notified = watch_ >= 0 && !linked_[0] && !linked_[1];
  if (notify_fd_ >= 0) FD_SET(notify_fd_, &readable);
  struct timespec second = {1, 0};
  const int ready = pselect(notify_fd_ >= 0 ? notify_fd_ + 1 : 0, &readable, nullptr, nullptr,
                            notified ? nullptr : &second, &wait_mask_);
  if (g_stop) return Wake::stop;
  if (ready > 0) {
    drain_notices();
    return Wake::changed;
  }
  if (watch_ < 0 && watch_folder()) return Wake::changed;
  return Wake::tick;
}

void PosixWatchWait::end() {
  if (notify_fd_ >= 0) ::close(notify_fd_);
  notify_fd_ = -1;
  watch_ = -1;
  for (int& file : file_watches_) file = -1;
  for (bool& linked : linked_) linked = false;
  // A stop that came meanwhile is taken by the handler while it stands.
  sigprocmask(SIG_SETMASK, &saved_mask_, nullptr);
  for (int i = 0; i < kStopSignals; ++i) sigaction(kSignals[i], &saved_actions_[i], nullptr);
}

}  // namespace platform::posix
