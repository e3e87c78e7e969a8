// The wait of a watch over the logs: until the folder of the logs changes,
// until the user asks the watch to end, or, where the system gives no
// notice of changes (or cannot watch the folder yet), until a second has
// passed.  It reads and changes nothing: the caller looks at the logs after
// each wake.  The terminal's mode is never changed.
#ifndef VELDOR_PLATFORM_WATCH_WAIT_H_
#define VELDOR_PLATFORM_WATCH_WAIT_H_

#include <cstdint>

namespace platform {

enum class Wake : std::uint8_t {
  changed,  // something in the folder changed
  tick,     // a second passed
  stop,     // the user asked the watch to end
};

class WatchWait {
 public:
  virtual ~WatchWait() = default;

  // From here on a request to end is taken instead of ending the process:
  // SIGINT (Ctrl-C), SIGTERM and SIGHUP on POSIX, the console's control
  // events on Windows.  A signal that is ignored when the watch begins
  // (SIGHUP under nohup) stays ignored.  The folder watched is the one
  // that holds the file `log_path` names (the current folder for a bare
  // name).  Where it cannot be watched (it does not exist yet) the wait
  // ticks each second, and tries again.
  virtual void begin(const char* log_path) = 0;

  // Wakes also when the file that `path` names changes, where the folder
  // watched does not tell it: a link to a file in another folder.  `slot`
  // (0 or 1) is the place of one of the files followed; a call for a slot
  // replaces what it watched before.  Call it after each wake: a file
  // replaced under its name is another file.  A file that is not there,
  // or is no regular file, is not watched; while the path is a link, which
  // may come to name another file, the wait ticks each second besides.
  // Where the system gives no notice of changes, the wait ticks anyway.
  static constexpr int kFileSlots = 2;
  virtual void watch_file(int slot, const char* path) = 0;

  // Blocks until one of the wakes, using no processor time meanwhile.
  // Several changes may come as one wake.
  virtual Wake wait() = 0;

  // Gives back what begin() took: the signals' actions, the notification.
  virtual void end() = 0;
};

}  // namespace platform

#endif  // VELDOR_PLATFORM_WATCH_WAIT_H_
