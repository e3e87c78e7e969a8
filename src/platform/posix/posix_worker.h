// The worker of a POSIX system: a POSIX thread with a small stack.
#ifndef VELDOR_PLATFORM_POSIX_POSIX_WORKER_H_
#define VELDOR_PLATFORM_POSIX_POSIX_WORKER_H_

#include <pthread.h>

#include "platform/worker.h"

namespace platform::posix {

class PosixWorker final : public Worker {
 public:
  int start(void (*task)(void*), void* context) override;
  void wait() override;

 private:
  // The thread's start: the task of the worker `self`.
  static void* run(void* self);

  void (*task_)(void*) = nullptr;
  void* context_ = nullptr;
  pthread_t thread_{};
};

}  // namespace platform::posix

#endif  // VELDOR_PLATFORM_POSIX_POSIX_WORKER_H_
