// Reads a log as one pass of a run does, for the benchmark's figures of
// the scan alone: a text stream over this system's files, and the reader
// with the login and logout prefixes, on one thread as a run reads it.
//
//   veldor_scan_log [--rules=dos|lf|cr|log] [--passes=N] LOG
//   veldor_scan_log --counts [--rules=...] LOG
//
// The rules: the DOS text convention (dos, unless told), a log's rules
// with LF or CR line ends, or a log's rules with the line end that a run
// takes for it (log).  Prints the prefixed lines that it found and
// the last login's and logout's times.  With --counts it scans nothing and
// prints what the anchor search meets in the log: its anchors and the
// dropped bytes that end no line, one count a line.  Exit status 0, 1 when
// the log cannot be read, 2 for a wrong command line.
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "check/host_lines.h"
#include "platform/host.h"
#include "textio/anchor_search.h"
#include "textio/line_rules.h"
#include "textio/log_line_end.h"
#include "textio/prefixed_lines.h"
#include "textio/text_stream.h"

namespace {

constexpr char kUsage[] =
    "usage: veldor_scan_log [--rules=dos|lf|cr|log] [--passes=N] LOG\n"
    "       veldor_scan_log --counts [--rules=dos|lf|cr|log] LOG\n";

// The run's own table of the host's prefixes.
const textio::PrefixSet& kSessionLines = check::host_line_prefixes();

// A line's time, as the reader gave it.
struct Taken {
  char bytes[64] = {};
  void take(const char* rest, std::size_t size) {
    const std::size_t kept = size < sizeof bytes - 1 ? size : sizeof bytes - 1;
    std::memcpy(bytes, rest, kept);
    bytes[kept] = '\0';
  }
};

int scan(textio::TextStream* log, const textio::LineRules& rules) {
  textio::PrefixedLineReader reader(log, kSessionLines, 22, rules, 0);
  textio::PrefixedLine line;
  long lines = 0;
  Taken login;
  Taken logout;
  int got;
  while ((got = reader.next(line)) > 0) {
    ++lines;
    (check::host_line_kind(line.prefix) == check::LineKind::login ? login : logout).take(line.rest, line.rest_size);
  }
  if (got < 0) return 1;
  std::printf("%ld lines\nlast login %s\nlast logout %s\n", lines, login.bytes, logout.bytes);
  return 0;
}

// The whole log in memory, for the counts.
int counts(textio::TextStream* log, const textio::LineRules& rules) {
  char* bytes = nullptr;
  std::size_t size = 0;
  for (textio::ByteSpan span; (span = log->unread_bytes()).size > 0;) {
    char* more = static_cast<char*>(std::realloc(bytes, size + span.size));
    if (more == nullptr) {
      std::free(bytes);
      return 1;
    }
    bytes = more;
    std::memcpy(bytes + size, span.bytes, span.size);
    size += span.size;
    log->take_bytes(span.size);
  }
  const textio::AnchorSearch search(textio::make_anchor_plan(kSessionLines.prefixes, kSessionLines.count, rules));
  const textio::AnchorSearch::Counts found = search.count(bytes, size);
  std::free(bytes);
  if (log->error()) return 1;
  std::printf("anchors %llu\nlone %llu\n", static_cast<unsigned long long>(found.anchors),
              static_cast<unsigned long long>(found.lone_dropped));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  static const option kOptions[] = {
      {"rules", required_argument, nullptr, 'r'},
      {"passes", required_argument, nullptr, 'p'},
      {"counts", no_argument, nullptr, 'c'},
      {nullptr, 0, nullptr, 0},
  };
  const char* rules_name = "dos";
  int passes = 1;
  bool count = false;
  for (int c; (c = getopt_long(argc, argv, "", kOptions, nullptr)) != -1;) {
    switch (c) {
      case 'r':
        rules_name = optarg;
        break;
      case 'p':
        passes = std::atoi(optarg);
        break;
      case 'c':
        count = true;
        break;
      default:
        std::fputs(kUsage, stderr);
        return 2;
    }
  }
  const bool known = std::strcmp(rules_name, "dos") == 0 || std::strcmp(rules_name, "lf") == 0 ||
                     std::strcmp(rules_name, "cr") == 0 || std::strcmp(rules_name, "log") == 0;
  if (argc - optind != 1 || passes < 1 || !known) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  platform::Host& host = platform::this_host();
  textio::TextIo io(host.files());
  for (int pass = 0; pass < passes; ++pass) {
    textio::TextStream* log = io.open_for_reading(argv[optind]);
    if (log == nullptr) {
      std::fprintf(stderr, "veldor_scan_log: %s: cannot be opened\n", argv[optind]);
      return 1;
    }
    textio::LineRules rules = textio::kDosTextRules;
    if (std::strcmp(rules_name, "lf") == 0) rules = textio::log_rules('\n');
    if (std::strcmp(rules_name, "cr") == 0) rules = textio::log_rules('\r');
    if (std::strcmp(rules_name, "log") == 0) {
      const int line_end = textio::log_line_end(log, kSessionLines);
      if (line_end < 0) return 1;
      rules = textio::log_rules(static_cast<char>(line_end));
    }
    const int status = count ? counts(log, rules) : scan(log, rules);
    log->close();
    if (status != 0) {
      std::fprintf(stderr, "veldor_scan_log: %s: a read failed\n", argv[optind]);
      return status;
    }
    if (count) break;
  }
  return 0;
}
