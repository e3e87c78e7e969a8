// The record in VELDOR.DEF against the real kernel, with the built program
// run as a user runs it: under a file size limit, on a full disk, with a
// screen that takes nothing, two runs at once, and devices, FIFOs and
// folders where its files should be.  A run that fails must leave the file
// byte for byte as it was, and the next run must be able to use it.  Every
// run has a deadline: a run that hangs is killed and fails its test.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "child_process.h"
#include "day_stamp.h"
#include "place_line.h"
#include "scratch_dir.h"
#include "screen_texts.h"
#include "sjis.h"

namespace {

namespace fs = std::filesystem;
using child::milliseconds;
using screen::Verdict;

const std::string kStampA = "96/03/04 23:10:00";
const std::string kStampB = "96/03/05 21:00:00";
const std::string kStampC = "96/03/05 23:30:00";
// One session: the host's previous logout A at login, the logout B.
const std::string kDay = screen::kPrevious + kStampA + "\r\n" + screen::kLogout + kStampB + "\r\n";
// A second session of the same day, after the first.
const std::string kSecondSession = screen::kPrevious + kStampB + "\r\n" + screen::kLogout + kStampC + "\r\n";
// The prompt alone: the pause waits for its key right after it.
const std::string kPrompt = screen::kKeyPause.substr(0, screen::kKeyPause.size() - 2);

std::string settings(const std::string& recorded_line, const std::string& tail = "*z\r\n") {
  return "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n" + recorded_line + tail;
}

// VELDOR.DEF after an update, made of the `*p` lines that the update
// wrote: they name the scratch folder and the day.
using Recorded = std::function<std::string(const std::string& place)>;
// A file that stays as it stood, whatever the place.
Recorded unchanged(const std::string& bytes) {
  return [bytes](const std::string&) { return bytes; };
}

// A record of A, and what a run of the one-session day leaves of it.
const std::string kRecordedA = settings(kStampA + "\r\n");
std::string recorded_b(const std::string& place) {
  return settings(kStampB + "\r\n", "*b\r\n" + kStampA + "\r\n" + place + "*z\r\n");
}
// The file that the first run, `*a` empty, leaves.
const std::string kFirstRunBefore = settings("\r\n");
std::string first_run_after(const std::string& place) {
  return settings(kStampB + "\r\n", "*b\r\n\r\n" + place + "*z\r\n");
}

std::string report_screen(const std::string& host, const std::string& recorded, Verdict verdict) {
  return screen::kBanner + screen::report(host, recorded, verdict) + screen::kKeyPause;
}
// The report, then the update's failure: what a run shows that recorded nothing.
std::string unrecorded_screen(const std::string& host, const std::string& recorded, Verdict verdict) {
  return report_screen(host, recorded, verdict) + screen::kSettingsUpdateFailed + screen::kKeyPause;
}

std::string update_failure(const std::string& reason) {
  return "veldor: VELDOR.DEF: " + reason + "; VELDOR.DEF left as it was\n";
}

// Why a first run of the one-session day, on the day `day` from today,
// gives the doubtful mark.
std::string first_run_note(int day) {
  return "veldor: LOG/NF" + day_stamp(day) + ".LOG:1: note: no logout recorded yet; the login line reports " + kStampA + "\n";
}

// FNV-1a of the file's bytes, to name a file's state in a message.
std::string digest(const std::string& bytes) {
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3u;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%016llx (%zu bytes)", static_cast<unsigned long long>(hash), bytes.size());
  return text;
}

#define EXPECT_SAME_FILE(path, expected) \
  EXPECT_EQ(digest(read_file(path)), digest(expected)) << read_file(path)

// The rows of each table below are named by their `name`.
template <typename Case>
concept NamedCase = requires(const Case& c) { std::string(c.name); };
template <NamedCase Case>
std::ostream& operator<<(std::ostream& os, const Case& c) {
  return os << c.name;
}
struct NameOfCase {
  template <NamedCase Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

constexpr milliseconds kDeadline{20000};
// For runs that must end at once: a hang fails within this deadline,
// long enough for a run on a machine busy with other work.
constexpr milliseconds kShortDeadline{10000};

// A scratch folder with a VELDOR.DEF and a log, and runs of the program in it.
struct Folder {
  explicit Folder(const std::string& settings_bytes, const std::string& log = kDay, fs::path at = {})
      : scratch(testing::TempDir()), path(at.empty() ? scratch.path : at), made_day(day_stamp()) {
    write_settings(settings_bytes);
    write_log(log);
  }

  fs::path def() const { return path / "VELDOR.DEF"; }
  // The log's name as *d, *h and *w compose it, for the day `day` from today.
  static std::string log_name(int day) { return "LOG/NF" + day_stamp(day) + ".LOG"; }
  void write_settings(const std::string& bytes) const { EXPECT_TRUE(write_file(def(), bytes)); }
  // Under today's name and tomorrow's, so that midnight cannot come
  // between writing the log and a run that reads it.
  void write_log(const std::string& bytes) const {
    for (const int day : {0, 1}) EXPECT_TRUE(write_file(path / log_name(day), bytes));
  }
  void append_log(const std::string& bytes) const { write_log(read_file(path / log_name(0)) + bytes); }

  // The `*p` lines of a run on the day `day` from today that recorded the
  // last logout line of that day's log: the logs here end with it.  The
  // run names the log from its working folder, symbolic links resolved.
  std::string place(int day = 0) const {
    const std::string log = read_file(path / log_name(day));
    return place_line(date_stamp(day), log.size(), log, fs::canonical(path).string() + "/" + log_name(day));
  }

  // What a run leaves or says on its day: of_day(0), today's, or, where
  // midnight has come since the folder was made and `actual` is that,
  // of_day(-1).
  std::string of_run_day(const std::string& actual, const std::function<std::string(int)>& of_day) const {
    if (day_stamp() != made_day && actual == of_day(-1)) return of_day(-1);
    return of_day(0);
  }
  // VELDOR.DEF as `after` makes it of the `*p` lines of the run's day.
  std::string after_update(const Recorded& after) const {
    return of_run_day(read_file(def()), [&](int day) { return after(place(day)); });
  }

  // A run on a terminal, as a person starts it, so that the report waits
  // at its pause (into a pipe it would not); in a locale that names
  // Shift-JIS, installed or not, the screen's bytes go out as they are.
  child::Launch launch() const {
    child::Launch launch;
    launch.program = VELDOR_EXE;
    launch.dir = path;
    launch.output = child::Output::terminal;
    launch.env = {"LC_ALL=ja_JP.SJIS", "HOME=" + scratch.path.string(),
                  "XDG_CONFIG_HOME=" + (scratch.path / ".config").string()};
    return launch;
  }
  child::Outcome run(const child::Launch& launch, milliseconds deadline = kDeadline) const {
    const child::Outcome outcome = child::run(launch, deadline);
    EXPECT_FALSE(outcome.timed_out) << "killed at the deadline; so far: " << outcome.err;
    return outcome;
  }
  child::Outcome run() const { return run(launch()); }

  ScratchDir scratch;
  fs::path path;
  std::string made_day;
};

void expect_recorded(const child::Outcome& outcome, const Folder& folder, const Recorded& after) {
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_SAME_FILE(folder.def(), folder.after_update(after));
}

// A first run (`*a` empty) of the one-session day that could not record:
// the report with the doubtful mark, the note on it, the update's failure
// and its reason, the file as it was.
void expect_first_run_unrecorded(const child::Outcome& outcome, const std::string& reason, const Folder& folder,
                                 const std::string& before) {
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.out, unrecorded_screen(kStampA, "", Verdict::doubtful));
  EXPECT_EQ(outcome.err,
            folder.of_run_day(outcome.err, [&](int day) { return first_run_note(day) + update_failure(reason); }));
  EXPECT_SAME_FILE(folder.def(), before);
}

// --- A file size limit -----------------------------------------------------

// The first run grows the file.  With the limit anywhere short of the new
// size the update fails before any byte is overwritten (SIGXFSZ at its
// default: the program must ignore it itself), and the next run without
// the limit records.  At the new size itself the update fits, and the
// place it wrote up to the limit serves the run after it.
TEST(FileSizeLimit, EverySizeShortOfTheGrownFileLeavesItAsItWas) {
  Folder folder(kFirstRunBefore);
  const rlim_t old_size = kFirstRunBefore.size();
  const rlim_t new_size = first_run_after(folder.place()).size();
  ASSERT_GT(new_size, old_size);
  for (rlim_t limit = old_size - 1; limit <= new_size; ++limit) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    child::Launch limited = folder.launch();
    limited.file_size_limit = limit;
    const child::Outcome outcome = folder.run(limited);
    if (limit == new_size) {
      expect_recorded(outcome, folder, first_run_after);
      break;
    }
    expect_first_run_unrecorded(outcome, "File too large", folder, kFirstRunBefore);
    expect_recorded(folder.run(), folder, first_run_after);
    folder.write_settings(kFirstRunBefore);
  }
  const std::string recorded = read_file(folder.def());
  const child::Outcome next = folder.run();
  EXPECT_EQ(next.status, 0);
  EXPECT_EQ(next.err, "veldor: note: no session since the last run\n"
                      "veldor: note: no logout line; VELDOR.DEF left as it was\n");
  EXPECT_SAME_FILE(folder.def(), recorded);
}

// A file that the update does not grow, under a limit below its size:
// the write in place is cut short at the limit, and what it overwrote is
// put back.  Past the new lines' end the limit does not matter.
TEST(FileSizeLimit, AnOverwriteCutShortIsPutBack) {
  Folder folder(kRecordedA);
  const std::string head = settings("", "");
  const auto tail = [](const std::string& place) {
    return kStampB + "\r\n*b\r\n" + kStampA + "\r\n" + place + "*z\r\n";
  };
  const std::size_t tail_size = tail(folder.place()).size();
  // An older tail longer than the new lines, so that they end within it.
  const std::string before = head + kStampA + "\r\n*b\r\n96/03/03 23:10:00\r\n*z\r\nan older tail " +
                             std::string(tail_size, '.') + "\r\n";
  const Recorded after = [&](const std::string& place) {
    return head + tail(place) + before.substr(head.size() + tail(place).size());
  };
  ASSERT_EQ(after(folder.place()).size(), before.size());
  folder.write_settings(before);
  for (rlim_t limit = head.size() - 1; limit <= head.size() + tail_size; ++limit) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    child::Launch limited = folder.launch();
    limited.file_size_limit = limit;
    const child::Outcome outcome = folder.run(limited);
    if (limit == head.size() + tail_size) {
      expect_recorded(outcome, folder, after);
      break;
    }
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.out, unrecorded_screen(kStampA, kStampA, Verdict::ok));
    EXPECT_EQ(outcome.err, update_failure("File too large"));
    EXPECT_SAME_FILE(folder.def(), before);
  }
}

// --- A full disk -------------------------------------------------------------

// A small tmpfs mounted for the test, unmounted at its end.  Mounting
// needs root (CAP_SYS_ADMIN); elsewhere the test is skipped.
class SmallDisk {
 public:
  SmallDisk(const fs::path& at, const char* size) : at_(at) {
    fs::create_directory(at);
    const std::string options = std::string("size=") + size + ",mode=0755";
    if (::mount("veldor-test", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
      mounted_ = true;
    } else {
      why_not_ = std::strerror(errno);
    }
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }

  // Writes `path` until the disk takes no more.  Returns whether it did
  // end full.
  static bool fill(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string block(4096, 'f');
    ssize_t wrote;
    while ((wrote = ::write(fd, block.data(), block.size())) == static_cast<ssize_t>(block.size())) {
    }
    const bool full = wrote >= 0 || errno == ENOSPC;
    ::close(fd);
    struct statvfs disk;
    return full && ::statvfs(path.parent_path().c_str(), &disk) == 0 && disk.f_bavail == 0;
  }

 private:
  fs::path at_;
  bool mounted_ = false;
  std::string why_not_;
};

// A first-run VELDOR.DEF of `size` bytes: comment lines, then the settings.
std::string first_run_settings_of_size(std::size_t size) {
  std::string comments;
  while (comments.size() + kFirstRunBefore.size() < size) {
    const std::size_t left = size - kFirstRunBefore.size() - comments.size();
    const std::size_t line = left >= 32 + 4 ? 32 : left;  // never a line too short for "; " and its end
    comments += "; " + std::string(line - 4, 'c') + "\r\n";
  }
  return comments + kFirstRunBefore;
}

struct FullDiskCase {
  const char* name;
  int past_page;  // where the grown file ends, from the end of the old file's page
  bool records;
};

class FullDisk : public testing::TestWithParam<FullDiskCase> {};

// The disk is full but for what the files already hold.  An update that
// needs a new page fails with nothing overwritten, and records once room
// is made; one that fits in the file's last page goes through.
TEST_P(FullDisk, UpdateNeedsRoomOnlyWhereTheFileGrows) {
  const FullDiskCase& c = GetParam();
  ScratchDir scratch(testing::TempDir());
  SmallDisk disk(scratch.path / "disk", "64k");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.why_not();
  Folder folder(kFirstRunBefore, kDay, scratch.path / "disk");
  const long growth = static_cast<long>(first_run_after(folder.place()).size() - kFirstRunBefore.size());
  const long page = 4096;
  const long old_size = page + c.past_page - growth;
  ASSERT_LE(old_size, page) << "the old file must fit in one page";
  const std::string before = first_run_settings_of_size(static_cast<std::size_t>(old_size));
  const Recorded after = [&](const std::string& place) {
    return before.substr(0, before.size() - kFirstRunBefore.size()) + first_run_after(place);
  };
  ASSERT_EQ(static_cast<long>(after(folder.place()).size()), page + c.past_page);
  folder.write_settings(before);
  ASSERT_TRUE(SmallDisk::fill(folder.path / "filler")) << "the disk did not fill";

  const child::Outcome outcome = folder.run();
  if (c.records) {
    expect_recorded(outcome, folder, after);
    return;
  }
  expect_first_run_unrecorded(outcome, "No space left on device", folder, before);
  fs::remove(folder.path / "filler");
  expect_recorded(folder.run(), folder, after);
}

INSTANTIATE_TEST_SUITE_P(Pages, FullDisk,
                         testing::Values(FullDiskCase{"GrowsIntoANewPage", 13, false},
                                         FullDiskCase{"GrowsWithinItsLastPage", -73, true}),
                         NameOfCase());

// --- A report that nobody saw ------------------------------------------------

struct UnseenCase {
  const char* name;
  child::Output output;
  bool ignore_sigpipe;
  int status;
  std::string err;
};

class UnseenReport : public testing::TestWithParam<UnseenCase> {};

// A warning that never reached the screen must still be there for the
// next run: the record is not moved on.
TEST_P(UnseenReport, RecordsNothing) {
  const UnseenCase& c = GetParam();
  Folder folder(kRecordedA);
  child::Launch launch = folder.launch();
  launch.output = c.output;
  launch.ignore_sigpipe = c.ignore_sigpipe;
  const child::Outcome outcome = folder.run(launch);
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.err, c.err);
  EXPECT_SAME_FILE(folder.def(), kRecordedA);
}

std::string output_failed(const char* reason) {
  return std::string("veldor: standard output: ") + reason + "; the report may not have reached the screen\n";
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, UnseenReport,
    testing::Values(UnseenCase{"FullDevice", child::Output::full_device, false, 3, output_failed("No space left on device")},
                    UnseenCase{"Closed", child::Output::closed, false, 3, output_failed("Bad file descriptor")},
                    UnseenCase{"BrokenPipeSigpipeIgnored", child::Output::broken_pipe, true, 3, output_failed("Broken pipe")},
                    // Ended by the signal at the first write, as any program is.
                    UnseenCase{"BrokenPipe", child::Output::broken_pipe, false, 128 + SIGPIPE, ""}),
    NameOfCase());

// A script that asked for the verdict still hears of a warning that reached
// no screen, and the history keeps it; the record stays for the next run
// to warn again.
TEST(UnseenWarning, GivesItsStatusAllTheSame) {
  // Before A: someone used the ID after it.
  const std::string before = "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*l\r\nVELDOR.HIS\r\n*a\r\n96/03/04 20:00:00\r\n*z\r\n";
  for (const child::Output output : {child::Output::full_device, child::Output::closed, child::Output::broken_pipe}) {
    Folder folder(before);
    child::Launch launch = folder.launch();
    launch.args = {"--verdict-status"};
    launch.output = output;
    const child::Outcome outcome = folder.run(launch);
    EXPECT_EQ(outcome.status, 4) << outcome.err;
    EXPECT_NE(outcome.err.find("; the report may not have reached the screen\n"), std::string::npos) << outcome.err;
    EXPECT_SAME_FILE(folder.def(), before);
    const std::string history = read_file(folder.path / "VELDOR.HIS");
    EXPECT_NE(history.find("\twarning\t" + kStampA + "\t96/03/04 20:00:00\t"), std::string::npos) << history;
    EXPECT_NE(history.find("\tkept\tthe login line reports " + kStampA + "; expected 96/03/04 20:00:00\n"), std::string::npos)
        << history;
  }
}

// --- Between the read and the update ----------------------------------------

// Starts a run whose pause waits for a key from the test.
child::Launch waiting(const Folder& folder) {
  child::Launch launch = folder.launch();
  launch.input = child::Input::pipe;
  return launch;
}

// The day's second session ends while the first session's run still waits
// at its pause, and a run for it records C.  The first run's key comes
// after: its older record must not replace C, and it says why.
TEST(TwoRuns, TheRunThatWaitedLeavesTheLaterRecord) {
  Folder folder(kRecordedA);
  child::Process first(waiting(folder));
  ASSERT_TRUE(first.wait_for_output(kPrompt, kDeadline)) << first.out();

  folder.append_log(kSecondSession);
  const child::Outcome second = folder.run();
  ASSERT_EQ(second.status, 0) << second.err;
  const std::string recorded = folder.after_update([](const std::string& place) {
    return settings(kStampC + "\r\n", "*b\r\n" + kStampA + "\r\n" + place + "*z\r\n");
  });
  ASSERT_EQ(read_file(folder.def()), recorded);

  // The key, then the end of input for the pause after the failure.
  first.send("k");
  first.close_input();
  const child::Outcome outcome = first.wait(kDeadline);
  EXPECT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.out, unrecorded_screen(kStampA, kStampA, Verdict::ok));
  EXPECT_EQ(outcome.err, update_failure("changed by another run since this one read it"));
  EXPECT_SAME_FILE(folder.def(), recorded);
}

// Holds the exclusive lock on a file, as a run does while it updates.
class HeldLock {
 public:
  explicit HeldLock(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~HeldLock() { release(); }
  bool held() const { return held_; }
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    held_ = false;
  }

 private:
  int fd_;
  bool held_ = false;
};

// Another process updates for ever: the run gives up after some seconds,
// never waits for ever, and writes nothing.
TEST(TwoRuns, ALockHeldElsewhereEndsTheUpdateWithinSeconds) {
  Folder folder(kRecordedA);
  HeldLock lock(folder.def());
  ASSERT_TRUE(lock.held());
  const child::Outcome outcome = folder.run();
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.out, unrecorded_screen(kStampA, kStampA, Verdict::ok));
  EXPECT_EQ(outcome.err, update_failure("locked by another run"));
  EXPECT_LT(outcome.seconds, 10.0);
  EXPECT_SAME_FILE(folder.def(), kRecordedA);
}

// A lock that the other process lets go of in time: the update waits for
// it and records.
TEST(TwoRuns, ALockReleasedInTimeLetsTheUpdateRecord) {
  Folder folder(kRecordedA);
  HeldLock lock(folder.def());
  ASSERT_TRUE(lock.held());
  child::Process run(folder.launch());
  // The pause is over once its line end is out: the run is at the lock.
  ASSERT_TRUE(run.wait_for_output(screen::kKeyPause, kDeadline)) << run.out();
  std::this_thread::sleep_for(milliseconds(500));
  lock.release();
  const child::Outcome outcome = run.wait(kDeadline);
  EXPECT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, report_screen(kStampA, kStampA, Verdict::ok));
  EXPECT_SAME_FILE(folder.def(), folder.after_update(recorded_b));
}

struct AtThePauseCase {
  const char* name;
  // Done to the folder while the run waits at its pause.
  std::function<void(const Folder&)> meanwhile;
  int status;
  std::string screen_after_report;  // what follows the report's pause
  std::string err;
  std::optional<Recorded> after;  // VELDOR.DEF at the end; none: no file there
};

class AtThePause : public testing::TestWithParam<AtThePauseCase> {};

// VELDOR.DEF put in place again, or taken away, while the run waits: the
// update acts on what stands there when the key comes.
TEST_P(AtThePause, UpdateActsOnWhatStandsThere) {
  const AtThePauseCase& c = GetParam();
  Folder folder(kRecordedA);
  child::Process run(waiting(folder));
  ASSERT_TRUE(run.wait_for_output(kPrompt, kDeadline)) << run.out();
  c.meanwhile(folder);
  run.send("k");
  run.close_input();
  const child::Outcome outcome = run.wait(kDeadline);
  EXPECT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.out, report_screen(kStampA, kStampA, Verdict::ok) + c.screen_after_report);
  EXPECT_EQ(outcome.err, c.err);
  if (c.after) {
    EXPECT_SAME_FILE(folder.def(), folder.after_update(*c.after));
  } else {
    EXPECT_FALSE(fs::is_regular_file(folder.def())) << "no file made where none stood";
  }
}

// Replaces VELDOR.DEF at once, as an editor or a copy from a backup does.
void replace_settings(const Folder& folder, const std::string& bytes) {
  const fs::path replacement = folder.path / "VELDOR.NEW";
  EXPECT_TRUE(write_file(replacement, bytes));
  fs::rename(replacement, folder.def());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AtThePause,
    testing::Values(
        AtThePauseCase{"ReplacedByTheSameBytes", [](const Folder& f) { replace_settings(f, kRecordedA); }, 0, "", "",
                       recorded_b},
        AtThePauseCase{"ReplacedByAnotherRecord",
                       [](const Folder& f) { replace_settings(f, settings(kStampC + "\r\n")); }, 3,
                       screen::kSettingsUpdateFailed + screen::kKeyPause,
                       update_failure("changed by another run since this one read it"),
                       unchanged(settings(kStampC + "\r\n"))},
        // The same record, with the lines before it edited.
        AtThePauseCase{"CommentAddedBeforeTheRecord",
                       [](const Folder& f) { replace_settings(f, "; note\r\n" + kRecordedA); }, 3,
                       screen::kSettingsUpdateFailed + screen::kKeyPause,
                       update_failure("changed by another run since this one read it"),
                       unchanged("; note\r\n" + kRecordedA)},
        // The report was shown and the record did not move: status 3.
        AtThePauseCase{"Removed", [](const Folder& f) { fs::remove(f.def()); }, 3,
                       screen::kSettingsOpenFailed + screen::kKeyPause,
                       "veldor: VELDOR.DEF: No such file or directory\n", std::nullopt},
        AtThePauseCase{"ReplacedByAFifo",
                       [](const Folder& f) {
                         fs::remove(f.def());
                         EXPECT_EQ(::mkfifo(f.def().c_str(), 0644), 0);
                       },
                       3, screen::kSettingsOpenFailed + screen::kKeyPause,
                       "veldor: VELDOR.DEF: not a regular file (a FIFO)\n", std::nullopt}),
    NameOfCase());

// Killed at the pause, the run has written nothing.
TEST(Killed, AtThePauseTheFileIsAsItWas) {
  Folder folder(kRecordedA);
  child::Process run(waiting(folder));
  ASSERT_TRUE(run.wait_for_output(kPrompt, kDeadline)) << run.out();
  ::kill(run.pid(), SIGKILL);
  const child::Outcome outcome = run.wait(kDeadline);
  EXPECT_EQ(outcome.status, 128 + SIGKILL);
  EXPECT_SAME_FILE(folder.def(), kRecordedA);
  EXPECT_EQ(folder.run().status, 0);
}

// --- Only regular files ------------------------------------------------------

struct SpecialCase {
  const char* name;
  std::function<void(const fs::path&)> make;  // puts it at the path
  const char* kind;
};

class NotARegularFile : public testing::TestWithParam<SpecialCase> {};

// As VELDOR.DEF, named by the directory argument: the open fails at once.
TEST_P(NotARegularFile, AsTheSettingsFailsToOpen) {
  const SpecialCase& c = GetParam();
  Folder folder(kRecordedA);
  fs::create_directory(folder.path / "conf");
  c.make(folder.path / "conf" / "VELDOR.DEF");
  child::Launch launch = folder.launch();
  launch.args = {"conf/"};
  const child::Outcome outcome = folder.run(launch, kShortDeadline);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, screen::kBanner + screen::kSettingsOpenFailed + screen::kKeyPause);
  EXPECT_EQ(outcome.err, std::string("veldor: conf/VELDOR.DEF: not a regular file (") + c.kind + ")\n");
  EXPECT_SAME_FILE(folder.def(), kRecordedA);
}

// As the day's log, named by *d, *h and *w: the open fails at once, and
// nothing is recorded.
TEST_P(NotARegularFile, AsTheLogFailsToOpen) {
  const SpecialCase& c = GetParam();
  Folder folder(kRecordedA);
  for (const int day : {0, 1}) {
    const fs::path log = folder.path / ("LOG/NF" + day_stamp(day) + ".LOG");
    fs::remove(log);
    c.make(log);
  }
  const std::string day = day_stamp();
  const child::Outcome outcome = folder.run(folder.launch(), kShortDeadline);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, screen::kBanner + screen::kLogOpenFailed + screen::kKeyPause);
  const std::string reason = std::string(".LOG: not a regular file (") + c.kind + ")\n";
  if (outcome.err != "veldor: LOG/NF" + day_stamp() + reason) {
    EXPECT_EQ(outcome.err, "veldor: LOG/NF" + day + reason);  // the day the run began
  }
  EXPECT_SAME_FILE(folder.def(), kRecordedA);
}

// A Unix socket's file; it stays when the socket is closed.
void make_socket(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.string().size(), sizeof address.sun_path) << "too long for a socket's name";
  std::strcpy(address.sun_path, path.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotARegularFile,
    testing::Values(
        SpecialCase{"EndlessDevice", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "a character device"},
        // Nobody writes to it: an open that waited for a writer would hang.
        SpecialCase{"Fifo", [](const fs::path& p) { EXPECT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a FIFO"},
        SpecialCase{"Directory", [](const fs::path& p) { fs::create_directory(p); }, "a directory"},
        // Refused by open itself (ENXIO), with a reason of its own.
        SpecialCase{"Socket", make_socket, "a socket"}),
    NameOfCase());

}  // namespace
