// veldor: compares the previous-logout time that the host reported at the
// day's last login with the logout time recorded at the end of the last
// run, and records the day's last logout for the next run.
#include <cstring>

#include "check/run_check.h"
#include "platform/host.h"
#include "textio/console.h"
#include "textio/diagnostics.h"
#include "textio/text_stream.h"

namespace {

constexpr char kUsage[] =
    "Usage: veldor [DIRECTORY]\n"
    "Compares the previous-logout time that the host reported in today's log\n"
    "with the logout time recorded in VELDOR.DEF, shows the verdict, and\n"
    "records today's last logout there for the next run.\n"
    "\n"
    "DIRECTORY holds VELDOR.DEF and must end with its separator (\"conf/\");\n"
    "without it, VELDOR.DEF is read from the current directory.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Exit status: 0 complete run, 1 a read failed or a value is too long,\n"
    "2 a file cannot be opened, 3 a write failed.  See veldor(1).\n";

constexpr char kVersion[] = "veldor " VELDOR_VERSION "\n";

// Prints an option's text as it stands and returns the exit status.
int print_plain(platform::FileSystem& files, const char* text) {
  const auto size = static_cast<long>(std::strlen(text));
  return files.write(files.standard_output(), text, static_cast<std::size_t>(size)) == size ? check::kExitOk
                                                                                            : check::kExitWriteFailed;
}

}  // namespace

int main(int argc, char** argv) {
  platform::Host& host = platform::this_host();
  // Only as the sole argument: anything else names the settings directory.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return print_plain(host.files(), kUsage);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return print_plain(host.files(), kVersion);

  textio::TextIo io(host.files());
  textio::Console console(io.standard_output());
  check::Services services{io, console, host.clock(), host.pause()};

  int status = check::run_check(argc, argv, services);

  // Standard output is written out last; if it failed, the report never
  // reached the user, and the run must not look like a success.
  const bool closed = io.close_all() == 0;
  const bool finished = host.finish() == 0;
  if (!closed || !finished) {
    textio::Diagnostics(host.files()).report_failure("standard output", "the report may not have reached the screen");
    if (status == check::kExitOk) status = check::kExitWriteFailed;
  }
  return status & 0xFF;
}
