/*
 * Gives the program its one Windows host, built on first use.
 */
#include "platform/windows/windows_host.h"

namespace platform {

Host& this_host() {
  static windows::WindowsHost host;
  return host;
}

}  // namespace platform
