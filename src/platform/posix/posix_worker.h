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
  // The task, on the thread.
  void run_task();

 private:
  void (*task_)(void*) = nullptr;
  void* context_ = nullptr;
  pthread_t thread_{};
};

}  // namespace platform::posix

#endif  // VELDOR_PLATFORM_POSIX_POSIX_WORKER_H_
