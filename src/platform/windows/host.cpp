#include "platform/windows/host.h"

namespace platform {

void Host::report_output_failure() {
  static constexpr char kMessage[] = "veldor: standard output could not be written\r\n";
  windows::write_all(2, kMessage, sizeof kMessage - 1);  // nothing is left to tell if this fails too
}

}  // namespace platform
