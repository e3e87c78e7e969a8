/*
 * Checks that a reader which splits a stretch of text between the caller and a worker finds the
 * same prefixed lines, in the same order, as a plain reference rule. Each test puts a text into an
 * in-memory file, reads it through one helper that collects the lines, the last return value and
 * whether a split took place, and compares the lines with the reference's. The texts are random or
 * built so that a split cannot be made, the far half cannot be taken over whole, or a read fails
 * partway.
 */
#include "textio/split_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "harness.h"
#include "memory_file_system.h"
#include "plain_reading.h"
#include "tricky_text.h"

namespace {

constexpr textio::LineRules kLogLf = textio::log_rules('\n');
constexpr textio::LineRules kLogCr = textio::log_rules('\r');

struct Reading {
  std::vector<PlainLine> found;
  int last;  // what next() returned last: 0 or -1
  bool split;
};

// The lines of "LOG" from `begin_at` to its end, read in two halves by
// `worker` where the stretch is `shortest` bytes long or more.
Reading read_split(MemoryFileSystem& files, const textio::LineRules& rules, std::int64_t begin_at,
                   std::int64_t shortest, platform::Worker* worker, std::size_t limit = 22) {
  textio::TextIo io(files);
  textio::TextStream* stream = io.open_for_reading("LOG");
  // The set holds bare pointers into the strings of kTrickyPrefixes and kTrickyOpening, so those
  // must outlive the reader.
  textio::PrefixSet set{};
  for (const std::string& p : kTrickyPrefixes) set.prefixes[set.count++] = p.c_str();
  set.text_opening = kTrickyOpening.c_str();
  Reading reading;
  {
    // The inner block destroys the reader before the stream it was given is closed below.
    textio::SplitLineReader reader(stream, set, limit, rules, begin_at, stream->length(), worker, shortest);
    textio::PrefixedLine line;
    while ((reading.last = reader.next(line)) > 0) {
      // The text is copied because `line` is filled anew by each call of next().
      reading.found.push_back({line.prefix, line.start, line.end, std::string(line.rest, line.rest_size)});
    }
    textio::PrefixedLine after;
    EXPECT_EQ(reader.next(after), reading.last) << "the end stays the end";
    reading.split = reader.split();
  }
  stream->close();
  return reading;
}

std::vector<PlainLine> plain(const std::string& text, const textio::LineRules& rules, std::size_t begin_at = 0,
                             std::size_t limit = 22) {
  // The reference gets the same prefixes, opening and limit as read_split(), so a difference can
  // only come from the way of reading.
  return plain_prefixed_lines(text, kTrickyPrefixes, kTrickyOpening, limit, rules, begin_at);
}

// A disk whose reads by position may all fail, as a port's that cannot
// read so.
class Disk : public MemoryFileSystem {
 public:
  bool reads_at = true;
  long read_at(int handle, std::int64_t offset, char* buffer, std::size_t size) override {
    return reads_at ? MemoryFileSystem::read_at(handle, offset, buffer, size) : -1;
  }
};

TEST(SplitLines, AgreeWithThePlainRuleOnTrickyText) {
  // Halves that meet anywhere (a stretch of any length is split), reads of
  // the whole buffer and short ones, rests of several lengths, a log's
  // rules of either line end, from the text's start and from a line start.
  std::mt19937 random(20261221);
  // Counts split readings, so that the test cannot pass by reading everything on one thread: 300
  // rounds, 2 rules and 3 read sizes make 1800 readings, of which over 1000 must split.
  int splits = 0;
  for (int round = 0; round < 300; ++round) {
    const std::string text = tricky_text(random);
    const std::size_t limit = round % 3 == 0 ? 22 : random() % 32;
    // Ranges from 1 to the text's size plus 1; the largest value is longer than any stretch of the
    // text, so unsplit readings are met too. The inner + 1 also keeps the modulus from being zero
    // for an empty text.
    const std::int64_t shortest = 1 + static_cast<std::int64_t>(random() % (text.size() + 1));
    for (const textio::LineRules& rules : {kLogLf, kLogCr}) {
      const std::size_t begin_at = round % 2 ? some_line_start(text, rules, random) : 0;
      for (const std::size_t chunk : {textio::kStreamBufferSize, std::size_t{7}, std::size_t{100}}) {
        MemoryFileSystem files;
        files.add_file("LOG", text);
        files.limit_reads("LOG", chunk);
        InlineWorker worker;
        const Reading reading =
            read_split(files, rules, static_cast<std::int64_t>(begin_at), shortest, &worker, limit);
        ASSERT_EQ(reading.found, plain(text, rules, begin_at, limit))
            << "round " << round << ", reads of " << chunk << ", rest " << limit << ", line end "
            << int{rules.line_end} << ", from " << begin_at << ", split " << reading.split;
        ASSERT_EQ(reading.last, 0);
        splits += reading.split ? 1 : 0;
      }
    }
  }
  EXPECT_GT(splits, 1000) << "most readings were split";
}

TEST(SplitLines, ReadOnOneThreadWhereASplitCannotServe) {
  const std::string& login = kTrickyPrefixes[0];
  const std::string text = login + "A\n" + std::string(5000, 'x') + "\n" + login + "B\n" + login + "C\x1A\n" + login + "D\n";
  // The second login stands inside the line of x's, so after the middle there is no line end at
  // which a far half could begin.
  const std::string unended = login + "A\n" + std::string(5000, 'x') + login + "B";
  struct Case {
    const char* name;
    std::string text;
    textio::LineRules rules;
    std::int64_t shortest;
    bool worker;
  };
  // Each case takes away one condition for a split and leaves the others met, so a failure points
  // at that condition.
  const Case cases[] = {
      {"0x1A may end the text in the near half", text, textio::kDosTextRules, 1, true},
      {"a stretch shorter than the shortest split", text, kLogLf, static_cast<std::int64_t>(text.size()) + 1, true},
      {"no worker", text, kLogLf, 1, false},
      {"no line end after the middle", unended, kLogLf, 1, true},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    files.add_file("LOG", c.text);
    InlineWorker worker;
    const Reading reading = read_split(files, c.rules, 0, c.shortest, c.worker ? &worker : nullptr);
    EXPECT_FALSE(reading.split) << c.name;
    EXPECT_EQ(worker.started, 0) << c.name;
    EXPECT_EQ(reading.found, plain(c.text, c.rules)) << c.name;
    EXPECT_EQ(reading.last, 0) << c.name;
  }
}

TEST(SplitLines, FarHalfThatTheWorkerCannotTakeWholeIsReadByTheCaller) {
  // More lines than the far half's table, the worker's reads failing, and
  // a worker that starts nothing: the same lines in the same order.
  std::string text;
  // Every other line has a prefix, so about one and a half times kFarLines of them lie past the
  // middle, more than the table holds.
  for (int k = 0; k < 3 * textio::kFarLines; ++k) text += kTrickyPrefixes[k % 3] + std::to_string(k) + "\r\nchat\r\n";
  struct Case {
    const char* name;
    bool reads_at;
    bool starts;
  };
  for (const Case c : {Case{"a full table", true, true}, Case{"far reads failing", false, true},
                       Case{"no thread started", true, false}}) {
    Disk files;
    files.reads_at = c.reads_at;
    files.add_file("LOG", text);
    InlineWorker inline_worker;
    platform::NoWorker no_worker;
    // The cast gives both branches of the conditional a common type; pointers to two different
    // worker classes have none.
    const Reading reading =
        read_split(files, kLogLf, 0, 1, c.starts ? static_cast<platform::Worker*>(&inline_worker) : &no_worker);
    // A reading counts as split once the worker has started, even if its table fills up or its
    // reads fail and the caller has to read the rest.
    EXPECT_EQ(reading.split, c.starts) << c.name;
    EXPECT_EQ(reading.found, plain(text, kLogLf)) << c.name;
    EXPECT_EQ(reading.last, 0) << c.name;
  }
}

TEST(SplitLines, ReadFailureInEitherHalfEndsTheReadingAfterTheLinesBeforeIt) {
  std::mt19937 random(21);
  for (int round = 0; round < 100; ++round) {
    const std::string text = tricky_text(random, 6000);
    // An empty text has no byte to fail at, and its size would be a zero modulus below.
    if (text.empty()) continue;
    const std::size_t fail_at = random() % text.size();
    MemoryFileSystem files;
    files.add_file("LOG", text);
    files.limit_reads("LOG", 1 + random() % 500);
    files.fail_read_at("LOG", fail_at);
    InlineWorker worker;
    const Reading reading = read_split(files, kLogLf, 0, 1, &worker);
    // The reference sees only the bytes before the failure. The reader may give fewer lines than
    // that, for instance when the cut falls inside a line, but those it gives must be the first
    // ones, unchanged and in order.
    const std::vector<PlainLine> before = plain(text.substr(0, fail_at), kLogLf);
    EXPECT_EQ(reading.last, -1) << round;
    // Must stop the test here: with more lines found than expected, the iterator below would run
    // past the end of `before`.
    ASSERT_LE(reading.found.size(), before.size()) << round;
    EXPECT_EQ(reading.found,
              std::vector<PlainLine>(before.begin(), before.begin() + static_cast<long>(reading.found.size())))
        << round;
  }
}

}  // namespace
