// More than a year of two users' lives with veldor, through the built
// program, with faketime setting the time of each run.
//
// The host is a model: it keeps the ID's last logout, shows it at every
// login and replaces it at every logout, the user's or an intruder's.  The
// user's terminal program writes the logs as the sessions go, each line at
// the time it comes, and each log's modification time is the time of its
// last line.  Intruders log in now and then and leave nothing in the
// user's logs.
//
// The day user has one to three sessions a day, days off, days the check
// is not run, runs after each session, logs that a terminal program saved
// as UTF-8 or with LF alone; the terminal starts a new log on the day's
// first session.  The night user logs in from 22:30, often past
// midnight, and runs the check in the evening or after midnight; the
// terminal appends to a log that is there (also to last year's of the
// date) and names its logs one of two ways: by the day a session began
// (the whole session goes there), or by the day each line is written (a
// session split at midnight has its logout in the next day's log).  Now
// and then either user's terminal program has its logging off for a day:
// those sessions are in no log.
//
// Two more lives of the night user's have a PC clock that steps, while the
// host's times stay right: the logs are named and dated by the PC's clock,
// and the runs see it.  In one the clock runs fast now and then, and a time
// sync sets it back by minutes just after the PC's midnight, so that the
// session after the sync is logged under the day before the run's.  In the
// other the clock is also set back by days for a while (runs under it, and
// once nights with none), set ahead for a night or three (once 31 days),
// and once set to 2000 (a battery that lost the date); each time it is set
// right again.
//
// Every run is judged by what the simulation knows happened, not by what
// the code does.  The logs that a run reads are the stretch: the rest of
// the log where the last run recorded, then the log of each later day up
// to today, last year's logs of a date left out; without that place, the
// logs from the newest one of the last 31 days that holds the record (or
// yesterday's) to today's.  Where the record is the user's last logout and
// every session since is whole in the stretch, the run warns of each
// intrusion since and shows its link, or else says OK; where a line or a
// log is missing, the run may warn or doubt, but never says OK; sessions
// after the last one logged are in no run's reach, and the run checks
// those before them.  A run without today's log, where the stretch holds
// others, says that it is missing.  Where the clock steps, a place dated
// ahead of the clock (up to 31 days) serves, with a note that says so:
// the stretch is then its log from the place, the logs of the 31 days
// after it, and yesterday's and today's logs from the logout expected on;
// and where the stretch's first login would warn, or the clock stands
// before the place's day, or the stretch begins with a logout line or
// holds no login, the logs of the 31 days before the place's day join it
// from their first line of a session since the record.  A place that no
// longer follows the record (a run kept it while the clock stood back)
// does not serve: the run looks back for the record, and reads the
// place's log from the place.  A clock more than 31 days before the
// place's day gives the doubtful mark and records nothing.  The run
// records the stretch's last logout line (where the clock steps, its
// latest) and the place after it; a place dated ahead of the clock, or
// one that a joined log would set before the place's day, stays unless
// the new one lies after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "child_process.h"
#include "faked_clock.h"
#include "scratch_dir.h"
#include "screen_texts.h"
#include "sjis.h"

namespace {

namespace fs = std::filesystem;
namespace chr = std::chrono;
using screen::Verdict;
using Time = chr::sys_seconds;
using Day = chr::sys_days;
using chr::hours;
using chr::minutes;
using chr::seconds;

constexpr int kDays = 400;
// The first day, 2027-10-01: the days run over a year's end, over
// 2028-02-29, and into a second October, where last year's logs of the
// same dates are still in the folder.
constexpr Day kFirstDay{chr::year{2027} / 10 / 1};
// How far back a run without a place looks for the log that holds its
// record, and how old a place may be.
constexpr int kDaysBack = 31;
constexpr int kPlaceDays = 365;

const std::string kSettingsHead = "; the simulated user's settings\r\n*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n";

std::string format_time(Time t, char date_separator) {
  const Day day = chr::floor<chr::days>(t);
  const chr::year_month_day date{day};
  const chr::hh_mm_ss clock{t - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d%c%02u%c%02u %02d:%02d:%02d", static_cast<int>(date.year()), date_separator,
                static_cast<unsigned>(date.month()), date_separator, static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

// The host's times: text that sorts as the times do.
std::string host_time(Time t) { return format_time(t, '/'); }

// A date as the place in VELDOR.DEF writes it.
std::string place_date(Day day) { return host_time(Time{day}).substr(0, 10); }

Day date_of(int day) { return kFirstDay + chr::days{day}; }
Day day_of(Time t) { return chr::floor<chr::days>(t); }

std::string log_name(Day day) {
  const chr::year_month_day date{day};
  char name[32];
  std::snprintf(name, sizeof name, "LOG/NF%02u%02u.LOG", static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  return name;
}

// How a terminal program saves its logs.
struct LogStyle {
  const char* name;
  bool utf8;
  bool byte_order_mark;  // at the start of a log it makes
  bool minus_signs;      // "−" (U+2212) for "－" in the logout line, as some converters write it
  bool lf_only;
};
constexpr LogStyle kStyles[] = {
    {"Shift-JIS", false, false, false, false},
    {"Shift-JIS, LF only", false, false, false, true},
    {"UTF-8", true, false, false, false},
    {"UTF-8 with BOM, LF only", true, true, false, true},
    {"UTF-8, minus signs", true, false, true, false},
    {"UTF-8 with BOM, minus signs, LF only", true, true, true, true},
};
constexpr std::size_t kStyleCount = std::size(kStyles);

std::string text_line(const LogStyle& style, const char8_t* text) {
  return (style.utf8 ? utf8(text) : sjis(text)) + (style.lf_only ? "\n" : "\r\n");
}

std::string login_line(const LogStyle& style, const std::string& host) {
  return (style.utf8 ? screen::kPreviousUtf8 : screen::kPrevious) + host + (style.lf_only ? "\n" : "\r\n");
}

std::string logout_line(const LogStyle& style, const std::string& time) {
  const std::string prefix = !style.utf8         ? screen::kLogout
                             : style.minus_signs ? utf8(u8"        LOG OUT −−− ")
                                                 : screen::kLogoutUtf8;
  return prefix + time + (style.lf_only ? "\n" : "\r\n");
}

// What the host and the other members send during a session, the host's
// prefixes among it where they are no line's start.
const char8_t* const kChat[] = {
    u8"ＳＹＳＯＰ：こんばんは。今日もお疲れさまです。",
    u8"ＭＡＩＬ：新着メールが２通あります。",
    u8"＃３　会議室の書き込みを読んでいます……",
    u8"ＭＯＲＩ：> 前回LOG OUT の時刻は毎回確かめましょう",
    u8"前回のLOG OUTの時刻は、ログイン直後の行に出ます。",
    u8"　　　　LOG OUT －－－ は終わりの印です",
    u8"         LOG OUT －－－ 2027/01/01 00:00:00 (nine blanks)",
    u8"ＦＡＱ：パスワードは定期的に変えましょう。パスワードは他人に教えないでください。ログの保存もお忘れなく。",
    u8"ＴＡＮＡＫＡ：明日のオフ会、よろしくお願いします！",
};

// How a terminal program names its logs.
enum class Naming {
  by_session_start,  // a session's whole text goes into the log of the day it began
  by_line_day,       // each line goes into the log of the day it is written
};
struct Terminal {
  Naming naming;
  const LogStyle* style;
  bool new_log_each_day;  // a log of an earlier day is replaced, not appended to
  bool logging = true;    // false: logging was off, and the sessions went unlogged
};

enum class RunMode { once, not_run, after_each, after_first_only };
enum class Mishap {
  none,
  log_deleted,        // the logs removed before any run read them
  first_logout_lost,  // the connection dropped: the first session has no logout line
  last_logout_lost,   // the same at the last session, before the run
  second_login_lost,  // the terminal began the log after the second session's login
};

struct Session {
  std::string host;    // what the host showed at the login: the ID's previous logout
  std::string logout;  // the logout's time
  int intrusions = 0;  // intruders' sessions since the user's previous logout
  bool login_line = true;
  bool logout_line = true;
  bool logged = true;  // false: the terminal program wrote none of it
};

// One of the host's lines in a log, as the model wrote it.
struct HostLine {
  bool login;
  std::string stamp;
  std::size_t end;  // the offset after its line end
  Time written;
  int session;  // its index in the life's sessions
};

struct LogFile {
  std::string bytes;
  Time modified{};
  int generation = 0;  // a new one for each file made anew
  std::vector<HostLine> lines;
};

// Where a run stopped reading, as the model expects VELDOR.DEF to hold it.
struct Place {
  bool set = false;
  Day date{};
  std::size_t offset = 0;
  int generation = 0;
};

// What a run showed, read back from its screen.
struct Shown {
  Verdict verdict;
  std::string host;
  std::string expected;
};

std::optional<Shown> read_report(const std::string& out) {
  const std::string host_label = sjis(u8"◆ホスト側          [ ");
  const std::string pc_label = sjis(u8"◇パソコン側        [ ");
  const std::size_t host_at = out.find(host_label);
  const std::size_t pc_at = out.find(pc_label);
  if (host_at == std::string::npos || pc_at == std::string::npos) return std::nullopt;
  const std::size_t host_from = host_at + host_label.size();
  const std::size_t host_end = out.find(" ]\x1B[9;5H", host_from);
  const std::size_t pc_from = pc_at + pc_label.size();
  const std::size_t pc_end = out.find(" ]\r\n\a", pc_from);
  if (host_end == std::string::npos || pc_end == std::string::npos) return std::nullopt;
  Shown shown{Verdict::ok, out.substr(host_from, host_end - host_from), out.substr(pc_from, pc_end - pc_from)};
  for (const Verdict verdict : {Verdict::warning, Verdict::ok, Verdict::doubtful}) {
    if (out == screen::kBanner + screen::report(shown.host, shown.expected, verdict)) {
      shown.verdict = verdict;
      return shown;
    }
  }
  return std::nullopt;
}

const char* verdict_name(Verdict verdict) {
  switch (verdict) {
    case Verdict::warning: return "warning";
    case Verdict::ok: return "OK";
    case Verdict::doubtful: return "doubtful";
  }
  return "?";
}

struct Tally {
  int days = 0;
  int session_days = 0;
  int sessions = 0;
  // The user's habits, each of which must come up.
  int days_not_run = 0;  // sessions, and no run
  int days_off = 0;      // no session
  int days_run_after_each = 0;
  int days_run_after_first = 0;
  int mishaps = 0;
  int logs_by_style[kStyleCount] = {};  // the days' or the terminals' logs
  int runs = 0;
  int runs_without_todays_log = 0;  // today's log missing: the stretch's other logs give the report
  int unlogged_days = 0;            // days whose sessions the terminal program did not log
  int runs_after_unlogged = 0;      // runs while the last sessions went unlogged
  int oks_after_unlogged = 0;       // ... that said OK of the sessions before, with the note
  int runs_without_any_log = 0;     // no log in the stretch at all
  int runs_without_place = 0;       // no place that serves: the run looks back for its record
  int oks = 0;
  int warnings = 0;
  int doubts = 0;
  int intrusions = 0;
  int intrusions_warned = 0;   // on the run that first covered them, where it could know
  int intrusions_unknown = 0;  // covered by a run that could not know
  int intrusions_missed = 0;   // covered by a run that could know, and not warned of
  int runs_unknown = 0;        // runs that could not know
  int false_alarms = 0;        // a warning where all was well and the run could know
  int false_doubts = 0;        // the doubtful mark there
  int missed = 0;              // an intrusion the run could know of, not warned
  int ok_without_proof = 0;    // OK where the run could not know, or had nothing to check
  int wrong_link = 0;          // the right verdict, another link shown
  int wrong_record = 0;        // VELDOR.DEF not as the run should leave it
  int last_years_log = 0;      // runs that met last year's log of a date, or last year's text in a log
  int other_faults = 0;        // exit status or screen not as they should be
  // The night user's.
  int sessions_over_midnight[2] = {};  // by Naming
  int runs_after_midnight = 0;
  int evening_runs = 0;
  int intrusions_before_night = 0;  // in the day, before the night's first session
  int intrusions_between = 0;       // between two of the user's sessions
  int intrusions_after_last = 0;    // after the night's last session
  int logs_appended_to_last_year = 0;
  // Where the PC's clock steps.
  int steps_back_near_midnight = 0;  // a time sync that fixes a fast clock, the PC past midnight before it
  int steps_back_days = 0;           // the clock set back by hand for a while
  int steps_ahead_days = 0;          // the clock set ahead for a while
  int steps_far_back = 0;            // a battery that lost the date
  int steps_set_right = 0;           // the clock set right after days back, ahead or far back
  int runs_stepped = 0;              // runs while the PC's clock was not right
  int stepped_by_verdict[3] = {};    // their verdicts, by Verdict
  int unlooked_by_verdict[3] = {};   // the verdicts of runs that do not look where a session is (kUnlooked)
};

// What the run should show and leave, from what happened.
struct Truth {
  bool knows = true;
  std::string why_not;  // when it cannot know
  int intrusions_known = 0;
  int intrusions_unknown = 0;
  Shown shown{Verdict::ok, "", ""};
  bool first_run = false;
  bool any_log = false;
  bool place_serves = false;
  bool meets_last_year = false;
  // The last sessions went unlogged: the run checks those before them, and
  // an OK must say that today's log is missing.
  bool unlogged_tail = false;
  // The PC's clock stands more than kDaysBack days before the place's day:
  // the run reads no log by its names and records nothing.
  bool far_behind = false;
  // The place serves and is dated ahead of the clock: a note says so.
  bool place_ahead = false;
  // The last run's place stays unless the run's lies after it (see Stretch).
  bool place_kept = false;
  bool doubt_allowed = false;  // an OK, or the doubtful mark where a logout line is lost before last year's lines
  // The stretch's last logout line and the place after it; none: VELDOR.DEF stays as it was.
  bool records = false;
  std::string logout;
  Place place;
};

// Why a run cannot know, where the clock stood back for a session and the
// run does not look in the logs before the place's day for it: no login of
// the stretch would warn, and the clock does not stand before that day.
// Why a run cannot know, where a log of a day after the place's, read
// whole, holds lines of the sessions before the record, and not last
// year's: from the place on, the run takes such lines for this stretch's,
// as it cannot tell them from real lines after a record that another user
// forged (a time to come), and a warning found in a log read stands.
constexpr const char* kBeforeTheRecord =
    "a later log holds sessions from before the record, which the run cannot tell from lines after a forged one";

constexpr const char* kUnlooked = "a session's line is in a log of the days before the place, where the run does not look";

// A life's model of the host, the log folder and VELDOR.DEF, and its runs.
class Life {
 public:
  Life(fs::path folder, std::string veldor, std::uint32_t seed)
      : folder_(std::move(folder)), veldor_(std::move(veldor)), rng_(seed) {
    const char* path = std::getenv("PATH");
    const char* asan = std::getenv("ASAN_OPTIONS");
    const char* ubsan = std::getenv("UBSAN_OPTIONS");
    // NO_FAKE_STAT: faketime leaves the files' times as the simulation set
    // them, where it would show each file changed at the faked time.
    env_ = {"LC_ALL=C", "TZ=UTC", "NO_FAKE_STAT=1", std::string("PATH=") + (path ? path : "/usr/bin:/bin"),
            // faketime's library comes before the sanitizer's runtime.
            std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"};
    if (ubsan) env_.push_back(std::string("UBSAN_OPTIONS=") + ubsan);
    absolute_folder_ = fs::canonical(folder_);
  }
  virtual ~Life() = default;

  void live(int days) {
    for (int day = 0; day < days; ++day) live_day(day);
  }

  const Tally& tally() const { return tally_; }
  int intrusions_not_yet_shown() const {
    int count = pending_intrusions_;
    for (std::size_t i = checked_; i < sessions_.size(); ++i) count += sessions_[i].intrusions;
    return count;
  }

 protected:
  virtual void live_day(int day) = 0;

  // The PC's clock at the true time `t`: the logs are named and dated by
  // it, and the runs see it; the host's times stay true.
  Time pc(Time t) const {
    seconds offset{0};
    for (const ClockStep& step : clock_steps_) {
      if (step.at <= t) offset = step.offset;
    }
    return t + offset;
  }
  // From the true time `at` on, the PC's clock is `offset` off.
  void step_clock(Time at, seconds offset) {
    clock_steps_.push_back(ClockStep{at, offset});
    if (verbose_) std::cout << "simulation: the clock steps at " << format_time(at, '-') << " to " << offset.count() << " s off\n";
  }
  seconds clock_offset(Time t) const { return pc(t) - t; }

  std::uint32_t next() { return rng_(); }
  long between(long low, long high) { return low + static_cast<long>(next() % static_cast<std::uint32_t>(high - low + 1)); }
  bool chance(int percent) { return static_cast<int>(next() % 100) < percent; }
  Time at_second(Time from, Time to) { return from + seconds{between(0, (to - from).count())}; }

  void set_settings(const std::string& bytes) {
    settings_ = bytes;
    write_file(folder_ / "VELDOR.DEF", settings_);
  }

  // An intruder's session that starts between `from` and `to`.
  void intrude(Time from, Time to, long longest) {
    const Time login = at_second(from, to);
    host_last_logout_ = host_time(login + seconds{between(90, longest)});
    ++pending_intrusions_;
    ++tally_.intrusions;
  }

  // The user's session from `login` to `logout` (when the host logged the
  // ID out, also where the connection dropped), written by `terminal`.
  void session(const Terminal& terminal, Time login, Time logout, bool with_login_line, bool with_logout_line) {
    Session s{host_last_logout_, host_time(logout), pending_intrusions_, with_login_line, with_logout_line,
              terminal.logging};
    pending_intrusions_ = 0;
    host_last_logout_ = s.logout;
    const int index = static_cast<int>(sessions_.size());
    sessions_.push_back(s);
    ++tally_.sessions;
    if (!terminal.logging) return;
    // The terminal program names its logs, and the file system dates
    // them, by the PC's clock.
    const Day log_day = day_of(pc(login - seconds{40}));
    auto put = [&](Time at, const std::string& bytes, std::optional<bool> host_line, const std::string& stamp) {
      const Time shown = pc(at);
      write_line(terminal, terminal.naming == Naming::by_session_start ? log_day : day_of(shown), shown, bytes,
                 host_line, stamp, index);
    };
    const LogStyle& style = *terminal.style;
    put(login - seconds{40}, text_line(style, u8"ATDT 0123456789"), std::nullopt, "");
    put(login - seconds{20}, text_line(style, u8"CONNECT 9600"), std::nullopt, "");
    if (with_login_line) put(login, login_line(style, s.host), true, s.host);
    const long lines = between(1, 6);
    for (long k = 1; k <= lines; ++k) {
      put(login + (logout - login) * k / (lines + 1), text_line(style, kChat[next() % std::size(kChat)]), std::nullopt, "");
    }
    if (with_logout_line) put(logout, logout_line(style, s.logout), false, s.logout);
    put(logout + seconds{3}, text_line(style, u8"NO CARRIER"), std::nullopt, "");
    if (day_of(login - seconds{40}) != day_of(logout + seconds{3})) {
      ++tally_.sessions_over_midnight[terminal.naming == Naming::by_session_start ? 0 : 1];
    }
  }

  void write_line(const Terminal& terminal, Day day, Time at, const std::string& bytes, std::optional<bool> host_line,
                  const std::string& stamp, int session_index) {
    const std::string name = log_name(day);
    auto found = logs_.find(name);
    if (found != logs_.end() && terminal.new_log_each_day && day_of(found->second.modified) < day_of(at)) {
      logs_.erase(found);
      found = logs_.end();
    }
    if (found == logs_.end()) {
      found = logs_.emplace(name, LogFile{}).first;
      found->second.generation = ++generations_;
      if (terminal.style->byte_order_mark) found->second.bytes = "\xEF\xBB\xBF";
      ++tally_.logs_by_style[terminal.style - kStyles];
    } else if (day_of(found->second.modified) < day) {
      ++tally_.logs_appended_to_last_year;
    }
    LogFile& log = found->second;
    log.bytes += bytes;
    log.modified = at;
    if (host_line) log.lines.push_back(HostLine{*host_line, stamp, log.bytes.size(), at, session_index});
    unsynced_.insert(name);
  }

  // The logs written by the sessions from `first` on.
  std::set<std::string> logs_of_sessions(std::size_t first) const {
    std::set<std::string> names;
    for (const auto& [name, log] : logs_) {
      for (const HostLine& line : log.lines) {
        if (line.session >= static_cast<int>(first)) names.insert(name);
      }
    }
    return names;
  }

  void delete_log(const std::string& name) {
    fs::remove(folder_ / name);
    logs_.erase(name);
    unsynced_.erase(name);
  }

  // The log folder on the disk as the model holds it, each log's
  // modification time the time of its last line.
  void sync_logs() {
    for (const std::string& name : unsynced_) {
      const LogFile& log = logs_.at(name);
      write_file(folder_ / name, log.bytes);
      std::error_code failed;
      fs::last_write_time(folder_ / name, chr::file_clock::from_sys(log.modified), failed);
      if (failed) ADD_FAILURE() << "cannot set the time of " << name << ": " << failed.message();
    }
    unsynced_.clear();
  }

  // The sessions from the user's last logout on that are still unrecorded,
  // for a life that begins with a record.
  void begin_with_record() {
    checked_ = sessions_.size();
    record_ = sessions_.back().logout;
    since_record_ = sessions_.size();
  }

  // A run at the true time `when`, under the PC's clock.
  void run(Time when) {
    const Time at = pc(when);
    ++tally_.runs;
    if (at != when) ++tally_.runs_stepped;
    sync_logs();
    const Truth expected = truth(at);
    child::Launch launch;
    launch.program = veldor_;
    launch.dir = folder_;
    launch.env = env_;
    for (const std::string& setting : faked_clock_env(format_time(at, '-'))) launch.env.push_back(setting);
    const child::Outcome outcome = child::run(launch);
    const std::string settings_after = read_file(folder_ / "VELDOR.DEF");
    const std::string context = "run at " + format_time(at, '-') + ", record [" + record_ + "], stderr: " + outcome.err;
    if (expected.meets_last_year) ++tally_.last_years_log;
    if (!expected.place_serves) ++tally_.runs_without_place;
    const bool todays_log = logs_.count(log_name(day_of(at))) > 0;
    if (!todays_log) ++tally_.runs_without_todays_log;

    if (!expected.any_log) {
      ++tally_.runs_without_any_log;
      if (outcome.status != 2 || outcome.out != screen::kBanner + screen::kLogOpenFailed) {
        ++tally_.other_faults;
        ADD_FAILURE() << "a run without any log must fail to open today's; status " << outcome.status << "; " << context;
      }
      check_settings(settings_after, context);
      return;
    }
    const std::optional<Shown> shown = read_report(outcome.out);
    if (outcome.status != 0 || !shown) {
      ++tally_.other_faults;
      ADD_FAILURE() << "no complete run: status " << outcome.status << "; " << context << describe_since();
      return;
    }
    judge(expected, *shown, context + describe_since());
    if (at != when) ++tally_.stepped_by_verdict[static_cast<int>(shown->verdict)];
    if (expected.far_behind && shown->verdict != Verdict::doubtful) {
      ++tally_.other_faults;
      ADD_FAILURE() << "a clock far behind the place gives " << verdict_name(shown->verdict) << ", not the doubtful mark; "
                    << context;
    }
    check_notes(expected, outcome.err, context);
    if (expected.unlogged_tail) {
      ++tally_.runs_after_unlogged;
      tally_.oks_after_unlogged += shown->verdict == Verdict::ok;
    }
    // A clock far behind the place: no log is read by its names, nor missed.
    if (!todays_log && !expected.far_behind) check_no_log_of_today(expected, shown->verdict, day_of(at), outcome.err, context);

    if (expected.records) {
      const std::size_t after_record = settings_.find("*a\r\n") + 4;
      std::string updated = settings_.substr(0, after_record) + expected.logout + "\r\n*b\r\n" + record_ +
                            "\r\n*p\r\n" + place_of(settings_after, expected.place) + "\r\n*z\r\n";
      if (settings_.size() > updated.size()) updated += settings_.substr(updated.size());
      settings_ = updated;
      record_ = expected.logout;
      place_ = expected.place;
      find_since_record();
    }
    check_settings(settings_after, context);
    checked_ = sessions_.size();
  }

  // The settings file as a run that records leaves it: the lines after the
  // first `*a` line rewritten, the old bytes past the new end kept.
  void check_settings(const std::string& settings_after, const std::string& context) {
    if (settings_after == settings_) return;
    ++tally_.wrong_record;
    ADD_FAILURE() << "VELDOR.DEF is not as the run should leave it; " << context << "\nexpected "
                  << testing::PrintToString(settings_) << "\nfound " << testing::PrintToString(settings_after);
    settings_ = settings_after;
    take_record_and_place(settings_after);
  }

  // The first session after the one whose logout is the record.
  void find_since_record() {
    since_record_ = sessions_.size() + 1;  // none: the record is no logout of the user's
    for (std::size_t i = sessions_.size(); i > 0; --i) {
      if (sessions_[i - 1].logout == record_) {
        since_record_ = i;
        break;
      }
    }
  }

  // The record and the place as a run left them where they are not as it
  // should have: the next runs are judged from there, each fault once.
  void take_record_and_place(const std::string& settings) {
    auto value = [&settings](const char* marker) -> std::optional<std::string> {
      const std::size_t at = settings.find(marker);
      if (at == std::string::npos) return std::nullopt;
      const std::size_t from = at + std::strlen(marker);
      return settings.substr(from, settings.find("\r\n", from) - from);
    };
    if (const auto record = value("\r\n*a\r\n")) record_ = *record;
    find_since_record();
    const auto place = value("\r\n*p\r\n");
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    unsigned long offset = 0;
    if (!place || std::sscanf(place->c_str(), "%d/%u/%u %lu", &year, &month, &day, &offset) != 4) {
      place_ = Place{};
      return;
    }
    const auto log = logs_.find("LOG/" + fs::path(*place).filename().string());
    place_ = Place{true, Day{chr::year{year} / month / day}, offset, log == logs_.end() ? -1 : log->second.generation};
  }

  // The `*p` value that VELDOR.DEF should hold for `place`: its date, its
  // offset and its log's absolute name; the fingerprint as the file holds
  // it, where it is one.  The next run's notes tell whether it serves.
  std::string place_of(const std::string& settings_after, const Place& place) const {
    const std::string head = place_date(place.date) + " " + std::to_string(place.offset) + " ";
    const std::string tail = " " + (absolute_folder_ / log_name(place.date)).string();
    std::string print = "(no fingerprint)";
    const std::size_t at = settings_after.find("\r\n*p\r\n");
    if (at != std::string::npos) {
      const std::size_t from = at + 6;
      const std::string value = settings_after.substr(from, settings_after.find("\r\n", from) - from);
      if (value.size() == head.size() + 16 + tail.size() && value.compare(0, head.size(), head) == 0 &&
          value.compare(head.size() + 16, std::string::npos, tail) == 0 &&
          value.find_first_not_of("0123456789abcdef", head.size()) == head.size() + 16) {
        print = value.substr(head.size(), 16);
      }
    }
    return head + print + tail;
  }

  // A run without today's log, while the stretch holds others, says so:
  // a session today, which the terminal program did not log, is not in
  // the check.
  void check_no_log_of_today(const Truth& expected, Verdict verdict, Day today, const std::string& err,
                             const std::string& context) {
    // A log joined as written while the clock stood back holds the day's
    // sessions: the run says that instead.
    if (err.find(": note: written while the clock stood back; joined at line ") != std::string::npos) return;
    if (err.find("note: no log of today (" + log_name(today) + "): ") == std::string::npos) {
      ++tally_.other_faults;
      ADD_FAILURE() << "a " << verdict_name(verdict) << " without today's log does not say that it is missing"
                    << (expected.unlogged_tail ? " (the last sessions went unlogged)" : "") << "; " << context;
    }
  }

  // A place that serves is taken without a note; one that does not says why.
  void check_notes(const Truth& expected, const std::string& err, const std::string& context) {
    // A place dated ahead of the clock serves with a note that says so.
    const std::string ahead = "VELDOR.DEF: note: its place is dated in the future (did the clock go back?)";
    const bool ahead_noted = err.find(ahead) != std::string::npos;
    if (ahead_noted != (expected.place_serves && expected.place_ahead)) {
      ++tally_.other_faults;
      ADD_FAILURE() << (ahead_noted ? "a note says the place is ahead of the clock" : "no note says the place is ahead "
                                                                                      "of the clock")
                    << "; " << context;
    }
    std::size_t noted_at = err.find("VELDOR.DEF: note:");
    if (ahead_noted && noted_at == err.find(ahead)) noted_at = err.find("VELDOR.DEF: note:", noted_at + 1);
    const bool place_noted = noted_at != std::string::npos;
    if (place_.set && !expected.far_behind && place_noted == expected.place_serves) {
      ++tally_.other_faults;
      ADD_FAILURE() << (expected.place_serves ? "the place should serve" : "the place no longer serves") << "; "
                    << context;
    }
    if (expected.first_run && err.find("no logout recorded yet") == std::string::npos) {
      ++tally_.other_faults;
      ADD_FAILURE() << "the first run does not say that no logout is recorded yet; " << context;
    }
  }

  // A line of the stretch and the day its log stands for.
  struct Seen {
    const HostLine* line;
    Day date;
    std::string log;
  };
  struct Stretch {
    bool any_log = false;
    bool place_serves = false;
    bool meets_last_year = false;
    bool far_behind = false;
    bool place_ahead = false;  // it serves, dated after today
    // The last run's place stays unless the run's lies after it: it is
    // dated ahead of the clock (the clock went back since that run), or it
    // does not follow the record (a run kept it so), and its log is then
    // read on from it.
    bool place_kept = false;
    bool read_on = false;
    // A log after the place's holds lines of this year's sessions from
    // before the record (the clock went back since they were written, and
    // the runs then read them): see kBeforeTheRecord.
    bool before_the_record = false;
    // Without a place that serves, no log that the look back reaches holds
    // the record (the clock stands before the log that does).
    bool record_unjoined = false;
    bool unlooked = false;  // sessions since the record are in logs before the place's day, where the run does not look
    std::vector<Seen> lines;
  };

  // The lines of the log for `date` (none where it is an older year's:
  // changed before its day), from the first for which `from` holds.
  template <typename From>
  void take_log(Stretch& stretch, Day date, From from) const {
    const auto log = logs_.find(log_name(date));
    if (log == logs_.end()) return;
    stretch.any_log = true;
    if (day_of(log->second.modified) < date) {
      stretch.meets_last_year = true;
      return;
    }
    bool taking = false;
    for (const HostLine& line : log->second.lines) {
      taking = taking || from(line);
      if (!taking) continue;
      stretch.lines.push_back(Seen{&line, date, log->first});
      if (day_of(line.written) < date) stretch.meets_last_year = true;
    }
  }

  // The stretch where the PC's clock may have stepped, from a place that
  // serves also when it is dated ahead of the clock (up to kDaysBack
  // days): the place's log from the place; then each later day's log up to
  // today, or, where the place is ahead, the logs of the kDaysBack days
  // after it and today's log.  The logs of the kDaysBack days before the
  // place's day are joined from the first login of a session since the
  // record, which the run finds by the host's own times.  Without a place
  // that serves, the look back as without steps.
  // The line before the place is a logout line of the record, as after
  // the place of the run that recorded it; a run that kept the place of
  // an earlier one while the clock stood back recorded a later logout.
  bool place_follows_record() const {
    const auto log = logs_.find(log_name(place_.date));
    if (log == logs_.end()) return false;
    return std::any_of(log->second.lines.begin(), log->second.lines.end(), [&](const HostLine& line) {
      return !line.login && line.end == place_.offset && line.stamp == record_;
    });
  }

  Stretch stepped_stretch(Day today) const {
    if (!place_.set) return stretch(today);
    const auto place_log = logs_.find(log_name(place_.date));
    const bool same_log = place_log != logs_.end() && place_log->second.generation == place_.generation;
    const bool ahead = today < place_.date;
    const bool in_reach = today - place_.date < chr::days{kPlaceDays} && place_.date - today <= chr::days{kDaysBack};
    const bool follows = same_log && place_follows_record();
    if (!(same_log && in_reach && follows)) {
      Stretch far;
      if (place_.date - today > chr::days{kDaysBack}) {
        far.far_behind = far.any_log = true;
        return far;
      }
      const bool read_on = same_log && in_reach && !follows;
      Stretch back = stretch(today, read_on, read_on || ahead);
      back.place_kept = read_on || ahead;
      back.read_on = read_on;
      return back;
    }
    Stretch stretch;
    stretch.place_serves = true;
    stretch.place_ahead = ahead;
    stretch.place_kept = ahead;
    std::set<Day> read;
    auto take = [&](Day date, auto from) {
      if (read.insert(date).second) take_log(stretch, date, from);
    };
    const std::size_t offset = place_.offset;
    take(place_.date, [offset](const HostLine& line) { return line.end > offset; });
    auto all = [](const HostLine&) { return true; };
    const Day last = place_.date <= today ? today : place_.date + chr::days{kDaysBack};
    for (Day date = place_.date + chr::days{1}; date <= last; date += chr::days{1}) take(date, all);
    const std::string place_day = place_date(place_.date);
    const int since_record = static_cast<int>(since_record_);
    stretch.before_the_record = std::any_of(stretch.lines.begin(), stretch.lines.end(), [&](const Seen& seen) {
      return seen.date > place_.date && seen.line->session < since_record && seen.line->stamp < record_ &&
             seen.line->stamp >= place_day;
    });
    // Yesterday's log (under a clock before the place's day) and today's,
    // each from its first line that does not sort before the logout
    // expected as the run comes to it.
    auto expected_now = [&stretch, this] {
      for (auto seen = stretch.lines.rbegin(); seen != stretch.lines.rend(); ++seen) {
        if (!seen->line->login) return seen->line->stamp;
      }
      return record_;
    };
    if (ahead) {
      const std::string expected = expected_now();
      take(today - chr::days{1}, [expected](const HostLine& line) { return line.stamp >= expected; });
    }
    const std::string expected = expected_now();
    take(today, [expected](const HostLine& line) { return line.stamp >= expected; });
    // The look in the logs before the place's day, made where the
    // stretch's first login would warn, or the clock stands before the
    // place's day, or the first link would be doubtful for want of a
    // login: the stretch begins with a logout line, or holds no login.
    const auto first_login = std::find_if(stretch.lines.begin(), stretch.lines.end(),
                                          [](const Seen& seen) { return seen.line->login; });
    const bool logout_first = !stretch.lines.empty() && !stretch.lines.front().line->login &&
                              stretch.lines.front().line->stamp != record_;
    const bool look = today < place_.date || first_login == stretch.lines.end() || logout_first ||
                      first_login->line->stamp > record_;
    const std::size_t before_look = stretch.lines.size();
    const int since = static_cast<int>(since_record_);
    for (int back = kDaysBack; back >= 1; --back) {
      // From the first line of a session since the record: its login, or,
      // where a session split at the PC's midnight went on from the log
      // before, its logout.
      take(place_.date - chr::days{back}, [since](const HostLine& line) { return line.session >= since; });
    }
    if (!look) {
      stretch.unlooked = stretch.lines.size() > before_look;
      stretch.lines.resize(before_look);
    } else if (stretch.lines.size() > before_look) {
      // A place in a log joined so lies before the place's day: the
      // sessions after the place, in the later logs, would be read again.
      stretch.place_kept = true;
    }
    return stretch;
  }

  // `read_on`: the log of the place counts from the place on, or from a
  // line equal to the record where that comes first.  `by_time`: a place
  // that stays does not serve; each log counts from its first line that
  // does not sort before the logout expected (the run read the sessions
  // before when the clock stood for their day), except where the record
  // is in today's log, which the look back reads as it finds it.
  Stretch stretch(Day today, bool read_on = false, bool by_time = false) const {
    Stretch stretch;
    Day start = today - chr::days{1};
    std::size_t offset = 0;
    if (place_.set && !read_on) {
      const auto log = logs_.find(log_name(place_.date));
      stretch.place_serves = log != logs_.end() && log->second.generation == place_.generation &&
                             place_.date <= today && today - place_.date < chr::days{kPlaceDays};
    }
    if (stretch.place_serves) {
      start = place_.date;
      offset = place_.offset;
    } else if (!record_.empty()) {
      stretch.record_unjoined = true;
      for (int back = 0; back <= kDaysBack; ++back) {
        const auto log = logs_.find(log_name(today - chr::days{back}));
        if (log == logs_.end()) continue;
        const auto& lines = log->second.lines;
        if (std::any_of(lines.begin(), lines.end(), [&](const HostLine& l) { return l.stamp == record_; })) {
          stretch.record_unjoined = false;
          start = today - chr::days{back};
          break;
        }
      }
    }
    for (Day date = start; date <= today; date += chr::days{1}) {
      const auto log = logs_.find(log_name(date));
      if (log == logs_.end()) continue;
      stretch.any_log = true;
      if (day_of(log->second.modified) < date) {  // last year's, and nothing since
        stretch.meets_last_year = true;
        continue;
      }
      bool counting = !(read_on && date == place_.date);
      const bool timed = by_time && start != today;
      std::string expected = record_;
      for (auto seen = stretch.lines.rbegin(); seen != stretch.lines.rend(); ++seen) {
        if (!seen->line->login) {
          expected = seen->line->stamp;
          break;
        }
      }
      bool in_time = !timed;
      for (const HostLine& line : log->second.lines) {
        if (date == start && line.end <= offset) continue;
        // A line starts at or after the place where the one before it ends there.
        counting = counting || line.stamp == record_ || line.end > place_.offset;
        in_time = in_time || line.stamp >= expected;
        if (!counting || !in_time) continue;
        stretch.lines.push_back(Seen{&line, date, log->first});
        if (day_of(line.written) < date) stretch.meets_last_year = true;
      }
    }
    return stretch;
  }

  Truth truth(Time at) const {
    Truth truth;
    const Stretch seen = stepping_ ? stepped_stretch(day_of(at)) : stretch(day_of(at));
    truth.any_log = seen.any_log;
    truth.place_serves = seen.place_serves;
    truth.meets_last_year = seen.meets_last_year;
    truth.far_behind = seen.far_behind;
    truth.place_ahead = seen.place_ahead;
    truth.place_kept = seen.place_kept;
    // The record for the next run: the stretch's last logout line, or,
    // where the clock steps and the logs are read out of the sessions'
    // order, its latest.  Last year's lines at the end of the stretch,
    // after a session whose logout line was lost, are read as the lines
    // that follow it (no later line shows them old): the last of them is
    // recorded, as without steps.
    const Seen* last_logout = nullptr;
    const Seen* latest = nullptr;
    for (const Seen& line : seen.lines) {
      if (line.line->login) continue;
      last_logout = &line;
      if (!latest || line.line->stamp >= latest->line->stamp) latest = &line;
    }
    // Where a later log holds sessions from before the record, the run
    // reads them as the stretch's: the last of its lines, as without steps.
    if (stepping_ && last_logout && day_of(last_logout->line->written) >= last_logout->date && !seen.before_the_record) {
      last_logout = latest;
    }
    if (last_logout) {
      truth.records = true;
      truth.logout = last_logout->line->stamp;
      truth.place = Place{true, last_logout->date, last_logout->line->end, logs_.at(last_logout->log).generation};
      const bool after = truth.place.date > place_.date ||
                         (truth.place.date == place_.date && truth.place.offset > place_.offset);
      if (seen.place_kept && !after) truth.place = place_;
    }
    if (truth.far_behind) {
      truth.knows = false;
      truth.why_not = "the clock stands far behind the place";
      for (std::size_t i = checked_; i < sessions_.size(); ++i) truth.intrusions_unknown += sessions_[i].intrusions;
      return truth;
    }
    auto in_stretch = [&seen](std::size_t session, bool login) {
      return std::any_of(seen.lines.begin(), seen.lines.end(), [&](const Seen& s) {
        return s.line->session == static_cast<int>(session) && s.line->login == login;
      });
    };
    auto cannot = [&truth](const char* why) {
      if (truth.knows) truth.why_not = why;
      truth.knows = false;
    };
    // The sessions whose links the run checks: those since the record; on
    // the first run, those since the first login it reads, whose link
    // cannot be checked.
    std::size_t first = since_record_;
    truth.first_run = record_.empty();
    if (truth.first_run) {
      first = sessions_.size();
      for (const Seen& s : seen.lines) {
        if (s.line->login) first = std::min(first, static_cast<std::size_t>(s.line->session));
      }
    } else if (first > sessions_.size()) {
      cannot("the record is not a logout of the user's");
    }
    if (seen.before_the_record) cannot(kBeforeTheRecord);
    // A later time at the first login, where no log read holds the record,
    // cannot be told from the user's own sessions in the days between.
    if (stepping_ && seen.record_unjoined && since_record_ < sessions_.size() && sessions_[since_record_].intrusions > 0) {
      cannot("no log that the look back reaches holds the record");
    }
    const std::size_t from = std::min(first, sessions_.size());
    // The sessions after the last one the terminal program logged: no run
    // can see them, and it checks those before them.
    std::size_t end = sessions_.size();
    while (end > from && !sessions_[end - 1].logged) --end;
    truth.unlogged_tail = end < sessions_.size();
    for (std::size_t i = from; i < end; ++i) {
      const Session& s = sessions_[i];
      if (!s.login_line) cannot("a login line is missing");
      if (!s.logout_line && i + 1 < end) cannot("a logout line is missing");
      // Last year's lines after a login whose logout line is lost: the
      // first of them may stand where its logout should, and the run may
      // doubt.
      truth.doubt_allowed = truth.doubt_allowed || (!s.logout_line && seen.meets_last_year);
      if ((s.login_line && !in_stretch(i, true)) || (s.logout_line && !in_stretch(i, false))) {
        cannot(seen.unlooked ? kUnlooked : "a session's line is in no log of the stretch");
      }
    }
    for (std::size_t i = checked_; i < sessions_.size(); ++i) {
      const bool knowable = truth.knows && i >= from && i < end && !(truth.first_run && i == from);
      (knowable ? truth.intrusions_known : truth.intrusions_unknown) += sessions_[i].intrusions;
    }
    if (!truth.knows) return truth;
    if (from == end) {  // nothing to check
      truth.shown = {Verdict::doubtful, "", record_};
      return truth;
    }
    for (std::size_t i = truth.first_run ? from + 1 : from; i < end; ++i) {
      if (sessions_[i].intrusions > 0) {
        truth.shown = {Verdict::warning, sessions_[i].host, i == from ? record_ : sessions_[i - 1].logout};
        return truth;
      }
    }
    truth.shown = {truth.first_run ? Verdict::doubtful : Verdict::ok, sessions_[from].host, record_};
    return truth;
  }

  void judge(const Truth& expected, const Shown& shown, const std::string& context) {
    switch (shown.verdict) {
      case Verdict::ok: ++tally_.oks; break;
      case Verdict::warning: ++tally_.warnings; break;
      case Verdict::doubtful: ++tally_.doubts; break;
    }
    const std::string seen = std::string(verdict_name(shown.verdict)) + " [" + shown.host + "] against [" +
                             shown.expected + "]";
    if (verbose_) {
      std::cout << "simulation: " << seen << "; "
                << (expected.knows ? "should be " + std::string(verdict_name(expected.shown.verdict))
                                   : "cannot know: " + expected.why_not)
                << "; " << context << "\n";
    }
    tally_.intrusions_unknown += expected.intrusions_unknown;
    if (!expected.knows) {
      ++tally_.runs_unknown;
      if (expected.why_not == kUnlooked) ++tally_.unlooked_by_verdict[static_cast<int>(shown.verdict)];
      if (shown.verdict == Verdict::ok) {
        ++tally_.ok_without_proof;
        ADD_FAILURE() << "OK although the run could not know (" << expected.why_not << "): " << seen << "; "
                      << context;
      }
      return;
    }
    switch (expected.shown.verdict) {
      case Verdict::warning:
        if (shown.verdict != Verdict::warning) {
          ++tally_.missed;
          tally_.intrusions_missed += expected.intrusions_known;
          ADD_FAILURE() << "intrusion missed: " << seen << "; " << context;
          return;
        }
        tally_.intrusions_warned += expected.intrusions_known;
        break;
      case Verdict::ok:
        if (shown.verdict == Verdict::doubtful && expected.doubt_allowed) return;
        if (shown.verdict != Verdict::ok) {
          ++(shown.verdict == Verdict::warning ? tally_.false_alarms : tally_.false_doubts);
          ADD_FAILURE() << "all was well, yet " << seen << "; " << context;
          return;
        }
        break;
      case Verdict::doubtful:  // the first run's first login, or no session to check
        if (shown.verdict != Verdict::doubtful) {
          ++(shown.verdict == Verdict::warning ? tally_.false_alarms : tally_.ok_without_proof);
          ADD_FAILURE() << "nothing to check against, yet " << seen << "; " << context;
          return;
        }
        break;
    }
    if (shown.host != expected.shown.host || shown.expected != expected.shown.expected) {
      ++tally_.wrong_link;
      ADD_FAILURE() << "shown " << seen << ", the link is [" << expected.shown.host << "] against ["
                    << expected.shown.expected << "]; " << context;
    }
  }

  std::string describe_since() const {
    std::string text = "\nsessions since the record:";
    for (std::size_t i = std::min(since_record_, checked_); i < sessions_.size(); ++i) {
      const Session& s = sessions_[i];
      text += "\n  host [" + s.host + "] logout [" + s.logout + "]" +
              (s.intrusions ? " after " + std::to_string(s.intrusions) + " intrusion(s)" : "") +
              (s.login_line ? "" : " no login line") + (s.logout_line ? "" : " no logout line");
      for (const auto& [name, log] : logs_) {
        for (const HostLine& line : log.lines) {
          if (line.session == static_cast<int>(i)) text += (line.login ? " login in " : " logout in ") + name;
        }
      }
    }
    return text;
  }

  struct ClockStep {
    Time at;
    seconds offset;
  };

  const bool verbose_ = std::getenv("VELDOR_SIMULATION_VERBOSE") != nullptr;
  bool stepping_ = false;  // the PC's clock steps: the stretch as stepped_stretch reads it
  std::vector<ClockStep> clock_steps_;  // in the order of their times
  fs::path folder_;
  fs::path absolute_folder_;
  std::string veldor_;
  std::vector<std::string> env_;
  std::mt19937 rng_;
  std::string host_last_logout_;
  int pending_intrusions_ = 0;  // since the user's last logout
  std::vector<Session> sessions_;
  std::size_t checked_ = 0;       // the sessions before this one were covered by a complete run
  std::size_t since_record_ = 0;  // the first session after the one whose logout is recorded
  std::map<std::string, LogFile> logs_;  // the log folder as it is
  std::set<std::string> unsynced_;       // logs written since the disk last had them
  int generations_ = 0;
  std::string record_;    // *a, as the runs should have left it
  Place place_;           // *p, likewise
  std::string settings_;  // VELDOR.DEF, likewise
  Tally tally_;
};

// The day user.
struct DayPlan {
  int sessions = 0;
  RunMode mode = RunMode::once;
  int intrusion_before = -1;  // an intruder before that session; `sessions`: after the last
  Mishap mishap = Mishap::none;
  bool run_without_sessions = false;
  bool unlogged = false;  // the terminal program's logging was off all day
};

// Days whose plan is fixed, so that each case happens at least once.
struct FixedDay {
  int day;
  DayPlan plan;
};
const FixedDay kFixedDays[] = {
    {9, {.sessions = 1}},
    {20, {.sessions = 2}},
    {75, {.sessions = 2, .mode = RunMode::not_run, .mishap = Mishap::log_deleted}},
    {76, {.sessions = 1}},
    {140, {.sessions = 3, .mishap = Mishap::first_logout_lost}},
    // A day not run, then a day whose sessions went unlogged: its run
    // checks the day before's, and says that today's log is missing.
    {150, {.sessions = 1, .mode = RunMode::not_run}},
    {151, {.sessions = 2, .unlogged = true}},
    {205, {.sessions = 2, .mishap = Mishap::last_logout_lost}},
    {206, {.sessions = 1}},
    {270, {.sessions = 2, .intrusion_before = 1, .mishap = Mishap::second_login_lost}},
    // Sessions, then more than 31 days off before the next run.
    {298, {.sessions = 1}},
    {299, {.sessions = 2, .mode = RunMode::not_run}},
    {335, {.sessions = 1}},
    // A year on: a run on a day without sessions finds last year's log of
    // that date (day 9's) ...
    {375, {.run_without_sessions = true}},
    // ... and a day not run is followed by one without sessions that
    // has last year's log (day 20's).
    {384, {.sessions = 1}},
    {385, {.sessions = 1, .mode = RunMode::not_run}},
    {386, {}},
    {387, {.sessions = 1}},
};
struct DaysOff {
  int first;
  int last;
};
const DaysOff kFixedDaysOff[] = {{300, 334}};

std::optional<DayPlan> fixed_plan(int day) {
  for (const FixedDay& fixed : kFixedDays) {
    if (fixed.day == day) return fixed.plan;
  }
  for (const DaysOff& off : kFixedDaysOff) {
    if (day >= off.first && day <= off.last) return DayPlan{};
  }
  return std::nullopt;
}

class DayLife : public Life {
 public:
  DayLife(fs::path folder, std::string veldor) : Life(std::move(folder), std::move(veldor), 1719) {
    // The user set veldor up and left *a empty.
    set_settings(kSettingsHead + "*a\r\n\r\n*z\r\n");
    host_last_logout_ = host_time(Time{kFirstDay} - hours{2});
  }

 private:
  DayPlan random_plan() {
    DayPlan plan;
    if (days_off_left_ > 0) {
      --days_off_left_;
    } else if (chance(1)) {
      days_off_left_ = static_cast<int>(between(4, 19));
    } else {
      const int roll = static_cast<int>(next() % 100);
      plan.sessions = roll < 10 ? 0 : roll < 55 ? 1 : roll < 85 ? 2 : 3;
      if (plan.sessions == 0) {
        plan.run_without_sessions = chance(20);
      } else if (chance(12)) {
        plan.mode = RunMode::not_run;
      } else if (plan.sessions >= 2 && chance(10)) {
        plan.mode = chance(70) ? RunMode::after_each : RunMode::after_first_only;
      }
      plan.unlogged = plan.sessions > 0 && chance(2);
    }
    // About one day in twenty.
    if (--days_to_intrusion_ == 0) {
      days_to_intrusion_ = static_cast<int>(between(8, 32));
      plan.intrusion_before = static_cast<int>(between(0, plan.sessions));
    }
    return plan;
  }

  void live_day(int day) override {
    const std::optional<DayPlan> fixed = fixed_plan(day);
    const DayPlan random = random_plan();  // drawn on every day, so the fixed ones change no other day
    DayPlan plan = fixed ? *fixed : random;
    // Intruders keep no holidays of the user's.
    if (fixed && plan.intrusion_before < 0) plan.intrusion_before = std::min(random.intrusion_before, plan.sessions);
    ++tally_.days;
    const Time midnight{date_of(day)};

    // The sessions' start windows, in minutes after midnight: morning, noon, evening.
    struct Window {
      long from;
      long to;
    };
    std::vector<Window> windows = {{7 * 60, 8 * 60 + 30}, {12 * 60, 13 * 60 + 30}, {20 * 60, 22 * 60}};
    while (static_cast<int>(windows.size()) > plan.sessions) windows.erase(windows.begin() + next() % windows.size());

    if (plan.sessions == 0) {
      ++tally_.days_off;
      if (plan.intrusion_before == 0) intrude(midnight + hours{9}, midnight + hours{20}, 3600);
      if (plan.run_without_sessions) run(midnight + hours{21});
      return;
    }
    ++tally_.session_days;
    const std::size_t style = chance(75) ? 0 : 1 + next() % (kStyleCount - 1);
    const Terminal terminal{Naming::by_session_start, &kStyles[style], true, !plan.unlogged};
    tally_.unlogged_days += plan.unlogged;
    tally_.days_not_run += plan.mode == RunMode::not_run;
    tally_.days_run_after_each += plan.mode == RunMode::after_each;
    tally_.days_run_after_first += plan.mode == RunMode::after_first_only;
    tally_.mishaps += plan.mishap != Mishap::none;
    const std::size_t first_session = sessions_.size();
    Time last_logout{};
    for (int k = 0; k < plan.sessions; ++k) {
      const Time login = midnight + minutes{between(windows[k].from, windows[k].to)} + seconds{between(0, 59)};
      if (plan.intrusion_before == k) {
        if (k == 0) {
          intrude(midnight + hours{1}, midnight + hours{5} + minutes{30}, 1800);
        } else {
          intrude(last_logout + minutes{10}, login - minutes{40}, 1800);
        }
      }
      const Time logout = login + seconds{between(3 * 60, 50 * 60)};
      session(terminal, login, logout, !(plan.mishap == Mishap::second_login_lost && k == 1),
              !((plan.mishap == Mishap::first_logout_lost && k == 0) ||
                (plan.mishap == Mishap::last_logout_lost && k == plan.sessions - 1)));
      last_logout = logout;
      if (plan.mode == RunMode::after_each || (plan.mode == RunMode::after_first_only && k == 0)) {
        run(logout + seconds{between(60, 300)});
      }
    }
    if (plan.mode == RunMode::once) run(last_logout + seconds{between(60, 300)});
    if (plan.intrusion_before == plan.sessions) intrude(midnight + hours{23} + minutes{5}, midnight + hours{23} + minutes{40}, 900);
    if (plan.mishap == Mishap::log_deleted) {
      for (const std::string& name : logs_of_sessions(first_session)) delete_log(name);
    }
  }

  int days_off_left_ = 0;
  int days_to_intrusion_ = 12;
};

// The night user.  A night's sessions begin in the evening of its day;
// the last one may end after midnight, and so may the run.
struct NightPlan {
  bool evening = false;    // a session at 19:30-21:00 before the night's
  int night_sessions = 0;  // from 22:30
  bool over_midnight = false;  // the first night session surely ends after midnight
  RunMode mode = RunMode::once;
  bool run_after_midnight = false;  // the run of `once` at 00:05-01:30, else right after the last session
  int intrusion_before = -1;  // an intruder before that session of the night's; their count: after the last
  Mishap mishap = Mishap::none;
  bool run_without_sessions = false;
  bool unlogged = false;  // the terminal program's logging was off all night
  bool fast_clock = false;  // the PC's clock runs fast, and a time sync fixes it near midnight
};

struct FixedNight {
  int day;
  NightPlan plan;
};
const FixedNight kFixedNights[] = {
    // The first run after the upgrade: no place yet, and the last session
    // before ended after midnight, in the log of the day after its login.
    {0, {.night_sessions = 1}},
    {1, {.night_sessions = 1, .over_midnight = true, .run_after_midnight = true}},
    // Logs deleted on a night not run, one a night with each naming.
    {40, {.night_sessions = 2, .over_midnight = true, .mode = RunMode::not_run, .mishap = Mishap::log_deleted}},
    {41, {.night_sessions = 1}},
    {100, {.night_sessions = 1, .over_midnight = true, .mode = RunMode::not_run, .mishap = Mishap::log_deleted}},
    {101, {.night_sessions = 1}},
    // Dropped connections.
    {120, {.evening = true, .night_sessions = 1, .over_midnight = true, .mishap = Mishap::first_logout_lost}},
    // A night not run, then one unlogged, run in its evening.
    {130, {.night_sessions = 1, .over_midnight = true, .mode = RunMode::not_run}},
    {131, {.evening = true, .night_sessions = 1, .mode = RunMode::after_first_only, .unlogged = true}},
    {132, {.night_sessions = 1}},
    {160, {.night_sessions = 2, .over_midnight = true, .mishap = Mishap::last_logout_lost}},
    {161, {.night_sessions = 1}},
    // Intruders: in the day before a night session, between the evening's
    // and the night's, and between two night sessions.
    {180, {.night_sessions = 1, .intrusion_before = 0}},
    {181, {.evening = true, .night_sessions = 1, .over_midnight = true, .run_after_midnight = true, .intrusion_before = 1}},
    {182, {.night_sessions = 2, .over_midnight = true, .run_after_midnight = true, .intrusion_before = 1}},
    {220, {.night_sessions = 1, .intrusion_before = 0}},
    {221, {.evening = true, .night_sessions = 1, .over_midnight = true, .run_after_midnight = true, .intrusion_before = 1}},
    {222, {.night_sessions = 2, .over_midnight = true, .run_after_midnight = true, .intrusion_before = 1}},
    // A night over midnight, then more than 31 days off before the next run.
    {250, {.night_sessions = 1, .over_midnight = true, .mode = RunMode::not_run}},
    {290, {.night_sessions = 1}},
    // A year on, nights over midnight into last year's logs of the date,
    // with each naming, and with an intruder before.
    {370, {.night_sessions = 1, .over_midnight = true, .run_after_midnight = true}},
    {371, {.night_sessions = 1, .over_midnight = true}},
    {372, {.night_sessions = 1, .over_midnight = true, .run_after_midnight = true, .intrusion_before = 0}},
    {374, {.run_without_sessions = true}},
    {385, {.night_sessions = 1, .over_midnight = true, .run_after_midnight = true}},
    {386, {.night_sessions = 1, .over_midnight = true}},
    {387, {.night_sessions = 1, .over_midnight = true, .run_after_midnight = true, .intrusion_before = 0}},
    {388, {.night_sessions = 2, .over_midnight = true, .run_after_midnight = true, .intrusion_before = 1}},
    {390, {.run_without_sessions = true}},
};
const DaysOff kFixedNightsOff[] = {{251, 289}};

// The terminal programs of the night user, each from its day on.
struct TerminalPeriod {
  int from_day;
  Naming naming;
  std::size_t style;
};
const TerminalPeriod kNightTerminals[] = {
    {-10, Naming::by_line_day, 0},      {70, Naming::by_session_start, 2}, {140, Naming::by_line_day, 1},
    {210, Naming::by_session_start, 0}, {280, Naming::by_line_day, 3},     {340, Naming::by_session_start, 4},
    {378, Naming::by_line_day, 0},
};

// How the night user's PC clock steps, where it does.
struct ClockHabits {
  bool fast_clock_near_midnight = false;  // now and then, fixed by a time sync just after the PC's midnight
  bool by_days = false;                   // set back or ahead by days for a while, and once years back
};

// The nights on which the clock steps by days, so that each case comes up.
constexpr int kClockAheadNight = 200;  // 31 days ahead, for one night
constexpr int kClockFarBackNight = 300;  // to 2000-01-01, for one night without sessions
constexpr int kClockBackNight = 330;  // four days back for five nights, no run meanwhile

class NightLife : public Life {
 public:
  NightLife(fs::path folder, std::string veldor, std::uint32_t seed = 2203, ClockHabits clock = {})
      : Life(std::move(folder), std::move(veldor), seed), clock_(clock) {
    stepping_ = clock.fast_clock_near_midnight || clock.by_days;
    // Nights before the upgrade to a veldor that keeps a place: its
    // VELDOR.DEF holds the last one's logout and no `*p`.
    host_last_logout_ = host_time(Time{kFirstDay} - chr::days{4});
    for (int day = -3; day < 0; ++day) {
      live_night(day, NightPlan{.night_sessions = 1, .over_midnight = day == -1, .mode = RunMode::not_run});
    }
    begin_with_record();
    set_settings(kSettingsHead + "*a\r\n" + record_ + "\r\n*b\r\n" + sessions_[sessions_.size() - 2].logout + "\r\n*z\r\n");
    tally_ = Tally{};
  }

 private:
  static Terminal terminal(int day) {
    const TerminalPeriod* period = &kNightTerminals[0];
    for (const TerminalPeriod& p : kNightTerminals) {
      if (day >= p.from_day) period = &p;
    }
    return Terminal{period->naming, &kStyles[period->style], false};
  }

  NightPlan random_plan() {
    NightPlan plan;
    if (days_off_left_ > 0) {
      --days_off_left_;
    } else if (chance(1)) {
      days_off_left_ = static_cast<int>(between(3, 12));
    } else if (chance(8)) {
      plan.run_without_sessions = chance(25);
    } else {
      plan.evening = chance(25);
      const int roll = static_cast<int>(next() % 100);
      plan.night_sessions = roll < 55 ? 1 : roll < 88 ? 2 : 3;
      plan.run_after_midnight = chance(55);
      const int total = plan.night_sessions + plan.evening;
      if (chance(12)) {
        plan.mode = RunMode::not_run;
      } else if (total >= 2 && chance(12)) {
        plan.mode = chance(70) ? RunMode::after_each : RunMode::after_first_only;
      }
      if (chance(2)) plan.mishap = chance(50) ? Mishap::first_logout_lost : Mishap::last_logout_lost;
      plan.unlogged = chance(2);
    }
    if (--days_to_intrusion_ == 0) {
      days_to_intrusion_ = static_cast<int>(between(8, 32));
      plan.intrusion_before = static_cast<int>(between(0, plan.night_sessions + plan.evening));
    }
    return plan;
  }

  void live_day(int day) override {
    const NightPlan random = random_plan();
    NightPlan plan = random;
    for (const FixedNight& fixed : kFixedNights) {
      if (fixed.day == day) plan = fixed.plan;
    }
    for (const DaysOff& off : kFixedNightsOff) {
      if (day >= off.first && day <= off.last) plan = NightPlan{};
    }
    if (plan.intrusion_before < 0) plan.intrusion_before = std::min(random.intrusion_before, plan.night_sessions + plan.evening);
    if (stepping_) plan = plan_clock(day, plan);
    ++tally_.days;
    live_night(day, plan);
  }

  static bool fixed_night(int day) {
    return std::any_of(std::begin(kFixedNights), std::end(kFixedNights), [day](const FixedNight& f) { return f.day == day; });
  }

  // Steps the PC's clock by days, at 10:00 of `day`, where the night
  // user's habits say so, and fits the night's plan to it: while the
  // clock stands ahead, each night's sessions are checked before it is set
  // right (no log named for a day ahead of the clock is read otherwise).
  // Chooses the nights of a fast clock, too.
  NightPlan plan_clock(int day, NightPlan plan) {
    const Time ten{date_of(day) + hours{10}};
    if (day == set_right_on_) {
      step_clock(ten, seconds{0});
      ++tally_.steps_set_right;
      ahead_ = false;
    }
    const bool right = clock_offset(ten) == seconds{0};
    if (clock_.by_days && right && day > set_right_on_) {
      if (day == kClockFarBackNight) {
        step_clock(ten, Time{Day{chr::year{2000} / 1 / 1} + hours{10}} - ten);
        ++tally_.steps_far_back;
        set_right_on_ = day + 1;
        plan = NightPlan{.run_without_sessions = true};
      } else if (day == kClockAheadNight || (day > 10 && chance(1))) {
        if (day == kClockAheadNight) plan = NightPlan{.night_sessions = 1};
        const long days = day == kClockAheadNight ? kDaysBack : between(1, kDaysBack);
        step_clock(ten, chr::days{days});
        ++tally_.steps_ahead_days;
        set_right_on_ = day + (day == kClockAheadNight ? 1 : static_cast<int>(between(1, 3)));
        ahead_ = true;
      } else if (day == kClockBackNight || (day > 10 && chance(2))) {
        step_clock(ten, -chr::days{day == kClockBackNight ? 4 : between(1, 6)});
        ++tally_.steps_back_days;
        set_right_on_ = day + (day == kClockBackNight ? 5 : static_cast<int>(between(2, 8)));
        if (day == kClockBackNight) back_without_runs_ = 5;
      }
    }
    if (day == kClockAheadNight + 1) plan = NightPlan{.night_sessions = 1};
    if (ahead_ && plan.night_sessions + plan.evening > 0) {
      plan.mode = RunMode::once;
      plan.mishap = Mishap::none;
    }
    if (back_without_runs_ > 0) {
      --back_without_runs_;
      plan.night_sessions = std::max(plan.night_sessions, 1);
      plan.mode = RunMode::not_run;
      plan.run_without_sessions = false;
      plan.mishap = Mishap::none;
    }
    const bool by_line_day = terminal(day).naming == Naming::by_line_day;
    if (clock_.fast_clock_near_midnight && clock_offset(ten) == seconds{0} && day + 1 != set_right_on_ &&
        !plan.run_without_sessions && !fixed_night(day) && (!by_line_day || clock_.by_days) && chance(10)) {
      // Two sessions or three; an intruder between the first two comes
      // before the first.
      plan.fast_clock = true;
      plan.night_sessions = std::max(plan.night_sessions, 2);
      if (plan.intrusion_before == plan.evening + 1) plan.intrusion_before = plan.evening;
      // Where each line goes into its day's log, a run comes after each
      // session: the first's logout line is in the log of the day after
      // the next session's, which no reading in the logs' order can join.
      if (by_line_day || plan.mode == RunMode::not_run || chance(50)) plan.mode = RunMode::after_each;
    }
    return plan;
  }

  // A fast clock from 18:00 of the night that begins at `midnight`, fast
  // enough that the PC's midnight comes before the logout at `logout`; a
  // time sync at `sync`, before the true midnight, sets it back.
  void fast_clock_until_sync(Time midnight, Time logout, Time sync) {
    const Time next_midnight = midnight + hours{24};
    step_clock(midnight + hours{18}, chr::duration_cast<seconds>(next_midnight - logout) + seconds{between(30, 240)});
    step_clock(sync, seconds{0});
    ++tally_.steps_back_near_midnight;
  }

  void live_night(int day, const NightPlan& plan) {
    const Time midnight{date_of(day)};
    const Time next_midnight = midnight + hours{24};
    struct Slot {
      Time login;
      Time logout;
    };
    std::vector<Slot> slots;
    if (plan.evening) {
      const Time login = at_second(midnight + hours{19} + minutes{30}, midnight + hours{21});
      slots.push_back({login, login + seconds{between(5 * 60, 40 * 60)}});
    }
    Time sync{};
    for (int k = 0; k < plan.night_sessions; ++k) {
      Slot slot;
      if (k == 0 && plan.fast_clock) {
        // Its logout comes after the PC's midnight, and a run there.
        slot = {at_second(midnight + hours{22} + minutes{40}, midnight + hours{23} + minutes{5}),
                at_second(midnight + hours{23} + minutes{25}, midnight + hours{23} + minutes{45})};
      } else if (k == 1 && plan.fast_clock) {
        // The next begins after the sync, by the PC on the day before.
        sync = at_second(slots.back().logout + minutes{4}, next_midnight - minutes{3});
        slot.login = sync + seconds{between(60, 120)};
        slot.logout = slot.login + seconds{between(5 * 60, 35 * 60)};
      } else if (k == 0 && plan.over_midnight) {
        slot = {at_second(midnight + hours{23}, midnight + hours{23} + minutes{50}),
                at_second(next_midnight + minutes{1}, next_midnight + minutes{50})};
      } else if (k == 0) {
        slot.login = at_second(midnight + hours{22} + minutes{30}, midnight + hours{23} + minutes{45});
        slot.logout = slot.login + seconds{between(5 * 60, 75 * 60)};
      } else {
        const bool intruder = plan.intrusion_before == static_cast<int>(slots.size());
        slot.login = slots.back().logout + seconds{intruder ? between(25 * 60, 45 * 60) : between(5 * 60, 30 * 60)};
        if (slot.login > next_midnight + minutes{50}) break;
        slot.logout = slot.login + seconds{between(5 * 60, 35 * 60)};
      }
      slots.push_back(slot);
    }
    if (plan.fast_clock) fast_clock_until_sync(midnight, slots[plan.evening ? 1 : 0].logout, sync);
    if (slots.empty()) {
      if (day >= 0) ++tally_.days_off;
      if (plan.intrusion_before == 0) intrude(midnight + hours{10}, midnight + hours{20}, 3600);
      if (plan.run_without_sessions) run(chance(50) ? midnight + hours{23} : next_midnight + minutes{between(5, 90)});
      return;
    }
    Terminal term = terminal(day);
    term.logging = !plan.unlogged;
    tally_.unlogged_days += plan.unlogged;
    ++tally_.session_days;
    tally_.days_not_run += plan.mode == RunMode::not_run;
    tally_.days_run_after_each += plan.mode == RunMode::after_each;
    tally_.days_run_after_first += plan.mode == RunMode::after_first_only;
    tally_.mishaps += plan.mishap != Mishap::none;
    const int count = static_cast<int>(slots.size());
    const std::size_t first_session = sessions_.size();
    for (int k = 0; k < count; ++k) {
      const Slot& slot = slots[k];
      if (plan.intrusion_before == k) {
        if (k == 0) {
          ++tally_.intrusions_before_night;
          intrude(midnight + hours{9}, slot.login - minutes{40}, 1800);
        } else {
          ++tally_.intrusions_between;
          intrude(slots[k - 1].logout + minutes{8}, slot.login - minutes{8}, 600);
        }
      }
      session(term, slot.login, slot.logout, true,
              !((plan.mishap == Mishap::first_logout_lost && k == 0) ||
                (plan.mishap == Mishap::last_logout_lost && k == count - 1)));
      if (plan.mode == RunMode::after_each || (plan.mode == RunMode::after_first_only && k == 0)) {
        night_run(slot.logout + seconds{between(60, 180)});
      }
    }
    const Time last = slots.back().logout;
    if (plan.mode == RunMode::once) {
      Time at = last + seconds{between(60, 300)};
      if (plan.run_after_midnight || at >= next_midnight) {
        at = std::max(at, at_second(next_midnight + minutes{5}, next_midnight + minutes{90}));
      }
      night_run(at);
    }
    if (plan.intrusion_before >= count) {
      ++tally_.intrusions_after_last;
      intrude(next_midnight + hours{2} + minutes{30}, next_midnight + hours{6}, 1800);
    }
    if (plan.mishap == Mishap::log_deleted) {
      for (const std::string& name : logs_of_sessions(first_session)) delete_log(name);
    }
  }

  void night_run(Time at) {
    ++(at - chr::floor<chr::days>(at) < hours{12} ? tally_.runs_after_midnight : tally_.evening_runs);
    run(at);
  }

  int days_off_left_ = 0;
  int days_to_intrusion_ = 9;
  ClockHabits clock_;
  int set_right_on_ = -1;  // the day at whose 10:00 the clock is set right
  bool ahead_ = false;     // the clock stands ahead until then
  int back_without_runs_ = 0;  // nights left of the clock set back with no run
};

void print_summary(const char* who, const Tally& t, int not_yet_shown) {
  const std::string label = std::string("simulation (") + who + "): ";
  std::cout << label << t.days << " days (" << t.session_days << " with sessions, " << t.sessions << " sessions; "
            << t.days_not_run << " not run, " << t.days_off << " without sessions, " << t.days_run_after_each
            << " run after each session, " << t.days_run_after_first << " after the first only; " << t.mishaps
            << " with a log or line lost; logs by style:";
  for (std::size_t i = 0; i < kStyleCount; ++i) std::cout << (i ? ", " : " ") << t.logs_by_style[i] << " " << kStyles[i].name;
  std::cout << ")\n"
            << label << t.runs << " runs (" << t.runs_without_todays_log << " without today's log, each saying so; "
            << t.runs_after_unlogged << " after sessions on " << t.unlogged_days << " days that went unlogged, "
            << t.oks_after_unlogged << " of them OK of the sessions before; "
            << t.runs_without_any_log << " without any log, " << t.runs_without_place
            << " without a place that serves); verdicts: " << t.oks << " OK, " << t.warnings << " warnings, " << t.doubts
            << " doubtful\n"
            << label << "intrusions " << t.intrusions << ": " << t.intrusions_warned << " warned on the first run after, "
            << t.intrusions_unknown << " where the run could not know (" << t.runs_unknown << " such runs), "
            << t.intrusions_missed << " missed, " << not_yet_shown << " not yet shown by a login\n"
            << label << "false alarms " << t.false_alarms << ", false doubts " << t.false_doubts << ", missed " << t.missed
            << ", OK without proof " << t.ok_without_proof << ", wrong link shown " << t.wrong_link
            << ", wrong record " << t.wrong_record << ", other faults " << t.other_faults
            << "; runs that met last year's log of a date: " << t.last_years_log << "\n";
}

void expect_habits(const Tally& t, int not_yet_shown) {
  EXPECT_EQ(t.intrusions, t.intrusions_warned + t.intrusions_unknown + t.intrusions_missed + not_yet_shown);
  EXPECT_GT(t.intrusions_warned, 10) << "too few intrusions to tell anything";
  for (const int habit : {t.days_not_run, t.days_off, t.days_run_after_each, t.days_run_after_first,
                          t.runs_without_todays_log, t.runs_without_place, t.mishaps, t.runs_after_unlogged,
                          t.oks_after_unlogged}) {
    EXPECT_GT(habit, 0) << "a habit of the user's never came up";
  }
  EXPECT_GT(t.last_years_log, 0) << "no run met last year's log of a date";
}


TEST(Simulation, AUsersDaysWithIntruders) {
  ScratchDir dir(testing::TempDir());
  ASSERT_FALSE(dir.path.empty());
  DayLife life(dir.path, VELDOR_EXE);
  life.live(kDays);
  const Tally& t = life.tally();
  print_summary("day user", t, life.intrusions_not_yet_shown());
  expect_habits(t, life.intrusions_not_yet_shown());
  for (const int logs : t.logs_by_style) EXPECT_GT(logs, 0) << "a kind of log never came up";
}

TEST(Simulation, ANightUsersNightsWithIntruders) {
  ScratchDir dir(testing::TempDir());
  ASSERT_FALSE(dir.path.empty());
  NightLife life(dir.path, VELDOR_EXE);
  life.live(kDays);
  const Tally& t = life.tally();
  print_summary("night user", t, life.intrusions_not_yet_shown());
  std::cout << "simulation (night user): sessions over midnight " << t.sessions_over_midnight[0]
            << " logged by the day they began, " << t.sessions_over_midnight[1] << " by the day of each line; runs "
            << t.evening_runs << " in the evening, " << t.runs_after_midnight << " after midnight; intrusions "
            << t.intrusions_before_night << " before a night's first session, " << t.intrusions_between
            << " between sessions, " << t.intrusions_after_last << " after the last; logs appended to last year's "
            << t.logs_appended_to_last_year << "\n";
  expect_habits(t, life.intrusions_not_yet_shown());
  for (const int habit : {t.sessions_over_midnight[0], t.sessions_over_midnight[1], t.evening_runs,
                          t.runs_after_midnight, t.intrusions_before_night, t.intrusions_between,
                          t.intrusions_after_last, t.logs_appended_to_last_year}) {
    EXPECT_GT(habit, 0) << "a habit of the night user's never came up";
  }
}

void print_clock_summary(const char* who, const Tally& t) {
  std::cout << "simulation (" << who << "): clock steps: " << t.steps_back_near_midnight
            << " back by minutes at a time sync just after the PC's midnight, " << t.steps_back_days << " back by days, "
            << t.steps_ahead_days << " ahead by days, " << t.steps_far_back << " years back, " << t.steps_set_right
            << " set right again; " << t.runs_stepped << " runs under a clock not right: "
            << t.stepped_by_verdict[static_cast<int>(Verdict::ok)] << " OK, "
            << t.stepped_by_verdict[static_cast<int>(Verdict::warning)] << " warnings, "
            << t.stepped_by_verdict[static_cast<int>(Verdict::doubtful)] << " doubtful; runs that do not look in the log "
            << "before the place's day that holds a session: " << t.unlooked_by_verdict[static_cast<int>(Verdict::ok)]
            << " OK, " << t.unlooked_by_verdict[static_cast<int>(Verdict::warning)] << " warnings, "
            << t.unlooked_by_verdict[static_cast<int>(Verdict::doubtful)] << " doubtful\n";
}

void expect_no_wrong_verdict(const Tally& t) {
  EXPECT_EQ(t.false_alarms, 0);
  EXPECT_EQ(t.missed, 0);
  EXPECT_EQ(t.false_doubts, 0);
  EXPECT_EQ(t.ok_without_proof, 0);
}

// The night user whose PC's clock runs fast now and then, and a time sync
// sets it back by minutes just after the PC's midnight: a session's lines
// go into the next day's log and then into the day before's.
TEST(Simulation, ANightUsersNightsUnderAFastClockThatASyncFixes) {
  ScratchDir dir(testing::TempDir());
  ASSERT_FALSE(dir.path.empty());
  NightLife life(dir.path, VELDOR_EXE, 3907, ClockHabits{.fast_clock_near_midnight = true});
  life.live(kDays);
  const Tally& t = life.tally();
  print_summary("night user, fast clock", t, life.intrusions_not_yet_shown());
  print_clock_summary("night user, fast clock", t);
  expect_habits(t, life.intrusions_not_yet_shown());
  expect_no_wrong_verdict(t);
  EXPECT_GT(t.steps_back_near_midnight, 5);
}

// The night user whose PC's clock also steps by days: set back by hand for
// a while (runs under it, and once five nights with none), set ahead for a
// night or three (once 31 days), once years back (a battery that lost the
// date); each time set right again.  The host's times stay right.
TEST(Simulation, ANightUsersNightsUnderAClockThatSteps) {
  ScratchDir dir(testing::TempDir());
  ASSERT_FALSE(dir.path.empty());
  NightLife life(dir.path, VELDOR_EXE, 5113, ClockHabits{.fast_clock_near_midnight = true, .by_days = true});
  life.live(kDays);
  const Tally& t = life.tally();
  print_summary("night user, clock that steps", t, life.intrusions_not_yet_shown());
  print_clock_summary("night user, clock that steps", t);
  expect_habits(t, life.intrusions_not_yet_shown());
  expect_no_wrong_verdict(t);
  for (const int steps : {t.steps_back_near_midnight, t.steps_back_days, t.steps_ahead_days, t.steps_far_back}) {
    EXPECT_GT(steps, 0) << "a step of the clock never came up";
  }
  for (const int verdicts : t.stepped_by_verdict) EXPECT_GT(verdicts, 0) << "a verdict never came up under a stepped clock";
}

// Whether libfaketime is there and sets the date that a program sees.
bool faketime_works() {
  const std::string date = child::find_on_path("date");
  std::vector<std::string> env = faked_clock_env("2001-02-03 04:05:06");
  if (env.empty() || date.empty()) return false;
  env.push_back("TZ=UTC");
  child::Launch launch;
  launch.program = date;
  launch.dir = fs::current_path();
  launch.args = {"+%Y%m%d"};
  launch.env = env;
  const child::Outcome outcome = child::run(launch);
  return outcome.status == 0 && outcome.out == "20010203\n";
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!faketime_works()) {
    std::cout << "SKIPPED: the simulation needs faketime (Debian package faketime)\n";
    return 77;  // ctest's SKIP_RETURN_CODE
  }
  return RUN_ALL_TESTS();
}
