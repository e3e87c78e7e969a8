// The split reading with a real second thread over a real file: the far
// half read by position while the caller's stream reads the near half.
#include "platform/posix/posix_worker.h"

#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/posix/console_output.h"
#include "platform/posix/posix_file_system.h"
#include "plain_reading.h"
#include "scratch_dir.h"
#include "textio/split_lines.h"
#include "tricky_text.h"

namespace {

// Whether the process may run on two processors or more: with one, the
// worker starts no thread.
bool two_processors() {
  cpu_set_t allowed;
  return sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) >= 2;
}

TEST(PosixWorker, TaskRunsBesideTheCallerAndItsResultIsSeenAfterWait) {
  if (!two_processors()) GTEST_SKIP() << "one processor";
  platform::posix::PosixWorker worker;
  int result = 0;
  ASSERT_EQ(worker.start([](void* context) { *static_cast<int*>(context) = 42; }, &result), 0);
  worker.wait();
  EXPECT_EQ(result, 42);
}

TEST(PosixWorker, LongLogSplitAcrossTwoThreadsGivesThePlainLines) {
  // Some megabytes of tricky text with each line end, several times over,
  // so that the halves meet in many places.
  std::mt19937 random(2026);
  ScratchDir scratch(testing::TempDir());
  const std::string path = (scratch.path / "LOG").string();
  platform::posix::ConsoleOutput console(STDOUT_FILENO);
  platform::posix::PosixFileSystem files(console);
  platform::posix::PosixWorker worker;
  textio::PrefixSet set{};
  for (const std::string& p : kTrickyPrefixes) set.prefixes[set.count++] = p.c_str();
  set.text_opening = kTrickyOpening.c_str();
  for (int round = 0; round < 6; ++round) {
    std::string text;
    while (text.size() < textio::kShortestSplit + 300000) text += tricky_text(random, 20000);
    ASSERT_TRUE(write_file(path, text));
    const textio::LineRules rules = textio::log_rules(round % 2 ? '\r' : '\n');
    textio::TextIo io(files, &worker);
    textio::TextStream* stream = io.open_for_reading(path.c_str());
    ASSERT_NE(stream, nullptr);
    std::vector<PlainLine> found;
    bool split = false;
    {
      textio::SplitLineReader reader(stream, set, 22, rules, 0, stream->length(), io.worker());
      textio::PrefixedLine line;
      int got;
      while ((got = reader.next(line)) > 0) found.push_back({line.prefix, line.start, line.end, std::string(line.rest, line.rest_size)});
      EXPECT_EQ(got, 0);
      split = reader.split();
    }
    stream->close();
    EXPECT_EQ(found, plain_prefixed_lines(text, kTrickyPrefixes, kTrickyOpening, 22, rules)) << round;
    EXPECT_EQ(split, two_processors()) << round;
  }
}

}  // namespace
