#include "platform/posix/posix_worker.h"

#include <sched.h>
#include <signal.h>

#include <cstddef>

namespace platform::posix {

namespace {

// The task's frames are small: its buffers are the caller's.
constexpr std::size_t kStackSize = 256 * 1024;

// Whether the thread may run beside the caller, and where: on Linux, on
// any processor that the process may use but the caller's own.  Left to
// itself the system starts the thread on the caller's processor and moves
// it only after some milliseconds, by which time a task of a few
// milliseconds has shared the processor with its caller instead of
// running beside it.  With one processor to use there is nothing to gain.
bool place_beside_caller(pthread_attr_t& attributes) {
#if defined(__linux__)
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return true;
  if (CPU_COUNT(&allowed) < 2) return false;
  const int caller = sched_getcpu();
  if (caller < 0 || caller >= CPU_SETSIZE || !CPU_ISSET(caller, &allowed)) return true;
  CPU_CLR(caller, &allowed);
  pthread_attr_setaffinity_np(&attributes, sizeof allowed, &allowed);  // a hint: where it fails, it starts anywhere
  return true;
#else
  (void)attributes;
  return true;
#endif
}

}  // namespace

void* PosixWorker::run(void* self) {
  auto* worker = static_cast<PosixWorker*>(self);
  worker->task_(worker->context_);
  return nullptr;
}

int PosixWorker::start(void (*task)(void*), void* context) {
  task_ = task;
  context_ = context;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return -1;
  int started = -1;
  if (place_beside_caller(attributes)) {
    pthread_attr_setstacksize(&attributes, kStackSize);  // the default stands where this fails
    // The signals that the program takes (the watch's stop, the pause's
    // resize and hangup) stay the caller's: the thread starts with all of
    // them blocked.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    started = pthread_create(&thread_, &attributes, run, this);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  pthread_attr_destroy(&attributes);
  return started == 0 ? 0 : -1;
}

void PosixWorker::wait() { pthread_join(thread_, nullptr); }

}  // namespace platform::posix
