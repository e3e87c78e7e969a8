/*
 * Reads the prefixed lines of one stretch of a stream, in file order, with two PrefixedLineReaders
 * where the stretch can be split at a line start. The caller's thread reads the near half as
 * next() is called, while a worker fills a static table with the far half's lines. That table
 * serves one reader at a time, and the caller leaves it alone from the worker's start until wait()
 * returns.
 */
#include "textio/split_lines.h"

#include <cstring>

namespace textio {

// Its buffers' pages are touched only where a reading splits.
SplitLineReader::Far SplitLineReader::far_half_;

SplitLineReader::SplitLineReader(TextStream* stream, const PrefixSet& set, std::size_t rest_limit,
                                 const LineRules& rules, std::int64_t begin_at, std::int64_t end,
                                 platform::Worker* worker, std::int64_t shortest)
    : stream_(stream), set_(set), rest_limit_(rest_limit), rules_(rules), end_(end), worker_(worker) {
  // A 0x1A in the near half would end the text before the far half, so rules that stop at one rule
  // out a split.
  const bool long_enough = worker != nullptr && !rules.end_at_0x1A && shortest > 0 && end - begin_at >= shortest &&
                           !far_half_.held;
  const std::int64_t meet = long_enough ? meeting_point(begin_at) : -1;
  if (meet > 0) {
    Far& far = far_half_;
    far.held = true;
    far.set = set;
    far.rest_limit = rest_limit;
    far.rules = rules;
    far.from = meet;
    far.end = end;
    far.count = 0;
    far.reached = -1;
    far.stream.read_beside(*stream);
    if (worker->start(read_far, &far) == 0) {
      far_ = &far;
    } else {
      far.held = false;
    }
  }
  // Without a split the near reading covers the whole stretch, and far_ stays null.
  stream->end_text_at_offset(far_ != nullptr ? meet : end);
  reader_.emplace(stream, set, rest_limit, rules, begin_at);
}

SplitLineReader::~SplitLineReader() {
  if (far_ != nullptr) {
    // Past the near phase finish_far() has already waited; before that the worker may still be
    // writing to the table.
    if (phase_ == Phase::near) worker_->wait();
    far_->held = false;
  }
  stream_->end_text_at_offset(end_);
}

// The file offset right after the first line end at or after the
// stretch's middle, or -1 where none stands within kMeetingReach bytes
// before its end.
std::int64_t SplitLineReader::meeting_point(std::int64_t begin_at) {
  char bytes[4096];
  const std::int64_t middle = begin_at + (end_ - begin_at) / 2;
  for (std::int64_t at = middle; at < end_ && at - middle < static_cast<std::int64_t>(kMeetingReach);) {
    const std::int64_t left = end_ - at;
    const std::size_t size = left < static_cast<std::int64_t>(sizeof bytes) ? static_cast<std::size_t>(left) : sizeof bytes;
    if (stream_->read_at(at, bytes, size) != 0) return -1;
    const void* found = std::memchr(bytes, rules_.line_end, size);
    if (found != nullptr) {
      // One past the line end, so both halves meet at a line start and no line is cut: for a
      // stretch 0 to 1000 with a line end at 519, they meet at 520.
      const std::int64_t meet = at + (static_cast<const char*>(found) - bytes) + 1;
      return meet < end_ ? meet : -1;
    }
    at += static_cast<std::int64_t>(size);
  }
  return -1;
}

void SplitLineReader::read_far(void* context) {
  Far& far = *static_cast<Far*>(context);
  PrefixedLineReader reader(&far.stream, far.set, far.rest_limit, far.rules, far.from);
  far.stream.end_text_at_offset(far.end);
  // Stays 1 when the table fills, which tells a full table from the end of the text.
  int got = 1;
  while (far.count < kFarLines && (got = reader.next(far.lines[far.count])) > 0) ++far.count;
  if (got < 0) {
    far.reached = -1;
  } else if (got == 0) {
    far.reached = far.end;
  } else {
    far.reached = far.lines[far.count - 1].end;  // the table is full: the rest is the caller's
  }
  far.stream.close();
}

// The near half has ended: the far half's lines come next, or where the
// worker could not read it, the caller's own reading of it.
void SplitLineReader::finish_far() {
  worker_->wait();
  if (far_->reached < 0) {
    // The table's lines are dropped, none having been given out yet, so none comes twice.
    read_rest_from(far_->from);
  } else {
    phase_ = Phase::far;
  }
}

void SplitLineReader::read_rest_from(std::int64_t from) {
  stream_->end_text_at_offset(end_);
  reader_.emplace(stream_, set_, rest_limit_, rules_, from);
  phase_ = Phase::rest;
}

int SplitLineReader::next(PrefixedLine& line) {
  for (;;) {
    switch (phase_) {
      case Phase::near: {
        const int got = reader_->next(line);
        if (got != 0 || far_ == nullptr) return got;
        finish_far();
        break;
      }
      case Phase::far:
        if (taken_ < far_->count) {
          line = far_->lines[taken_++];
          return 1;
        }
        // A full table stopped short of the end; its last line's end is a line start, as a new
        // reader needs.
        if (far_->reached < end_) {
          read_rest_from(far_->reached);
        } else {
          phase_ = Phase::ended;
        }
        break;
      case Phase::rest:
        return reader_->next(line);
      case Phase::ended:
        return 0;
    }
  }
}

}  // namespace textio
