// One run of the check over the in-memory disk, with a fixed date and a
// pause that records that it happened.
#ifndef VELDOR_TESTS_HARNESS_H_
#define VELDOR_TESTS_HARNESS_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "check/run_check.h"
#include "check/settings.h"
#include "check/stretch.h"
#include "memory_file_system.h"
#include "platform/clock.h"
#include "platform/pause.h"
#include "textio/console.h"
#include "textio/diagnostics.h"
#include "textio/text_stream.h"

class FixedClock : public platform::Clock {
 public:
  platform::Date date{1996, 3, 5};
  int hour = 21, minute = 30, second = 0;
  platform::Time now() override { return {date, hour, minute, second}; }
};

// Marks each pause in standard output as "<PAUSE>", so that tests see
// where it came among the printed bytes.
class RecordingPause : public platform::Pause {
 public:
  explicit RecordingPause(MemoryFileSystem& files) : files_(files) {}
  std::int16_t status = 0;
  int count = 0;
  std::int16_t wait_for_key() override {
    ++count;
    files_.write(files_.standard_output(), "<PAUSE>", 7);
    return status;
  }

 private:
  MemoryFileSystem& files_;
};

inline constexpr char kPauseMark[] = "<PAUSE>";

struct Harness {
  // Runs the whole check with settings in `directory` (nullptr: the
  // current folder) and closes what is left open, as the process end does.
  int run(const char* directory = nullptr) {
    check::RunOptions options;
    options.directory = directory;
    return run(options);
  }
  int run(const check::RunOptions& options) {
    textio::TextIo io(files);
    textio::Console console(io.standard_output());
    textio::Diagnostics diagnostics(files);
    check::Services services{io, console, clock, pause, diagnostics};
    const int status = check::run_check(options, services);
    diagnostics.release();
    io.close_all();
    return status;
  }

  MemoryFileSystem files;
  FixedClock clock;
  RecordingPause pause{files};
};

// One stage at a time: the services, for calling a single routine of the
// check.
struct Stage {
  MemoryFileSystem files;
  textio::TextIo io{files};
  textio::Console console{io.standard_output()};
  FixedClock clock;
  RecordingPause pause{files};
  textio::Diagnostics diagnostics{files};
  check::Services services{io, console, clock, pause, diagnostics};
};

// A place, as a run leaves it under `*p`.
inline check::Place make_place(platform::Date date, std::int64_t offset, std::uint64_t fingerprint,
                               const std::string& log_path) {
  check::Place place;
  place.set = true;
  place.date = date;
  place.offset = offset;
  place.fingerprint = fingerprint;
  std::snprintf(place.log_path, sizeof place.log_path, "%s", log_path.c_str());
  return place;
}

// Checks one day's log, `log`, as LOG/NF0305.LOG on 1996-03-05 against
// `record`, as a run whose VELDOR.DEF holds no place does.
inline check::Result check_one_log(Stage& stage, const std::string& record, const std::string& log,
                                   check::StretchCheck& day) {
  stage.files.add_file("VELDOR.DEF", "*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n*a\r\n" + record + "\r\n*z\r\n");
  stage.files.add_file("LOG/NF0305.LOG", log);
  check::Settings settings;
  if (check::read_settings(stage.services, "VELDOR.DEF", settings) != check::Result::ok)
    return check::Result::read_failed;
  const check::Result result = check::check_stretch(stage.services, settings, {1996, 3, 5}, day);
  stage.diagnostics.release();
  return result;
}

#endif  // VELDOR_TESTS_HARNESS_H_
