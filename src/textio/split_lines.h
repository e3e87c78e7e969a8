// The prefixed lines of a long stretch of a text, read in two halves at
// once: the near half by the caller's stream, the far half by a worker
// beside it (platform/worker.h) through a second stream over the same
// file (TextStream::read_beside).  The lines come in the text's order, the
// same lines that one PrefixedLineReader over the whole stretch gives:
// the halves meet right after a line end, where that reading too stands
// at a line start with nothing of the line before it still open.
//
// The stretch is read on one thread, as PrefixedLineReader reads it, where
// it is shorter than `shortest`, where no worker can be started, while
// another split reading is under way, where no line ends within
// kMeetingReach bytes after its middle, and under rules by which 0x1A ends
// the text (the near half could end it before the far one begins).  Where
// the far half's reading fails, the caller's stream reads the far half
// itself; where the far half holds kFarLines prefixed lines or more, the
// caller's stream reads on after the last one kept.
#ifndef VELDOR_TEXTIO_SPLIT_LINES_H_
#define VELDOR_TEXTIO_SPLIT_LINES_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/worker.h"
#include "textio/line_rules.h"
#include "textio/prefixed_lines.h"
#include "textio/text_stream.h"

namespace textio {

// A stretch this long is split: the far half's search then saves far more
// than the start of a thread costs.
inline constexpr std::int64_t kShortestSplit = std::int64_t{1} << 20;
inline constexpr std::size_t kMeetingReach = 64 * 1024;
inline constexpr int kFarLines = 256;

class SplitLineReader {
 public:
  // Reads `stream`'s text from `begin_at` (0, or a line start, as
  // PrefixedLineReader takes it) up to file offset `end`, which the
  // stream's reading limit is set to (end_text_at_offset).  `worker` may
  // be nullptr: one thread reads.
  SplitLineReader(TextStream* stream, const PrefixSet& set, std::size_t rest_limit, const LineRules& rules,
                  std::int64_t begin_at, std::int64_t end, platform::Worker* worker,
                  std::int64_t shortest = kShortestSplit);
  // Waits for the worker, where it still reads.
  ~SplitLineReader();
  SplitLineReader(const SplitLineReader&) = delete;
  SplitLineReader& operator=(const SplitLineReader&) = delete;

  // As PrefixedLineReader::next: 1 with `line` filled, 0 when the stretch
  // has ended, -1 when a read of the caller's stream failed (its
  // stream_error is set).
  int next(PrefixedLine& line);

  // Whether the far half was read beside the near one.
  bool split() const { return far_ != nullptr; }

 private:
  enum class Phase { near, far, rest, ended };

  // What the worker reads, and what it found: on cache lines of its own,
  // since its stream's counts change with every block it takes.  The unit
  // has one, as TextIo has its streams, and not on the stack, where each
  // reading's frame would touch all of its pages: one split reading at a
  // time (another reads on one thread).
  struct alignas(64) Far {
    TextStream stream;
    PrefixSet set;
    std::size_t rest_limit;
    LineRules rules;
    std::int64_t from;  // where the far half begins: a line start
    std::int64_t end;
    PrefixedLine lines[kFarLines];
    int count = 0;
    std::int64_t reached = -1;  // where its lines stop; -1 when a read failed
    bool held = false;          // a reading holds it
  };

  static void read_far(void* far);
  std::int64_t meeting_point(std::int64_t begin_at);
  void finish_far();
  void read_rest_from(std::int64_t from);

  TextStream* stream_;
  PrefixSet set_;
  std::size_t rest_limit_;
  LineRules rules_;
  std::int64_t end_;
  platform::Worker* worker_;
  Far* far_ = nullptr;  // the unit's one far half, where the worker reads it;
                        // it is at work until the near half has ended
  Phase phase_ = Phase::near;
  int taken_ = 0;  // the far lines handed on
  std::optional<PrefixedLineReader> reader_;

  static Far far_half_;
};

}  // namespace textio

#endif  // VELDOR_TEXTIO_SPLIT_LINES_H_
