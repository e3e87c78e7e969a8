/*
 * Starts a program in a child process and gathers what it leaves behind. Standard output comes
 * through a pipe that the parent drains while the child runs; standard error goes to a temporary
 * file, read after the child has ended, so there is no second pipe to fill up and block it.
 */
#include "program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "scratch_dir.h"

ProgramOutcome run_program(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                           const std::vector<std::string>& env, bool unprivileged) {
  int pipe_fds[2];
  if (argv.empty() || pipe(pipe_fds) != 0) return {};
  char err_name[] = "/tmp/veldor-run-err.XXXXXX";
  const int err_fd = mkstemp(err_name);
  if (err_fd < 0) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    return {};
  }
  // Built before the fork: the child only calls what is safe there.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    // The group goes first: after setuid the process would no longer have the right to change it.
    if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(125);
    const int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    dup2(pipe_fds[1], 1);
    dup2(err_fd, 2);
    close(pipe_fds[0]);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  // While the parent held this end open, the read loop below would never see the end of the
  // output.
  close(pipe_fds[1]);
  ProgramOutcome outcome;
  if (pid > 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) outcome.out.append(buffer, static_cast<std::size_t>(n));
    int wait_status = 0;
    // Waiting comes after the draining, since a child with more output than the pipe holds could
    // not end before it is read.
    waitpid(pid, &wait_status, 0);
    // A program killed by signal 9 gives 137.
    outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  }
  close(pipe_fds[0]);
  close(err_fd);
  outcome.err = read_file(err_name);
  unlink(err_name);
  return outcome;
}

std::string find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  // `<=` lets an empty last entry count: "/bin:" tries /bin, then the current folder.
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = (end > start ? folders.substr(start, end - start) : ".") + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}
