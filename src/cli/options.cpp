#include "cli/options.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>

namespace cli {

#if defined(_WIN32)
#define VELDOR_SETTINGS_FOUND                                                 \
  "DIRECTORY holds VELDOR.DEF (\"conf\\\"); without it, VELDOR.DEF is read from\n" \
  "the current directory.\n"
#else
#define VELDOR_SETTINGS_FOUND                                                   \
  "DIRECTORY holds VELDOR.DEF (\"conf/\"); without it, VELDOR.DEF is read from\n" \
  "the current directory or, where there is none, from\n"                      \
  "$XDG_CONFIG_HOME/veldor/VELDOR.DEF (~/.config/veldor/VELDOR.DEF where\n"    \
  "XDG_CONFIG_HOME is unset, empty or relative).\n"
#endif

const char kUsage[] =
    "Usage: veldor [-n] [-s] [--] [DIRECTORY]\n"
    "       veldor --history [--] [DIRECTORY]\n"
    "       veldor -w [-s] [--] [DIRECTORY]\n"
    "       veldor -h | --help | --version\n"
    "Checks each login in the logs since the last run against the logout\n"
    "expected before it: the first against the logout time recorded in\n"
    "VELDOR.DEF, each later one against the logout line before it.  Shows the\n"
    "verdict, and records the last logout and where it stopped reading in\n"
    "VELDOR.DEF for the next run.\n"
    "\n"
    VELDOR_SETTINGS_FOUND
    "A DIRECTORY given without its trailing separator is glued to the name\n"
    "(\"confVELDOR.DEF\") unless only \"conf/VELDOR.DEF\" exists.  Put \"--\"\n"
    "before a DIRECTORY whose name begins with \"-\".\n"
    "\n"
    "  -n, --dry-run         check and report, with no pause, and record nothing\n"
    "  -s, --verdict-status  exit with 0 for OK, 4 for the warning, 5 for the\n"
    "                        doubtful mark (with -w: any warning, any doubtful\n"
    "                        link seen, or a log it cannot read)\n"
    "  -w, --watch           follow the logs as they grow, and show a notice at\n"
    "                        once for each login that warns or cannot be\n"
    "                        checked; Ctrl-C ends it. Records nothing: the\n"
    "                        record moves at a run\n"
    "  --history             print the history of verdicts that *l names\n"
    "  -h, --help            print this text and exit\n"
    "  --version             print the version and exit\n"
    "\n"
    "The report waits for a key only on a terminal: into a pipe or a file it\n"
    "goes out whole, with no prompt.\n"
    "\n"
    "Exit status:\n"
    "  0    a complete run (with -s: the verdict is OK)\n"
    "  1    a read failed, or a value is too long\n"
    "  2    a file cannot be opened, or a usage error\n"
    "  3    the report was shown, but VELDOR.DEF was not updated\n"
    "  4    with -s: the warning\n"
    "  5    with -s: the doubtful mark\n"
    "  129  the terminal hung up while the report waited for a key\n"
    "  130  Ctrl-C while the report waited for a key\n"
    "See veldor(1).\n";

const char kTryHelp[] = "Try 'veldor --help'.\n";

const char kVersion[] = "veldor " VELDOR_VERSION "\n";

namespace {

// --version has no short form: its value is no option letter.
constexpr int kVersionOption = 0x100;
constexpr int kHistoryOption = 0x101;

constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"dry-run", no_argument, nullptr, 'n'},
    {"verdict-status", no_argument, nullptr, 's'},
    {"history", no_argument, nullptr, kHistoryOption},
    {"watch", no_argument, nullptr, 'w'},
    {"version", no_argument, nullptr, kVersionOption},
    {nullptr, 0, nullptr, 0},
};

// Why getopt_long refused the long option `argument`: a name that begins
// more than one option's, or an argument given to one that takes none.
const char* refused_because(const char* argument) {
  if (std::strncmp(argument, "--", 2) != 0) return "unknown option";
  const char* name = argument + 2;
  const std::size_t length = std::strcspn(name, "=");
  if (length == 0) return "unknown option";
  int begun = 0;
  bool exact = false;
  for (const option* known = kLongOptions; known->name != nullptr; ++known) {
    if (std::strncmp(known->name, name, length) != 0) continue;
    ++begun;
    exact = exact || std::strlen(known->name) == length;
  }
  if (begun > 1 && !exact) return "ambiguous: it begins the names of more than one option";
  if (begun > 0 && name[length] == '=') return "takes no argument";
  return "unknown option";
}

Options usage_error(const char* argument, const char* reason) {
  Options options;
  options.action = Action::usage_error;
  std::snprintf(options.problem, sizeof options.problem, "%s: %s", argument, reason);
  return options;
}

// The options that a watch does not go with: it reports as it goes and
// records nothing.  Each one is a row here.
struct NotWithWatch {
  bool Options::*set;
  const char* name;
};
constexpr NotWithWatch kNotWithWatch[] = {
    {&Options::dry_run, "--dry-run"},
    {&Options::history, "--history"},
};

// The usage error for an option given beside --watch, or none.
bool watch_conflict(const Options& options, Options& error) {
  if (!options.watch) return false;
  for (const NotWithWatch& other : kNotWithWatch) {
    if (options.*other.set) {
      error = usage_error(other.name, "cannot be used with --watch");
      return true;
    }
  }
  return false;
}

}  // namespace

Options parse_options(int argc, char* const* argv) {
  Options options;
  opterr = 0;  // the messages are the caller's
  optind = 0;  // from the start, also when called before
  for (;;) {
    // The argument being read: getopt_long stays on one until its last
    // letter is read.
    const int at = optind == 0 ? 1 : optind;
    const int got = getopt_long(argc, argv, "+hnsw", kLongOptions, nullptr);
    if (got == -1) break;
    if (got == '?') return usage_error(argv[at], refused_because(argv[at]));
    if (got == kHistoryOption) {
      options.history = true;
    } else if (got == 'n') {
      options.dry_run = true;
    } else if (got == 's') {
      options.verdict_status = true;
    } else if (got == 'w') {
      options.watch = true;
    } else if (options.action == Action::run) {
      options.action = got == 'h' ? Action::help : Action::version;
    }
  }

  // getopt_long takes a lone "-" for an operand; it is none here, unless
  // "--" came first.
  const bool after_end_of_options = optind > 1 && std::strcmp(argv[optind - 1], "--") == 0;
  if (optind < argc && !after_end_of_options && std::strcmp(argv[optind], "-") == 0)
    return usage_error(argv[optind], "unknown option");
  if (argc - optind > 1) return usage_error(argv[optind + 1], "extra argument");
  if (options.history && options.dry_run) return usage_error("--dry-run", "cannot be used with --history");
  Options conflict;
  if (watch_conflict(options, conflict)) return conflict;
  if (options.action == Action::run && optind < argc) options.directory = argv[optind];
  return options;
}

}  // namespace cli
