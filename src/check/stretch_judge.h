// The judgement of a planned stretch: its logs' host lines, in date
// order, through the chain (and, where the plan says so, its second
// reading from the record on), each log read once or taken from what the
// look back kept of it; an older year's log is not fed.  Gives the chain,
// unfinished, and which reading it is.
#ifndef VELDOR_CHECK_STRETCH_JUDGE_H_
#define VELDOR_CHECK_STRETCH_JUDGE_H_

#include <cstddef>

#include "check/chain.h"
#include "check/failure.h"
#include "check/stretch_plan.h"
#include "check/stretch_walk.h"

namespace check {

// What the judgement of a stretch found: its chain, unfinished.
struct Judgement {
  Result result = Result::ok;
  Chain chain;
  // The chain is the second reading's, which warned where the reading of
  // all the lines did not.
  bool from_record = false;
};

// Reads the logs of `plan` into `chains`, and judges them: the steps
// below in turn.
Judgement judge_stretch(Walk& walk, const StretchPlan& plan, Chains chains);

// The chains as the judgement of `plan` begins with them.
Chains begin_judgement(const StretchPlan& plan, Chains chains);
// Reads log `n` of `plan` into `chains`.
Result judge_log(Walk& walk, const StretchPlan& plan, std::size_t n, Chains& chains);
// The judgement once every log is read: the second reading's chain where
// it warned and the first did not.
Judgement end_judgement(const StretchPlan& plan, const Chains& chains);

// Whether the line of a link shown is told: in the notes of a verdict
// other than OK, and in the history.
bool line_wanted(const Settings& settings, Verdict verdict);

// The line, counted from 1, of the link at `where` in its log (0 when it
// cannot be told), and, where `around` (a verdict other than OK shows
// them: a warning), the bytes around it.
LineOfLink line_of_link(Walk& walk, const Where& where, bool around);

}  // namespace check

#endif  // VELDOR_CHECK_STRETCH_JUDGE_H_
