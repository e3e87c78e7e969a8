// The POSIX file layer against the real kernel: failures that only a real
// file system gives, each made in-process so that it works as any user.
#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/time.h>

#include <ctime>

#include <cstring>
#include <filesystem>
#include <string>

#include "check/settings.h"
#include "check/trust.h"
#include "harness.h"
#include "platform/posix/console_output.h"
#include "scratch_dir.h"

using check::Result;

namespace {

namespace fs = std::filesystem;

// A scratch folder, and a file in it that stands in for standard output.
struct RealDisk : testing::Test {
  RealDisk() : scratch(testing::TempDir()), dir(scratch.path) {
    output_fd = ::open((dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  ~RealDisk() override {
    ::close(output_fd);
  }

  // Updates the settings file over the real disk with a new logout, as
  // a run does after reading it (nothing read where it is missing).
  Result update(platform::FileSystem& files, const fs::path& settings) {
    textio::TextIo io(files);
    textio::Console console(io.standard_output());
    FixedClock clock;
    RecordingPause pause_unused{memory};
    textio::Diagnostics diagnostics(files);
    check::Services services{io, console, clock, pause_unused, diagnostics};
    check::Settings read{};
    if (fs::exists(settings) && check::read_settings(services, settings.c_str(), read) != Result::ok) {
      return Result::read_failed;
    }
    const check::Closing closing{check::Stamp("96/03/05 21:00:00"), {}};
    const Result result = check::update_settings(services, settings.c_str(), read, closing);
    diagnostics.release();
    io.close_all();
    return result;
  }

  ScratchDir scratch;
  fs::path dir;
  int output_fd = -1;
  MemoryFileSystem memory;
};

// Lowers the soft limit on file size for the scope, with SIGXFSZ ignored
// so that passing it fails the write with EFBIG instead of ending the test.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    struct rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
    saved_handler_ = signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, saved_handler_);
  }

 private:
  struct rlimit saved_;
  sighandler_t saved_handler_;
};

TEST_F(RealDisk, FileThatMayNotGrowFailsTheUpdate) {
  const fs::path settings = dir / "VELDOR.DEF";
  const std::string before = "*z\r\n*a\r\n";  // `*a` on the last line: the update must grow the file
  write_file(settings, before);
  platform::posix::ConsoleOutput console(output_fd);
  platform::posix::PosixFileSystem files(console);
  Result result;
  {
    FileSizeLimit limit(before.size());
    result = update(files, settings);
  }
  EXPECT_EQ(result, Result::write_failed);
  EXPECT_EQ(read_file(settings), before);
  EXPECT_NE(read_file(dir / "stdout"), "") << "the message was printed";
}

// Takes CAP_DAC_OVERRIDE out of the effective set for the scope, so that
// mode bits hold for root as well.  Does nothing for other users.
class WithoutDacOverride {
 public:
  WithoutDacOverride() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2];
    std::memcpy(lowered, saved_, sizeof lowered);
    lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    active_ = syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~WithoutDacOverride() {
    if (active_) syscall(SYS_capset, &header_, saved_);
  }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

TEST_F(RealDisk, ReadOnlySettingsFailToOpenForTheUpdate) {
  const fs::path settings = dir / "VELDOR.DEF";
  const std::string before = "*a\r\n\r\n*z\r\n";
  write_file(settings, before);
  ::chmod(settings.c_str(), 0444);
  platform::posix::ConsoleOutput console(output_fd);
  platform::posix::PosixFileSystem files(console);
  Result result;
  {
    WithoutDacOverride no_override;
    ASSERT_NE(::faccessat(AT_FDCWD, settings.c_str(), W_OK, AT_EACCESS), 0) << "the file must not be writable here";
    result = update(files, settings);
  }
  EXPECT_EQ(result, Result::open_failed);
  EXPECT_EQ(read_file(settings), before);
}

TEST_F(RealDisk, UpdateNeverCreatesTheFile) {
  platform::posix::ConsoleOutput console(output_fd);
  platform::posix::PosixFileSystem files(console);
  EXPECT_EQ(update(files, dir / "VELDOR.DEF"), Result::open_failed);
  EXPECT_FALSE(fs::exists(dir / "VELDOR.DEF"));
}

// Reading ahead must not show: a second file open at the same time, a
// move of the position, and a file opened again all read the bytes that
// stand there.
TEST_F(RealDisk, ReadAheadReadsWhatStandsWhereThePositionIs) {
  std::string bytes(100000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26 + i / 26 % 3);
  write_file(dir / "big", bytes);
  write_file(dir / "small", "0123456789");
  platform::posix::ConsoleOutput console(output_fd);
  platform::posix::PosixFileSystem files(console);
  char got[1024];
  auto read_at = [&](int handle, std::size_t size) { return std::string(got, static_cast<std::size_t>(files.read(handle, got, size))); };

  const int big = files.open_existing((dir / "big").c_str(), platform::Access::read_only);
  const int small = files.open_existing((dir / "small").c_str(), platform::Access::read_only);
  ASSERT_GE(big, 0);
  ASSERT_GE(small, 0);
  EXPECT_EQ(read_at(big, 1000), bytes.substr(0, 1000));
  EXPECT_EQ(read_at(small, 4), "0123");
  EXPECT_EQ(files.seek(big, 0, platform::Origin::current), 1000);
  EXPECT_EQ(read_at(big, 10), bytes.substr(1000, 10));
  EXPECT_EQ(files.seek(big, 40000, platform::Origin::start), 40000);
  EXPECT_EQ(read_at(big, 1024), bytes.substr(40000, 1024));
  std::string rest;
  for (long n; (n = files.read(big, got, sizeof got)) > 0;) rest.append(got, static_cast<std::size_t>(n));
  EXPECT_EQ(rest, bytes.substr(41024));
  EXPECT_EQ(files.close(big), 0);
  EXPECT_EQ(read_at(small, 100), "456789");
  EXPECT_EQ(files.close(small), 0);

  const int again = files.open_existing((dir / "big").c_str(), platform::Access::read_only);
  EXPECT_EQ(read_at(again, 5), bytes.substr(0, 5));
  EXPECT_EQ(files.close(again), 0);
}

// What the system tells of a file: its day, its owner, who else may
// write it, and a link that names it.
TEST_F(RealDisk, FactsTellTheDayTheOwnerAndTheLink) {
  write_file(dir / "NF0305.LOG", "line\r\n");
  struct tm local{};
  local.tm_year = 96, local.tm_mon = 2, local.tm_mday = 5, local.tm_hour = 12, local.tm_isdst = -1;
  const struct timeval times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ASSERT_EQ(::utimes((dir / "NF0305.LOG").c_str(), times), 0);
  ::chmod((dir / "NF0305.LOG").c_str(), 0602);
  fs::create_symlink(dir / "NF0305.LOG", dir / "link.LOG");
  platform::posix::ConsoleOutput console(output_fd);
  platform::posix::PosixFileSystem files(console);
  // Opened as a log is (open_described, whose looks the facts then reuse)
  // and as any file: the same facts.
  for (const bool described : {false, true}) {
    for (const char* name : {"NF0305.LOG", "link.LOG"}) {
      SCOPED_TRACE(std::string(name) + (described ? " described" : ""));
      const std::string path = (dir / name).string();
      platform::OpenedIdentities seen;
      const int handle = described ? files.open_described(path.c_str(), seen)
                                   : files.open_existing(path.c_str(), platform::Access::read_only);
      ASSERT_GE(handle, 0);
      EXPECT_FALSE(files.is_character_device(handle));
      platform::FileFacts facts;
      ASSERT_EQ(files.facts(handle, path.c_str(), facts), 0);
      EXPECT_EQ(facts.size, 6);
      EXPECT_EQ(facts.modified.year, 1996);
      EXPECT_EQ(facts.modified.month, 3);
      EXPECT_EQ(facts.modified.day, 5);
      EXPECT_TRUE(facts.owners_known);
      EXPECT_EQ(facts.owner, files.running_user());
      EXPECT_TRUE(facts.others_may_write);
      EXPECT_EQ(facts.via_link, std::string(name) == "link.LOG");
      files.close(handle);
    }
  }
}

// What an open for reading saw at the path, on the real disk: a regular
// file is the one opened; a link is an object of its own, the same before
// and after, that leads to the file opened; a FIFO is reached and told,
// though not opened as a log; nothing there, nothing reached.
TEST_F(RealDisk, OpenDescribedTellsWhatStoodAtThePathAndWhatTheOpenReached) {
  using Kind = platform::FileIdentity::Kind;
  write_file(dir / "NF0305.LOG", "line\r\n");
  fs::create_symlink(dir / "NF0305.LOG", dir / "link.LOG");
  ASSERT_EQ(::mkfifo((dir / "fifo.LOG").c_str(), 0600), 0);
  struct stat file;
  ASSERT_EQ(::stat((dir / "NF0305.LOG").c_str(), &file), 0);
  platform::posix::ConsoleOutput console(output_fd);
  platform::posix::PosixFileSystem files(console);
  struct Case {
    const char* name;
    Kind before, opened;
    bool opens;
  };
  for (const Case& c : {Case{"NF0305.LOG", Kind::regular, Kind::regular, true},
                        Case{"link.LOG", Kind::link, Kind::regular, true},
                        Case{"fifo.LOG", Kind::other, Kind::other, false},
                        Case{"missing.LOG", Kind::none, Kind::none, false}}) {
    const std::string path = (dir / c.name).string();
    platform::OpenedIdentities seen;
    const int handle = files.open_described(path.c_str(), seen);
    EXPECT_EQ(handle >= 0, c.opens) << c.name;
    EXPECT_TRUE(seen.known);
    EXPECT_EQ(seen.before.kind, c.before) << c.name;
    EXPECT_EQ(seen.opened.kind, c.opened) << c.name;
    EXPECT_EQ(seen.after.kind, c.before) << c.name;
    EXPECT_EQ(seen.after.inode, seen.before.inode) << c.name;
    if (c.opened == Kind::regular) {
      EXPECT_EQ(seen.opened.inode, static_cast<std::uint64_t>(file.st_ino)) << c.name;
      EXPECT_EQ(seen.opened.device, static_cast<std::uint64_t>(file.st_dev)) << c.name;
    }
    if (c.opened != Kind::none) {
      EXPECT_EQ(seen.opened.owner, files.running_user()) << c.name;
    }
    if (!c.opens) {
      EXPECT_EQ(files.last_failure(),
                c.before == Kind::none ? platform::Failure::missing : platform::Failure::not_regular)
          << c.name;
    }
    if (handle >= 0) files.close(handle);
  }
}

// A 664 log: the group's facts come from the system's lists.  Made with
// the user's own primary group, that group is the user's private one
// where the system gives each user one of their name (Debian's way); as
// root, given to a group that is no one's own ("users"), it is not the
// owner's primary group.
TEST_F(RealDisk, GroupWriteTellsWhatTheListsSayOfTheGroup) {
  const std::string path = (dir / "NF0305.LOG").string();
  std::FILE* log = std::fopen(path.c_str(), "w");
  ASSERT_NE(log, nullptr);
  std::fclose(log);
  ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
  platform::posix::ConsoleOutput console(output_fd);
  platform::posix::PosixFileSystem files(console);
  const auto facts_of = [&](platform::FileFacts& facts) {
    const int handle = files.open_existing(path.c_str(), platform::Access::read_only);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(files.facts(handle, path.c_str(), facts), 0);
    files.close(handle);
  };
  platform::FileFacts facts;
  facts_of(facts);
  EXPECT_TRUE(facts.group_may_write);
  const struct passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  const struct group* own = ::getgrgid(::getgid());
  if (own != nullptr) {
    EXPECT_TRUE(facts.group_known);
    EXPECT_EQ(facts.group_owners_primary, user->pw_gid == ::getgid());
    EXPECT_EQ(facts.group_owners_name, std::strcmp(own->gr_name, user->pw_name) == 0);
  }
  const struct group* users = ::getgrnam("users");
  if (::geteuid() != 0 || users == nullptr || users->gr_gid == user->pw_gid) return;
  ASSERT_EQ(::chown(path.c_str(), ::getuid(), users->gr_gid), 0);
  facts_of(facts);
  EXPECT_TRUE(facts.group_known);
  EXPECT_FALSE(facts.group_owners_primary);
  EXPECT_FALSE(facts.group_owners_name);
  EXPECT_NE(check::distrust(facts, files.running_user(), check::Settings{}), nullptr);
}

TEST_F(RealDisk, MakeAbsoluteStandsAPathInTheCurrentFolder) {
  platform::posix::ConsoleOutput console(output_fd);
  platform::posix::PosixFileSystem files(console);
  char out[4096];
  ASSERT_EQ(files.make_absolute("/abs/LG.LOG", out, sizeof out), 0);
  EXPECT_STREQ(out, "/abs/LG.LOG");
  ASSERT_EQ(files.make_absolute("logs/LG.LOG", out, sizeof out), 0);
  EXPECT_EQ(std::string(out), (fs::current_path() / "logs/LG.LOG").string());
  EXPECT_EQ(files.make_absolute("logs/LG.LOG", out, 4), -1);
}

}  // namespace
