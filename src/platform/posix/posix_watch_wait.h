// The wait of a watch on a POSIX system: the stop signals taken by a
// handler and let through only inside pselect; on Linux, inotify on the
// logs' folder and on the files followed (through links); elsewhere, and
// while the folder cannot be watched, a tick each second.
#ifndef VELDOR_PLATFORM_POSIX_POSIX_WATCH_WAIT_H_
#define VELDOR_PLATFORM_POSIX_POSIX_WATCH_WAIT_H_

#include <signal.h>

#include "platform/watch_wait.h"

namespace platform::posix {

class PosixWatchWait final : public WatchWait {
 public:
  void begin(const char* log_path) override;
  void watch_file(int slot, const char* path) override;
  Wake wait() override;
  void end() override;

 private:
  static constexpr int kStopSignals = 3;

  // Starts inotify on the folder where it can.  Returns true when it
  // watches it now.
  bool watch_folder();
  // Reads what inotify tells, and notes a folder or file that is watched
  // no more: the folder also once it was moved, so that a folder made
  // again under its name is watched.
  void drain_notices();

  char folder_[4096] = {};
  int notify_fd_ = -1;
  int watch_ = -1;
  int file_watches_[kFileSlots] = {-1, -1};
  bool linked_[kFileSlots] = {};  // the path of the slot's file is a link
  sigset_t saved_mask_{};
  sigset_t wait_mask_{};
  struct sigaction saved_actions_[kStopSignals] = {};
};

}  // namespace platform::posix

#endif  // VELDOR_PLATFORM_POSIX_POSIX_WATCH_WAIT_H_
