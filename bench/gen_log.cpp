// Writes a day's terminal log of a given kind and size, for the benchmarks
// and for trying a scan on one kind of text by hand.
//
//   veldor_gen_log [--kind=KIND] [--cr] [--stamps] SIZE OUTPUT
//   veldor_gen_log --list
//
// SIZE is in bytes, or with K, M or G (KiB, MiB, GiB); OUTPUT gets exactly
// that many bytes, the same ones for the same kind and size.  KIND is one
// of those that --list prints (name, encoding, what the text is); `own`
// unless told.  With --cr every line ends in CR alone, as a log read with
// CR line ends has them.  With --stamps, the two times that a run with
// examples/VELDOR.DEF should take from the log go to standard output, one
// a line: the host's time that its report shows, then the last
// "        LOG OUT －－－ " line's, each empty when the log has none.  For
// example
//
//   build/default/bench/veldor_gen_log --kind=spaces8 20M out.log
//
// Exit status 0 when the log is written, 1 when it cannot be, 2 for a
// wrong command line.
#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "generated_log.h"
#include "last_stamps.h"

namespace {

// The logout that examples/VELDOR.DEF records.
constexpr char kExampleRecord[] = "2026/12/19 23:41:07\n";

constexpr char kUsage[] =
    "usage: veldor_gen_log [--kind=KIND] [--cr] [--stamps] SIZE OUTPUT\n"
    "       veldor_gen_log --list\n";

// SIZE with its unit; 0 when it is no size.
std::size_t parse_size(const char* text) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long count = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *text == '-') return 0;
  unsigned long long unit = 1;
  switch (*end) {
    case '\0':
      break;
    case 'K':
    case 'k':
      unit = 1ull << 10;
      break;
    case 'M':
    case 'm':
      unit = 1ull << 20;
      break;
    case 'G':
    case 'g':
      unit = 1ull << 30;
      break;
    default:
      return 0;
  }
  if (unit != 1 && end[1] != '\0') return 0;
  if (count > static_cast<std::size_t>(-1) / unit) return 0;
  return static_cast<std::size_t>(count * unit);
}

int list_kinds() {
  for (const LogKindInfo& info : kLogKinds) {
    const char* encoding = info.encoding == Encoding::utf8 ? "utf-8" : "shift-jis";
    if (std::printf("%s\t%s\t%s\n", info.name, encoding, info.what) < 0) return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

bool write_file(const char* path, const std::string& bytes) {
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return false;
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  const bool closed = std::fclose(out) == 0;
  return wrote && closed;
}

bool print_stamps(const std::string& log, const textio::LineRules& rules) {
  const LastStamps stamps = last_stamps(log, kExampleRecord, rules);
  const std::string text = stamps.shown_host + "\n" + stamps.logout + "\n";
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  static const option kOptions[] = {
      {"kind", required_argument, nullptr, 'k'},
      {"stamps", no_argument, nullptr, 's'},
      {"cr", no_argument, nullptr, 'c'},
      {"list", no_argument, nullptr, 'l'},
      {nullptr, 0, nullptr, 0},
  };
  const LogKindInfo* kind = find_log_kind("own");
  bool stamps = false;
  LineEnds ends = LineEnds::kinds;
  for (int c; (c = getopt_long(argc, argv, "", kOptions, nullptr)) != -1;) {
    switch (c) {
      case 'k':
        kind = find_log_kind(optarg);
        if (kind == nullptr) {
          std::fprintf(stderr, "veldor_gen_log: %s: no such kind of log (--list names them)\n", optarg);
          return 2;
        }
        break;
      case 's':
        stamps = true;
        break;
      case 'c':
        ends = LineEnds::cr;
        break;
      case 'l':
        return list_kinds();
      default:
        std::fputs(kUsage, stderr);
        return 2;
    }
  }
  if (argc - optind != 2 || parse_size(argv[optind]) == 0) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const char* path = argv[optind + 1];
  const std::string log = make_log(kind->kind, parse_size(argv[optind]), ends);
  if (!write_file(path, log)) {
    std::fprintf(stderr, "veldor_gen_log: %s: %s\n", path, std::strerror(errno));
    return 1;
  }
  const textio::LineRules rules = ends == LineEnds::cr ? textio::log_rules('\r') : textio::kDosTextRules;
  if (stamps && !print_stamps(log, rules)) {
    std::fprintf(stderr, "veldor_gen_log: standard output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
