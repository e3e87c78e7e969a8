// The built program as a child process, run as a user would run it: its
// standard streams as a test chooses them, a file size limit, keys sent
// while it waits, and a wait that ends in a kill instead of a hang.
// POSIX only.
#ifndef VELDOR_TESTS_CHILD_PROCESS_H_
#define VELDOR_TESTS_CHILD_PROCESS_H_

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace child {

using std::chrono::milliseconds;

enum class Input {
  null_device,  // /dev/null: the pause returns at once
  pipe,         // held by the test: the pause waits for send()
};

enum class Output {
  pipe,         // read by the test
  full_device,  // /dev/full: every write fails with ENOSPC
  closed,       // no descriptor 1 at all
  broken_pipe,  // a pipe that nobody reads any more: EPIPE, or SIGPIPE
  terminal,     // a pseudo-terminal in raw mode (no LF made CR LF), read by the test
};

struct Launch {
  std::filesystem::path program;
  std::filesystem::path dir;  // the working directory
  std::vector<std::string> args;
  // The whole environment; the sanitizers' options of the test's own
  // environment are added to it, where it does not set them itself.
  std::vector<std::string> env = {"LC_ALL=C"};
  // Where env does not set HOME, HOME and XDG_CONFIG_HOME are the working
  // directory and its .config, so that no run reads or writes the settings
  // of the person who runs the tests.
  bool scratch_home = true;
  // As root, run as the user nobody, for whom the test's files are
  // read-only (root may write any file).
  bool unprivileged = false;
  Input input = Input::null_device;
  Output output = Output::pipe;
  bool ignore_sigpipe = false;  // else SIGPIPE is at its default
  // RLIMIT_FSIZE's soft limit, with SIGXFSZ at its default.
  std::optional<rlim_t> file_size_limit;
};

struct Outcome {
  int status = -1;  // the exit status, or 128 plus the signal that ended it
  std::string out;  // standard output, where it was a pipe
  std::string err;  // standard error (always a pipe)
  bool timed_out = false;  // killed by the test at its deadline
  double seconds = 0;      // from the start to the end
};

class Process {
 public:
  explicit Process(const Launch& launch);
  // Kills a process that is still running.
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Collects output until standard output holds `text`; false when the
  // output ended or the time ran out first.
  bool wait_for_output(const std::string& text, milliseconds timeout);
  // What standard output has brought so far.
  const std::string& out() const { return outcome_.out; }

  // Writes to the input pipe.  Returns false when that failed.
  bool send(const std::string& bytes);
  void close_input();

  // Collects output to its end and waits for the process; past the
  // timeout it is killed (SIGKILL) and the outcome says so.
  Outcome wait(milliseconds timeout);

 private:
  // Reads what the pipes have until `done` holds or the deadline passes;
  // false at the deadline.
  template <typename Done>
  bool collect(std::chrono::steady_clock::time_point deadline, Done done);

  pid_t pid_ = -1;
  int input_fd_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  std::chrono::steady_clock::time_point start_;
  Outcome outcome_;
};

// Starts the program and waits for its end.
Outcome run(const Launch& launch, milliseconds timeout = milliseconds(30000));

// The full path of `name` along the test's own PATH; empty when it is not there.
std::string find_on_path(const std::string& name);

}  // namespace child

#endif  // VELDOR_TESTS_CHILD_PROCESS_H_
