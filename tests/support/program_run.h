// Runs a program as a user would from a shell, for the tests that run the
// built program: in a given folder, with no standard input, its standard
// output and standard error caught.
#ifndef VELDOR_TESTS_PROGRAM_RUN_H_
#define VELDOR_TESTS_PROGRAM_RUN_H_

#include <filesystem>
#include <string>
#include <vector>

struct ProgramOutcome {
  int status = -1;  // the exit status, 128 + the signal's number when one ended it
  std::string out;  // standard output
  std::string err;  // standard error
};

#if !defined(_WIN32)
// Runs argv[0] (a path: no search along PATH) with the arguments after it,
// in `dir`, standard input /dev/null, and exactly the environment `env`.
// With `unprivileged`, a run as root drops to the user nobody first, for
// whom files without write permission are read-only.  Status -1 when the
// pipes or the process could not be made, 127 when the program could not
// be started.
ProgramOutcome run_program(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                           const std::vector<std::string>& env, bool unprivileged = false);

// The full path of `name` along the test's own PATH; empty when it is not there.
std::string find_on_path(const std::string& name);
#endif

#endif  // VELDOR_TESTS_PROGRAM_RUN_H_
