// A program's clock set to a time of the tests' choice, through
// libfaketime (Debian package faketime) loaded into the program itself.
// The faketime command is not used: it keeps a named semaphore for each of
// its process ids, and fails ("sem_open: File exists") where a run that was
// killed left one behind and its id comes round again.
#ifndef VELDOR_TESTS_FAKED_CLOCK_H_
#define VELDOR_TESTS_FAKED_CLOCK_H_

#include <string>
#include <vector>

// The library, or "" where it is not installed.
std::string faketime_library();

// The environment for a program whose clock starts at `when` ("YYYY-MM-DD
// HH:MM:SS", local time) and runs on from there; the files' times are
// left as they are.  Empty where the library is missing.
std::vector<std::string> faked_clock_env(const std::string& when);

#endif  // VELDOR_TESTS_FAKED_CLOCK_H_
