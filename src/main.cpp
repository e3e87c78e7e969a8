// veldor: checks each login in the logs since its last run against the
// logout expected before it, the first against the logout that the last
// run recorded, and records the last logout for the next run.
#include <cstdint>
#include <cstring>

#include "check/run_check.h"
#include "check/watch.h"
#include "cli/options.h"
#include "platform/host.h"
#include "platform/pause.h"
#include "textio/console.h"
#include "textio/diagnostics.h"
#include "textio/text_stream.h"

namespace {

// Prints an option's text as it stands and returns the exit status.
int print_plain(platform::FileSystem& files, int handle, const char* text) {
  const auto size = static_cast<long>(std::strlen(text));
  return files.write(handle, text, static_cast<std::size_t>(size)) == size ? check::kExitOk : check::kExitWriteFailed;
}

// The pause of a run whose screen nobody watches: standard output goes
// to a pipe or a file, and a key pressed at the terminal would have to
// answer a prompt that it never shows.
class NoPause final : public platform::Pause {
 public:
  std::int16_t wait_for_key() override { return 0; }
};

}  // namespace

int main(int argc, char** argv) {
  const cli::Options options = cli::parse_options(argc, argv);
  platform::Host& host = platform::this_host();
  platform::FileSystem& files = host.files();
  // A usage error is told before anything else: no screen is cleared, no
  // file touched.
  if (options.action == cli::Action::usage_error) {
    textio::Diagnostics(files).report("", options.problem);
    print_plain(files, files.standard_error(), cli::kTryHelp);  // nothing is left to tell if this fails
    return cli::kExitUsage;
  }
  if (options.action == cli::Action::help || options.action == cli::Action::version) {
    const char* text = options.action == cli::Action::help ? cli::kUsage : cli::kVersion;
    const int status = print_plain(files, files.standard_output(), text);
    if (status != check::kExitOk) textio::Diagnostics(files).report_failure("standard output");
    return status;
  }

  textio::TextIo io(files);
  textio::Console console(io.standard_output());
  textio::Diagnostics diagnostics(files);
  NoPause no_pause;
  platform::Pause& pause = host.output_is_terminal() ? host.pause() : no_pause;
  check::Services services{io, console, host.clock(), pause, diagnostics};
  // A script that asks for the verdict hears it also when nobody reads the
  // screen's pipe.
  if (options.verdict_status) host.outlive_broken_pipes();
  check::RunOptions run;
  run.directory = options.directory;
  run.dry_run = options.dry_run;
  run.verdict_status = options.verdict_status;
  run.history = options.history;
  run.watch = options.watch;
  int status = run.watch ? check::watch_logs(run, services, host.watch_wait()) : check::run_check(run, services);

  // Standard output is written out last; if it failed, the report never
  // reached the user, and the run must not look like a success.
  diagnostics.release();
  const bool closed = io.close_all() == 0;
  const bool finished = host.finish() == 0;
  if (!closed || !finished) {
    diagnostics.report_failure("standard output", run.history ? "the history may not have been shown whole"
                                                              : "the report may not have reached the screen");
    if (status == check::kExitOk) status = check::kExitWriteFailed;
  }
  return status & 0xFF;
}
