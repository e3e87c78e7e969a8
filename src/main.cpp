// veldor: compares the previous-logout time that the host reported at the
// day's last login with the logout time recorded at the end of the last
// run, and records the day's last logout for the next run.
#include "check/run_check.h"
#include "platform/host.h"
#include "textio/console.h"
#include "textio/text_stream.h"

int main(int argc, char** argv) {
  platform::Host host;
  textio::TextIo io(host.files());
  textio::Console console(io.standard_output());
  check::Services services{io, console, host.clock(), host.interpreter()};

  int status = check::run_check(argc, argv, services);

  // Standard output is written out last; if it failed, the report never
  // reached the user, and the run must not look like a success.
  if (io.close_all() != 0 || host.finish() != 0) {
    host.report_output_failure();
    if (status == check::kExitOk) status = check::kExitWriteFailed;
  }
  return status & 0xFF;
}
