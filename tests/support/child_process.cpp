#include "child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

namespace child {

namespace {

using Clock = std::chrono::steady_clock;

constexpr gid_t kNobody = 65534;

// In the child, between fork and exec: puts `fd` at `target`, or gives up.
void place(int fd, int target) {
  // A copy that dup2 makes lacks close-on-exec, so the stream survives execve although the pipe
  // end it came from does not.
  if (fd < 0 || dup2(fd, target) != target) _exit(124);
}

// The exit code tells which step failed: 126 the folder, 125 the change of user, 124 a stream, 123
// the size limit, 127 execve itself. _exit() keeps the child from running the test's exit handlers
// or flushing its copied stdio buffers.
[[noreturn]] void exec_child(const Launch& launch, std::vector<char*>& argv, std::vector<char*>& envp, int input_fd,
                             int out_fd, int err_fd) {
  if (chdir(launch.dir.c_str()) != 0) _exit(126);
  // Groups go first: once setuid() has given up root, the process may no longer change them.
  if (launch.unprivileged && geteuid() == 0 &&
      (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
    _exit(125);
  }
  place(input_fd, 0);
  switch (launch.output) {
    case Output::pipe:
    case Output::broken_pipe:
    case Output::terminal: place(out_fd, 1); break;
    case Output::full_device: place(open("/dev/full", O_WRONLY), 1); break;
    case Output::closed: close(1); break;
  }
  place(err_fd, 2);
  // The dispositions and the mask that a user's shell would give it, not
  // the test's.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // An ignored signal stays ignored across execve, and the constructor ignores SIGPIPE in the
  // test, so the default has to be put back.
  signal(SIGPIPE, launch.ignore_sigpipe ? SIG_IGN : SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
  if (launch.file_size_limit) {
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = *launch.file_size_limit;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(123);
  }
  execve(launch.program.c_str(), argv.data(), envp.data());
  _exit(127);
}

// The same start without a copy of the test's memory (posix_spawn, which
// shares it until the exec): for a launch that needs neither another user
// nor a file size limit, which only a forked child can set up.  A test
// under AddressSanitizer holds much memory, and copying its page tables
// for each of a simulation's runs cost more than the runs.  Returns the
// child's id, or -1.
pid_t spawn_child(const Launch& launch, std::vector<char*>& argv, std::vector<char*>& envp, int input_fd, int out_fd,
                  int err_fd) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  bool ready = posix_spawn_file_actions_addchdir_np(&actions, launch.dir.c_str()) == 0 &&
               posix_spawn_file_actions_adddup2(&actions, input_fd, 0) == 0;
  switch (launch.output) {
    case Output::pipe:
    case Output::broken_pipe:
    case Output::terminal: ready = ready && posix_spawn_file_actions_adddup2(&actions, out_fd, 1) == 0; break;
    case Output::full_device:
      ready = ready && posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0) == 0;
      break;
    case Output::closed: ready = ready && posix_spawn_file_actions_addclose(&actions, 1) == 0; break;
  }
  ready = ready && posix_spawn_file_actions_adddup2(&actions, err_fd, 2) == 0;
  // The dispositions and the mask that a user's shell would give it, not
  // the test's; SIGPIPE stays ignored, as the test ignores it, where the
  // launch asks for that.
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGXFSZ);
  if (!launch.ignore_sigpipe) sigaddset(&defaults, SIGPIPE);
  ready = ready && posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
          posix_spawnattr_setsigdefault(&attributes, &defaults) == 0 &&
          posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
  pid_t pid = -1;
  if (ready && posix_spawn(&pid, launch.program.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) {
    pid = -1;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// A pseudo-terminal in raw mode: ends[0] the test's side, ends[1] the
// program's.  Both are closed on exec, as the pipes' ends are; false when
// the system has none to give.
bool open_terminal(int ends[2]) {
  ends[0] = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (ends[0] < 0 || grantpt(ends[0]) != 0 || unlockpt(ends[0]) != 0) return false;
  const char* name = ptsname(ends[0]);
  ends[1] = name ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  termios mode;
  if (ends[1] < 0 || tcgetattr(ends[1], &mode) != 0) return false;
  cfmakeraw(&mode);
  return tcsetattr(ends[1], TCSANOW, &mode) == 0;
}

}  // namespace

Process::Process(const Launch& launch) : start_(Clock::now()) {
  // A key sent to a run that has ended must fail the send, not the test.
  signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> env = launch.env;
  auto given = [&launch](const std::string& set) {
    return std::any_of(launch.env.begin(), launch.env.end(),
                       [&set](const std::string& e) { return e.compare(0, set.size(), set) == 0; });
  };
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    const std::string set = std::string(name) + "=";
    if (const char* value = std::getenv(name); value != nullptr && !given(set)) env.push_back(set + value);
  }
  if (launch.scratch_home) {
    const std::filesystem::path home = std::filesystem::absolute(launch.dir);
    // A test that gives its own HOME gives the configuration folder it
    // means with it, or leaves it unset.
    if (!given("HOME=")) {
      env.push_back("HOME=" + home.string());
      if (!given("XDG_CONFIG_HOME=")) env.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
    }
  }
  std::vector<char*> argv{const_cast<char*>(launch.program.c_str())};
  for (const std::string& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  // The test's ends of the pipes are closed on exec, so that no other
  // child holds them open.
  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  int child_in = -1;
  if (launch.input == Input::pipe) {
    if (pipe2(in_pipe, O_CLOEXEC) != 0) return;
    child_in = in_pipe[0];
  } else {
    child_in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
  const bool out_made = launch.output == Output::terminal ? open_terminal(out_pipe) : pipe2(out_pipe, O_CLOEXEC) == 0;
  if (!out_made || pipe2(err_pipe, O_CLOEXEC) != 0) return;
  // Nobody reads a broken pipe: its reading end is gone before the child starts.
  if (launch.output == Output::broken_pipe) close_fd(out_pipe[0]);

  if (!launch.file_size_limit && !(launch.unprivileged && geteuid() == 0)) {
    pid_ = spawn_child(launch, argv, envp, child_in, out_pipe[1], err_pipe[1]);
  } else {
    pid_ = fork();
    if (pid_ == 0) exec_child(launch, argv, envp, child_in, out_pipe[1], err_pipe[1]);
  }
  close(child_in);
  close(out_pipe[1]);
  close(err_pipe[1]);
  input_fd_ = in_pipe[1];
  out_fd_ = out_pipe[0];
  err_fd_ = err_pipe[0];
  if (pid_ < 0) {
    close_fd(input_fd_);
    close_fd(out_fd_);
    close_fd(err_fd_);
  }
}

Process::~Process() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close_fd(input_fd_);
  close_fd(out_fd_);
  close_fd(err_fd_);
}

// Also true when both streams have ended without done() holding, so a caller after a particular
// text must look again.
template <typename Done>
bool Process::collect(Clock::time_point deadline, Done done) {
  while (!done()) {
    pollfd fds[2];
    nfds_t count = 0;
    for (const int fd : {out_fd_, err_fd_}) {
      if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
    }
    if (count == 0) return true;
    // Whole milliseconds, rounded down: with 0.7 ms left this is 0 and counts as the deadline.
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    if (poll(fds, count, static_cast<int>(left)) < 0 && errno != EINTR) return false;
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      const bool is_out = fds[i].fd == out_fd_;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (is_out ? outcome_.out : outcome_.err).append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // A pseudo-terminal whose other side is closed gives EIO on Linux instead of 0, so errors
        // end the stream as well.
        close_fd(is_out ? out_fd_ : err_fd_);
      }
    }
  }
  return true;
}

bool Process::wait_for_output(const std::string& text, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  collect(deadline, [&] { return outcome_.out.find(text) != std::string::npos || out_fd_ < 0; });
  return outcome_.out.find(text) != std::string::npos;
}

bool Process::send(const std::string& bytes) {
  if (input_fd_ < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(input_fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void Process::close_input() { close_fd(input_fd_); }

Outcome Process::wait(milliseconds timeout) {
  if (pid_ <= 0) return outcome_;
  const auto deadline = Clock::now() + timeout;
  bool in_time = collect(deadline, [&] { return out_fd_ < 0 && err_fd_ < 0; });
  if (!in_time) kill(pid_, SIGKILL);
  int wait_status = 0;
  pid_t got;
  // The end of both streams is not the end of the process, which may close them and run on; so it
  // is polled every 2 ms and killed if the deadline comes first.
  while ((got = waitpid(pid_, &wait_status, WNOHANG)) == 0 || (got < 0 && errno == EINTR)) {
    if (in_time && Clock::now() >= deadline) {
      in_time = false;
      kill(pid_, SIGKILL);
    }
    std::this_thread::sleep_for(milliseconds(2));
  }
  const bool reaped = got == pid_;
  pid_ = -1;
  outcome_.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  outcome_.timed_out = !in_time;
  if (!reaped) {
    outcome_.status = -1;
  } else {
    // SIGKILL is 9, so a run ended by it has status 137.
    outcome_.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  }
  close_input();
  close_fd(out_fd_);
  close_fd(err_fd_);
  return outcome_;
}

Outcome run(const Launch& launch, milliseconds timeout) {
  Process process(launch);
  return process.wait(timeout);
}

std::string find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  // An empty entry stands for the current folder, and <= lets a last one count: for "/bin:" the
  // first turn tries /bin, the second starts at 5, the size, and tries ".".
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = (end > start ? folders.substr(start, end - start) : ".") + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

}  // namespace child
