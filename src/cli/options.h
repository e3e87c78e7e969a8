// The command line: the options and the one operand, read with the C
// library's getopt_long.  Touches nothing but its arguments and getopt's
// own state, so a test runs it as the program does.
#ifndef VELDOR_CLI_OPTIONS_H_
#define VELDOR_CLI_OPTIONS_H_

namespace cli {

enum class Action { run, help, version, usage_error };

// The exit status of a usage error.
inline constexpr int kExitUsage = 2;

struct Options {
  Action action = Action::run;
  // run: the settings directory as given, or nullptr when there is none.
  const char* directory = nullptr;
  // run: report without recording (-n, --dry-run).
  bool dry_run = false;
  // run: the exit status tells the verdict (-s, --verdict-status).
  bool verdict_status = false;
  // run: print the history of verdicts (--history).
  bool history = false;
  // run: follow the logs as they grow, until Ctrl-C (-w, --watch).
  bool watch = false;
  // usage_error: "ARGUMENT: reason", to follow "veldor: ".  Cut short
  // when the argument is long.
  char problem[80] = {};
};

// Reads argv[1] to argv[argc - 1]: options first (-h or --help,
// --version, -n or --dry-run, -s or --verdict-status, -w or --watch; "--"
// ends them),
// then at most one operand, the directory.
// argv is not reordered.  Of -h/--help and --version the first counts, and
// an operand beside one of them is ignored.
//
// Usage errors, which win over any option: an argument before "--" that
// begins with '-' and is no known option ("-" alone too), a second
// operand (an option after the directory is one), and --watch with an
// option that records or reports once (--dry-run).
Options parse_options(int argc, char* const* argv);

// The texts of --help and --version, and the line on the error channel
// after a usage error's.
extern const char kUsage[];
extern const char kVersion[];
extern const char kTryHelp[];

}  // namespace cli

#endif  // VELDOR_CLI_OPTIONS_H_
