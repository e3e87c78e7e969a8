// A second thread of the program, for one task at a time: the far half of
// a long stretch of a log is read on it while the caller reads the near
// half (textio/split_lines.h).  The task shares nothing with the caller
// but what its context holds, until wait() returns.
#ifndef VELDOR_PLATFORM_WORKER_H_
#define VELDOR_PLATFORM_WORKER_H_

namespace platform {

class Worker {
 public:
  virtual ~Worker() = default;

  // Starts `task(context)` beside the caller.  Returns 0, or -1 when no
  // thread could be started (or the port starts none): the task has not
  // run, and the caller does its work itself.
  virtual int start(void (*task)(void*), void* context) = 0;

  // Waits until the task that start() started has ended; after it, what
  // the task wrote is the caller's to read.  Call it once after each start
  // that returned 0.
  virtual void wait() = 0;
};

// The worker of a port that starts no thread.
class NoWorker final : public Worker {
 public:
  int start(void (*)(void*), void*) override { return -1; }
  void wait() override {}
};

}  // namespace platform

#endif  // VELDOR_PLATFORM_WORKER_H_
