// The check of a stretch, the logs a run reads from where the last run
// stopped up to today, in three steps over values:
//   the plan (stretch_plan.h): from VELDOR.DEF's place where it still
//     serves (place_check.h), else from the log where a look back finds the
//     record (look_back.h);
//   the judgement (stretch_judge.h): each planned log read once, as far as
//     it reached at its open (log_end.h), its host lines through the chain;
//     a missing or untrusted log passed over, with a note (passed_over.h),
//     an older year's log not fed;
//   the close (stretch_close.h): the verdict told, the place for the next
//     run.
#ifndef VELDOR_CHECK_STRETCH_H_
#define VELDOR_CHECK_STRETCH_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "check/chain.h"
#include "check/failure.h"
#include "check/host_lines.h"
#include "check/login_context.h"
#include "check/passed_over.h"
#include "check/settings.h"
#include "check/stretch_failure.h"
#include "check/stretch_limits.h"
#include "check/stretch_plan.h"

namespace check {

// What the check of a stretch found, for the report and the update.
struct StretchCheck {
  Verdict verdict = Verdict::doubtful;
  Link shown;  // the link the verdict comes from; not set when none came
  long shown_line = 0;  // its line in its log, where a note or the history tells it; 0: not told
  LoginBytes shown_around;  // the bytes around its line, where the notes show them; not set: none shown
  int warnings = 0;
  int doubtful = 0;
  Closing closing;  // the stretch's last logout and the place after it
  // The clock stood more than kDaysBack days before the last run's place:
  // no log was read (clock_check.h).
  bool clock_behind = false;
};

// One log of the stretch as a walk read it, for a watch that reads on.
struct LogRead {
  platform::Date date;
  std::int64_t end = 0;  // how far the reading went
  bool fed = false;      // the chain took some of its lines
  // Of today's log and the day before's, which a watch follows: its host
  // lines up there, from its start (at most kKeptHostLines), of which the
  // chain took those after the first `unfed`, and the chain ahead of them.
  std::vector<HostLine> lines;
  std::size_t unfed = 0;
  std::optional<Chain> before;
  // The chain once it had taken them, where it holds more warning and
  // doubtful links than it did after any log before.
  std::optional<Chain> after;
};

// The walk of a watch over the stretch that ends `today`, a log at a time,
// so that the watch tells each log's links before the next is read: the
// same plan and judgement as a run's, each log read as far as it reached
// at its open, up to its last line end (the newest may still be written;
// the watch reads its last line once it ends).
class WatchWalk {
 public:
  WatchWalk(Services& services, const Settings& settings, const platform::Date& today);
  WatchWalk(const WatchWalk&) = delete;
  WatchWalk& operator=(const WatchWalk&) = delete;
  ~WatchWalk();

  // Plans the stretch; the look back may read it all on the way.
  Result plan();
  // Whether every planned log is read.
  bool done() const;
  // Reads the next planned log.
  Result read_next();
  // The logs read since the last call, in the order read (a log passed
  // over gives none).
  std::vector<LogRead> take_reads();
  // The day whose log the stretch begins with (once planned).
  platform::Date start() const;
  // Once every log is read: the chain, unfinished, and whether it is the
  // look back's second reading, from the record on, which warned where the
  // reading of all its lines did not; notes the logs passed over after
  // the first few.
  Chain finish(Services& services, bool& from_record);
  // Where plan or read_next failed (a log could not be opened or read):
  // shows the failure with the screen's message, and returns its result.
  Result show_failure(Services& services) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Checks the stretch that ends `today`, and says on standard error why
// each warning or doubtful mark was given.  Fails with the screen's message
// when no log of the stretch could be read at all (Result::open_failed, naming
// today's log) or a log could not be opened or read (Result::open_failed,
// Result::read_failed).
Result check_stretch(Services& services, const Settings& settings, const platform::Date& today, StretchCheck& check);

// Checks the stretch that `plan` gives, as check_stretch does once it has
// planned it: reads its logs, judges them, tells the verdict, and settles
// the place for the next run.
Result check_plan(Services& services, const Settings& settings, const platform::Date& today, const StretchPlan& plan,
                  StretchCheck& check);

}  // namespace check

#endif  // VELDOR_CHECK_STRETCH_H_
