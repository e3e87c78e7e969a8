// The operating system's services for this build: one Host per process.
#ifndef VELDOR_PLATFORM_HOST_H_
#define VELDOR_PLATFORM_HOST_H_

#if defined(_WIN32)
#include "platform/windows/host.h"
#else
#include "platform/posix/host.h"
#endif

#endif  // VELDOR_PLATFORM_HOST_H_
