// More than a year of one user's life with veldor, through the built
// program, with faketime setting the date of each run.
//
// The host is a model: it keeps the ID's last logout, shows it at every
// login and replaces it at every logout, the user's or an intruder's.  The
// user's terminal writes each day's log, named by the date, as the sessions
// go; it starts a new file on the day's first session.  The user has
// habits: one to three sessions a day, days off, days the check is not
// run, runs after each session, logs that a terminal program saved as
// UTF-8 or with LF alone.  Intruders log in now and then and leave nothing
// in the user's log.
//
// Every run is judged by what the simulation knows happened, not by what
// the code does: where the record is the user's last logout and every
// session since is whole in the logs of the last 31 days, the run warns of
// each intrusion since and shows its link, or else says OK; where a line
// or a log is missing, the run may warn or doubt, but never says OK.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "child_process.h"
#include "scratch_dir.h"
#include "screen_texts.h"
#include "sjis.h"

namespace {

namespace fs = std::filesystem;
namespace chr = std::chrono;
using screen::Verdict;
using Time = chr::sys_seconds;

constexpr std::uint32_t kSeed = 1719;
constexpr int kDays = 400;
// The first day, 2027-10-01: the days run over a year's end, over
// 2028-02-29, and into a second October, where last year's logs of the
// same dates are still in the folder.
constexpr chr::sys_days kFirstDay{chr::year{2027} / 10 / 1};
// How far back a run looks for the log that joins its record.
constexpr int kDaysBack = 31;

const std::string kSettingsHead = "; the simulated user's settings\r\n*d\r\nLOG/\r\n*h\r\nNF\r\n*w\r\n.LOG\r\n";

std::string format_time(Time t, char date_separator) {
  const chr::sys_days day = chr::floor<chr::days>(t);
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

chr::sys_days date_of(int day) { return kFirstDay + chr::days{day}; }

std::string log_name(int day) {
  const chr::year_month_day date{date_of(day)};
  char name[32];
  std::snprintf(name, sizeof name, "LOG/NF%02u%02u.LOG", static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  return name;
}

// How a terminal program saved the day's log.
struct LogStyle {
  const char* name;
  bool utf8;
  bool byte_order_mark;
  bool minus_signs;  // "−" (U+2212) for "－" in the logout line, as some converters write it
  bool lf_only;
};
constexpr LogStyle kShiftJis{"Shift-JIS", false, false, false, false};
constexpr LogStyle kOtherStyles[] = {
    {"Shift-JIS, LF only", false, false, false, true},
    {"UTF-8", true, false, false, false},
    {"UTF-8 with BOM, LF only", true, true, false, true},
    {"UTF-8, minus signs", true, false, true, false},
    {"UTF-8 with BOM, minus signs, LF only", true, true, true, true},
};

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

// A day's plan.  A session's number counts from 0 in the day.
enum class RunMode { once, not_run, after_each, after_first_only };
enum class Mishap {
  none,
  log_deleted,        // the log removed before any run read it
  first_logout_lost,  // the connection dropped: the first session has no logout line
  last_logout_lost,   // the same at the day's last session, before the run
  second_login_lost,  // the terminal began the log after the second session's login
};
struct DayPlan {
  int sessions = 0;
  RunMode mode = RunMode::once;
  int intrusion_before = -1;  // an intruder before that session; `sessions`: after the last
  Mishap mishap = Mishap::none;
  bool run_without_sessions = false;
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

struct Session {
  int day;
  std::string host;    // what the host showed at the login: the ID's previous logout
  std::string logout;  // the logout's time
  int intrusions = 0;  // intruders' sessions since the user's previous logout
  bool login_line = true;
  bool logout_line = true;
  bool log_deleted = false;
};

struct LogFile {
  std::string bytes;
  int day = -1;             // the day whose sessions it holds
  std::string last_logout;  // the time of its last logout line; empty when it has none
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
    if (out == screen::kBanner + screen::report(shown.host, shown.expected, verdict) + screen::kKeyPause) {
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
  int days_not_run = 0;       // sessions, and no run
  int days_off = 0;           // no session
  int days_run_after_each = 0;
  int days_run_after_first = 0;
  int mishaps = 0;
  int logs_by_style[1 + std::size(kOtherStyles)] = {};
  int runs = 0;
  int runs_without_log = 0;
  int oks = 0;
  int warnings = 0;
  int doubts = 0;
  int intrusions = 0;
  int intrusions_warned = 0;    // on the run that first covered them, where it could know
  int intrusions_unknown = 0;   // covered by a run that could not know
  int runs_unknown = 0;         // runs that could not know
  int false_alarms = 0;         // a warning where all was well and the run could know
  int false_doubts = 0;         // the doubtful mark there
  int missed = 0;               // an intrusion the run could know of, not warned
  int ok_without_proof = 0;     // OK where the run could not know
  int wrong_link = 0;           // the right verdict, another link shown
  int last_years_log = 0;       // runs that met last year's log of a date: today's, or one looked back over
  int other_faults = 0;         // exit status, screen or VELDOR.DEF not as they should be
};

class Life {
 public:
  Life(fs::path folder, std::string faketime, std::string veldor)
      : folder_(std::move(folder)), faketime_(std::move(faketime)), veldor_(std::move(veldor)), rng_(kSeed) {
    const char* path = std::getenv("PATH");
    const char* asan = std::getenv("ASAN_OPTIONS");
    const char* ubsan = std::getenv("UBSAN_OPTIONS");
    env_ = {"LC_ALL=C", "TZ=UTC", std::string("PATH=") + (path ? path : "/usr/bin:/bin"),
            // faketime's library comes before the sanitizer's runtime.
            std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"};
    if (ubsan) env_.push_back(std::string("UBSAN_OPTIONS=") + ubsan);
    settings_ = kSettingsHead + "*a\r\n\r\n*z\r\n";
    write_file(folder_ / "VELDOR.DEF", settings_);
    // The ID's last logout before the first day: the user set veldor up
    // and left *a empty.
    host_last_logout_ = host_time(chr::sys_days{kFirstDay} - chr::hours{2});
  }

  void live(int days) {
    for (int day = 0; day < days; ++day) live_day(day);
  }

  const Tally& tally() const { return tally_; }
  int intrusions_not_yet_shown() const {
    int count = pending_intrusions_;
    for (std::size_t i = checked_; i < sessions_.size(); ++i) count += sessions_[i].intrusions;
    return count;
  }

 private:
  std::uint32_t next() { return rng_(); }
  long between(long low, long high) { return low + static_cast<long>(next() % static_cast<std::uint32_t>(high - low + 1)); }
  bool chance(int percent) { return static_cast<int>(next() % 100) < percent; }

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
    }
    // About one day in twenty.
    if (--days_to_intrusion_ == 0) {
      days_to_intrusion_ = static_cast<int>(between(8, 32));
      plan.intrusion_before = static_cast<int>(between(0, plan.sessions));
    }
    return plan;
  }

  // An intruder's session that starts between `from` and `to` seconds
  // after the day's midnight.
  void intrude(int day, long from, long to, long longest) {
    const Time login = Time{date_of(day)} + chr::seconds{between(from, to)};
    const Time logout = login + chr::seconds{between(90, longest)};
    host_last_logout_ = host_time(logout);
    ++pending_intrusions_;
    ++tally_.intrusions;
  }

  void live_day(int day) {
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

    if (plan.sessions > 0) {
      ++tally_.session_days;
      const std::size_t style_number = chance(75) ? 0 : 1 + next() % std::size(kOtherStyles);
      const LogStyle& style = style_number == 0 ? kShiftJis : kOtherStyles[style_number - 1];
      ++tally_.logs_by_style[style_number];
      tally_.days_not_run += plan.mode == RunMode::not_run;
      tally_.days_run_after_each += plan.mode == RunMode::after_each;
      tally_.days_run_after_first += plan.mode == RunMode::after_first_only;
      tally_.mishaps += plan.mishap != Mishap::none;
      LogFile& log = logs_[log_name(day)];
      log = LogFile{style.byte_order_mark ? "\xEF\xBB\xBF" : "", day, ""};
      Time last_logout{};
      for (int k = 0; k < plan.sessions; ++k) {
        const Time login = midnight + chr::seconds{between(windows[k].from * 60, windows[k].to * 60)};
        if (plan.intrusion_before == k) {
          if (k == 0) {
            intrude(day, 3600, 5 * 3600 + 1800, 1800);
          } else {
            intrude(day, (last_logout - midnight).count() + 600, (login - midnight).count() - 2400, 1800);
          }
        }
        const Time logout = login + chr::seconds{between(3 * 60, 50 * 60)};
        Session session{day, host_last_logout_, host_time(logout), pending_intrusions_};
        pending_intrusions_ = 0;
        session.login_line = !(plan.mishap == Mishap::second_login_lost && k == 1);
        session.logout_line = !((plan.mishap == Mishap::first_logout_lost && k == 0) ||
                                (plan.mishap == Mishap::last_logout_lost && k == plan.sessions - 1));
        write_session(log, style, session);
        host_last_logout_ = session.logout;
        sessions_.push_back(session);
        ++tally_.sessions;
        last_logout = logout;
        write_file(folder_ / log_name(day), log.bytes);
        if (plan.mode == RunMode::after_each || (plan.mode == RunMode::after_first_only && k == 0)) {
          run(day, logout + chr::seconds{between(60, 300)});
        }
      }
      if (plan.mode == RunMode::once) run(day, last_logout + chr::seconds{between(60, 300)});
      if (plan.intrusion_before == plan.sessions) intrude(day, 23 * 3600 + 300, 23 * 3600 + 2400, 900);
      if (plan.mishap == Mishap::log_deleted) {
        fs::remove(folder_ / log_name(day));
        logs_.erase(log_name(day));
        for (Session& s : sessions_) {
          if (s.day == day) s.log_deleted = true;
        }
      }
    } else {
      ++tally_.days_off;
      if (plan.intrusion_before == 0) intrude(day, 9 * 3600, 20 * 3600, 3600);
      if (plan.run_without_sessions) run(day, midnight + chr::hours{21});
    }
  }

  void write_session(LogFile& log, const LogStyle& style, const Session& session) {
    log.bytes += text_line(style, u8"ATDT 0123456789");
    log.bytes += text_line(style, u8"CONNECT 9600");
    if (session.login_line) log.bytes += login_line(style, session.host);
    for (long lines = between(1, 6); lines > 0; --lines) log.bytes += text_line(style, kChat[next() % std::size(kChat)]);
    if (session.logout_line) {
      log.bytes += logout_line(style, session.logout);
      log.last_logout = session.logout;
    }
    log.bytes += text_line(style, u8"NO CARRIER");
  }

  // What the run should show, from what happened since the last run.
  struct Truth {
    bool knows = true;
    std::string why_not;  // when it cannot know
    int intrusions = 0;
    Shown shown{Verdict::ok, "", ""};
    bool meets_last_years_log = false;  // today's log, or one the run looks back over, is last year's
  };

  Truth truth(int day, const LogFile& log) const {
    Truth truth;
    auto cannot = [&truth](const char* why) {
      if (truth.knows) truth.why_not = why;
      truth.knows = false;
    };
    // The intrusions since the last complete run are this run's to show;
    // the chain it checks starts at the session after the recorded one.
    for (std::size_t i = checked_; i < sessions_.size(); ++i) truth.intrusions += sessions_[i].intrusions;
    const std::size_t first = since_record_;
    if (log.day != day) {
      cannot("today's log is last year's: no session today");
      truth.meets_last_years_log = true;
      return truth;
    }
    if (record_.empty() || first == 0) {
      cannot("nothing recorded yet");
      return truth;
    }
    if (record_ != sessions_[first - 1].logout) cannot("the record is not the user's last logout");
    if (first == sessions_.size()) {
      cannot("no session since the recorded one");
      return truth;
    }
    for (std::size_t i = first; i < sessions_.size(); ++i) {
      const Session& s = sessions_[i];
      if (s.log_deleted) cannot("a day's log was deleted");
      if (!s.login_line) cannot("a login line is missing");
      if (!s.logout_line && i + 1 < sessions_.size()) cannot("a logout line is missing");
      if (day - s.day > kDaysBack) cannot("a session since the record is more than 31 days back");
    }
    if (!truth.knows) return truth;

    const Session& recorded = sessions_[first - 1];
    // The days after the one that joins the record, which the run looks over.
    for (int crossed = sessions_[first].intrusions == 0 ? sessions_[first].day : recorded.day; ++crossed < day;) {
      const auto file = logs_.find(log_name(crossed));
      if (file != logs_.end() && file->second.day != crossed) truth.meets_last_years_log = true;
    }
    std::size_t today_first = first;
    while (sessions_[today_first].day != day) ++today_first;
    std::size_t intruded = first;
    while (intruded < sessions_.size() && sessions_[intruded].intrusions == 0) ++intruded;
    if (intruded == sessions_.size()) {
      truth.shown = {Verdict::ok, sessions_[today_first].host, sessions_[today_first].host};
      return truth;
    }
    const bool record_log_gone = logs_.count(log_name(recorded.day)) == 0 ||
                                 logs_.at(log_name(recorded.day)).day != recorded.day;
    if (intruded == first && sessions_[first].day != day && (day - recorded.day > kDaysBack || record_log_gone)) {
      // No log in reach holds the record: the run checks today's log
      // alone, and its first login shows a later time than the record.
      truth.shown = {Verdict::warning, sessions_[today_first].host, record_};
    } else {
      truth.shown = {Verdict::warning, sessions_[intruded].host,
                     intruded == first ? record_ : sessions_[intruded - 1].logout};
    }
    return truth;
  }

  void run(int day, Time at) {
    ++tally_.runs;
    child::Launch launch;
    launch.program = faketime_;
    launch.dir = folder_;
    launch.args = {format_time(at, '-'), veldor_};
    launch.env = env_;
    const child::Outcome outcome = child::run(launch);
    const auto found = logs_.find(log_name(day));
    const LogFile* log = found == logs_.end() ? nullptr : &found->second;
    const std::string settings_after = read_file(folder_ / "VELDOR.DEF");
    std::string context = "run at " + format_time(at, '-') + " (day " + std::to_string(day) + "), record [" +
                          record_ + "], stderr: " + outcome.err;

    if (log == nullptr) {
      ++tally_.runs_without_log;
      if (outcome.status != 2 || outcome.out != screen::kBanner + screen::kLogOpenFailed + screen::kKeyPause ||
          settings_after != settings_) {
        ++tally_.other_faults;
        ADD_FAILURE() << "a run without a log must fail to open it and leave VELDOR.DEF; " << context
                      << "status " << outcome.status;
      }
      return;
    }
    const std::optional<Shown> shown = read_report(outcome.out);
    if (outcome.status != 0 || !shown) {
      ++tally_.other_faults;
      ADD_FAILURE() << "no complete run: status " << outcome.status << "; " << context;
      return;
    }
    const Truth expected = truth(day, *log);
    judge(expected, *shown, context + describe_since());

    // The record: the day's last logout line; a day without one keeps it,
    // and so does last year's log of the date, whose logout is older.
    if (!log->last_logout.empty() && log->day == day) {
      settings_ = kSettingsHead + "*a\r\n" + log->last_logout + "\r\n*b\r\n" + record_ + "\r\n*z\r\n";
      record_ = log->last_logout;
      since_record_ = sessions_.size();
      while (since_record_ > 0 && sessions_[since_record_ - 1].logout != record_) --since_record_;
    }
    if (settings_after != settings_) {
      ++tally_.other_faults;
      ADD_FAILURE() << "VELDOR.DEF is not as the day leaves it; " << context << "\n" << testing::PrintToString(settings_after);
      settings_ = settings_after;
    }
    checked_ = sessions_.size();
  }

  void judge(const Truth& expected, const Shown& shown, const std::string& context) {
    if (expected.meets_last_years_log) ++tally_.last_years_log;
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
    if (!expected.knows) {
      ++tally_.runs_unknown;
      tally_.intrusions_unknown += expected.intrusions;
      if (shown.verdict == Verdict::ok) {
        ++tally_.ok_without_proof;
        ADD_FAILURE() << "OK although the run could not know (" << expected.why_not << "): " << seen << "; "
                      << context;
      }
      return;
    }
    if (expected.shown.verdict == Verdict::warning) {
      if (shown.verdict != Verdict::warning) {
        ++tally_.missed;
        ADD_FAILURE() << "intrusion missed: " << seen << "; " << context;
        return;
      }
      tally_.intrusions_warned += expected.intrusions;
    } else if (shown.verdict != Verdict::ok) {
      ++(shown.verdict == Verdict::warning ? tally_.false_alarms : tally_.false_doubts);
      ADD_FAILURE() << "all was well, yet " << seen << "; " << context;
      return;
    }
    if (shown.host != expected.shown.host || shown.expected != expected.shown.expected) {
      ++tally_.wrong_link;
      ADD_FAILURE() << "shown " << seen << ", the link is [" << expected.shown.host << "] against ["
                    << expected.shown.expected << "]; " << context;
    }
  }

  std::string describe_since() const {
    std::string text = "\nsessions since the last run:";
    for (std::size_t i = checked_; i < sessions_.size(); ++i) {
      const Session& s = sessions_[i];
      text += "\n  day " + std::to_string(s.day) + " host [" + s.host + "] logout [" + s.logout + "]" +
              (s.intrusions ? " after " + std::to_string(s.intrusions) + " intrusion(s)" : "") +
              (s.login_line ? "" : " no login line") + (s.logout_line ? "" : " no logout line");
    }
    return text;
  }

  const bool verbose_ = std::getenv("VELDOR_SIMULATION_VERBOSE") != nullptr;
  fs::path folder_;
  std::string faketime_;
  std::string veldor_;
  std::vector<std::string> env_;
  std::mt19937 rng_;
  std::string host_last_logout_;
  int pending_intrusions_ = 0;  // since the user's last logout
  int days_off_left_ = 0;
  int days_to_intrusion_ = 12;
  std::vector<Session> sessions_;
  std::size_t checked_ = 0;  // the sessions before this one were covered by a complete run
  std::size_t since_record_ = 0;  // the first session after the one whose logout is recorded
  std::map<std::string, LogFile> logs_;  // the log folder as it is
  std::string record_;                   // *a, as the runs should have left it
  std::string settings_;                 // VELDOR.DEF, likewise
  Tally tally_;
};

std::string faketime_path() { return child::find_on_path("faketime"); }

TEST(Simulation, AUsersDaysWithIntruders) {
  ScratchDir dir(testing::TempDir());
  ASSERT_FALSE(dir.path.empty());
  Life life(dir.path, faketime_path(), VELDOR_EXE);
  life.live(kDays);
  const Tally& t = life.tally();
  std::cout << "simulation: " << t.days << " days (" << t.session_days << " with sessions, " << t.sessions
            << " sessions; " << t.days_not_run << " not run, " << t.days_off << " without sessions, "
            << t.days_run_after_each << " run after each session, " << t.days_run_after_first
            << " after the first only; " << t.session_days - t.logs_by_style[0] << " logs not Shift-JIS CR LF; "
            << t.mishaps << " with a log or line lost)\n"
            << "simulation: " << t.runs << " runs (" << t.runs_without_log << " without a log); verdicts: " << t.oks
            << " OK, " << t.warnings << " warnings, " << t.doubts << " doubtful\n"
            << "simulation: intrusions " << t.intrusions << ": " << t.intrusions_warned << " warned on the first run after, "
            << t.intrusions_unknown << " where the run could not know (" << t.runs_unknown << " such runs), "
            << life.intrusions_not_yet_shown() << " not yet shown by a login\n"
            << "simulation: false alarms " << t.false_alarms << ", false doubts " << t.false_doubts << ", missed "
            << t.missed << ", OK without proof " << t.ok_without_proof << ", wrong link shown " << t.wrong_link
            << ", other faults " << t.other_faults << "; runs that met last year's log of a date: "
            << t.last_years_log << "\n";
  EXPECT_EQ(t.intrusions, t.intrusions_warned + t.intrusions_unknown + life.intrusions_not_yet_shown());
  EXPECT_GT(t.intrusions_warned, 10) << "too few intrusions to tell anything";
  for (const int habit : {t.days_not_run, t.days_off, t.days_run_after_each, t.days_run_after_first, t.runs_without_log}) {
    EXPECT_GT(habit, 0) << "a habit of the user's never came up";
  }
  for (const int logs : t.logs_by_style) EXPECT_GT(logs, 0) << "a kind of log never came up";
  EXPECT_GT(t.last_years_log, 0) << "no run met last year's log of a date";
}

// Whether faketime is there and sets the date that a program sees.
bool faketime_works() {
  const std::string faketime = faketime_path();
  const std::string date = child::find_on_path("date");
  if (faketime.empty() || date.empty()) return false;
  const char* path = std::getenv("PATH");
  child::Launch launch;
  launch.program = faketime;
  launch.dir = fs::current_path();
  launch.args = {"2001-02-03 04:05:06", date, "+%Y%m%d"};
  launch.env = {"TZ=UTC", std::string("PATH=") + (path ? path : "/usr/bin:/bin")};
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
