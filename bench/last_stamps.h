// What the two passes of a run should take from a log, found by the plain
// reading (tests/support/plain_reading): each line read in turn by the
// rules, and each that begins with a prefix gives that prefix's time: the
// bytes after it, at most 22, up to the line's end or a zero byte.  The
// logins and logouts, in order, make the day's chain (check/chain.h), whose
// shown host time the report must show; the last logout is what the run
// records.  The benchmark checks a run against it, so that a fast scan that
// finds the wrong line does not pass.
#ifndef VELDOR_BENCH_LAST_STAMPS_H_
#define VELDOR_BENCH_LAST_STAMPS_H_

#include <string>
#include <string_view>

#include "textio/line_rules.h"

struct LastStamps {
  bool has_previous_logout = false;  // a line begins with "前回LOG OUT "
  std::string previous_logout;       // the last such line's
  std::string shown_host;            // the one the report shows
  bool has_logout = false;  // a line begins with "        LOG OUT －－－ "
  std::string logout;
};

// The stamps of `log`, without their line ends, for a run whose
// VELDOR.DEF records `record`.
LastStamps last_stamps(std::string_view log, const char* record,
                       const textio::LineRules& rules = textio::kDosTextRules);

#endif  // VELDOR_BENCH_LAST_STAMPS_H_
