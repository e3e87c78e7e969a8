// veldor: checks each login of the day's log against the logout expected
// before it, the first against the logout that the last run recorded, and
// records the day's last logout for the next run.
#include <cstdio>
#include <cstring>

#include "check/run_check.h"
#include "cli/options.h"
#include "platform/host.h"
#include "textio/console.h"
#include "textio/diagnostics.h"
#include "textio/display_text.h"
#include "textio/text_stream.h"

namespace {

// Prints an option's text as it stands and returns the exit status.
int print_plain(platform::FileSystem& files, const char* text) {
  const auto size = static_cast<long>(std::strlen(text));
  return files.write(files.standard_output(), text, static_cast<std::size_t>(size)) == size ? check::kExitOk
                                                                                            : check::kExitWriteFailed;
}

}  // namespace

int main(int argc, char** argv) {
  // A usage error is told before anything is set up: no screen is
  // cleared, no file touched.
  const cli::Options options = cli::parse_options(argc, argv);
  if (options.action == cli::Action::usage_error) {
    // The argument is shown as the screen shows a time from the log.
    char problem[textio::display_size(sizeof options.problem)];
    textio::escape_for_display(options.problem, std::strlen(options.problem), problem, sizeof problem);
    std::fprintf(stderr, "veldor: %s\n%s", problem, cli::kUsage);  // nothing is left to tell if this fails
    return cli::kExitUsage;
  }

  platform::Host& host = platform::this_host();
  if (options.action == cli::Action::help) return print_plain(host.files(), cli::kUsage);
  if (options.action == cli::Action::version) return print_plain(host.files(), cli::kVersion);

  textio::TextIo io(host.files());
  textio::Console console(io.standard_output());
  check::Services services{io, console, host.clock(), host.pause()};

  const char* const check_argv[] = {argv[0], options.directory};
  int status = check::run_check(options.directory != nullptr ? 2 : 1, check_argv, services);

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
