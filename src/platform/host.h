// The operating system's services for this build: one Host per process.
#ifndef VELDOR_PLATFORM_HOST_H_
#define VELDOR_PLATFORM_HOST_H_

#include "platform/posix/host.h"

#endif  // VELDOR_PLATFORM_HOST_H_
