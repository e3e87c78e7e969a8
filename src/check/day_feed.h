// A log's host lines on their way into the chain of the stretch: from
// where they count, and what the chain learns of the log on the way.
#ifndef VELDOR_CHECK_DAY_FEED_H_
#define VELDOR_CHECK_DAY_FEED_H_

#include <cstddef>
#include <cstdint>

#include "check/chain.h"
#include "check/host_lines.h"
#include "check/kept_line.h"

namespace check {

// Hands one of the host's lines, from the log of `date`, to the chain.
void feed_line(Chain& chain, const platform::Date& date, const HostLine& line);

// From where a log's lines count for a chain: from byte `place` on, and
// from a line equal to the record on (a *a set back by hand) where that
// comes first.  With place 0, every line; with kFromTheRecord, from the
// first line equal to the record.  Where `by_time`, from the first line
// whose time does not sort before `not_before` on instead (the log of
// today, named by a clock that stands before the last run's place: its
// earlier lines were checked by the runs before).
struct FromLine {
  std::int64_t place = 0;
  bool open = false;
  bool by_time = false;
  Stamp not_before;
  bool counts(const HostLine& line, const Stamp& record) {
    if (by_time ? compare(line.stamp, not_before) >= 0 : line.start >= place || line.stamp == record) open = true;
    return open;
  }
};

// A FromLine's place that no line reaches: from a line equal to the
// record on.
inline constexpr std::int64_t kFromTheRecord = INT64_MAX;

// One log's lines on their way into the chain and, where there is one,
// a second reading of the stretch from the record on.
struct DayFeed {
  Chain& chain;
  Chain* from_record;
  platform::Date date;
  Stamp before;  // the logout that the chain expected as the log began
  FromLine chain_from;
  FromLine record_from;
  bool later_seen = false;  // a time of the chain's lines sorts after `before`
  std::size_t unfed = 0;    // the lines before the first that the chain took
};

// `from_expected`: the chain takes the log's lines from the first whose
// time does not sort before the logout it expects as the log begins; so
// does the second reading, from the logout it expects.
inline DayFeed day_feed(Chain& chain, Chain* from_record, const platform::Date& date, std::int64_t chain_from,
                        std::int64_t record_from, bool from_expected = false) {
  FromLine chain_lines;
  chain_lines.place = chain_from;
  chain_lines.by_time = from_expected;
  if (from_expected) chain_lines.not_before = chain.expected();
  FromLine record_lines;
  record_lines.place = record_from;
  record_lines.by_time = from_expected && from_record != nullptr;
  if (record_lines.by_time) record_lines.not_before = from_record->expected();
  return DayFeed{chain, from_record, date, chain.expected(), chain_lines, record_lines};
}

// Feeds `lines` (HostLine or KeptLine) from `first` up to `last`, the
// next of the log's, on.
template <class Lines>
void feed(DayFeed& day, const Stamp& record, const Lines& lines, std::size_t first, std::size_t last) {
  for (std::size_t n = first; n < last; ++n) {
    const HostLine& line = host_line(lines[n]);
    if (day.chain_from.counts(line, record)) {
      if (compare(line.stamp, day.before) > 0) day.later_seen = true;
      feed_line(day.chain, day.date, line);
    } else {
      ++day.unfed;
    }
    if (day.from_record != nullptr && day.record_from.counts(line, record)) {
      feed_line(*day.from_record, day.date, line);
    }
  }
}

// Feeds `lines`, the next of the log's, on.
template <class Lines>
void feed(DayFeed& day, const Stamp& record, const Lines& lines) {
  feed(day, record, lines, 0, lines.size());
}

}  // namespace check

#endif  // VELDOR_CHECK_DAY_FEED_H_
