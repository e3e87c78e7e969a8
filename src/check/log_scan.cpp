#include "check/log_scan.h"

#include <cstring>

#include "check/calendar.h"
#include "check/chain.h"
#include "check/log_name.h"
#include "check/stamps.h"
#include "check/texts.h"
#include "textio/prefixed_lines.h"

namespace check {

namespace {

constexpr std::size_t kStampBytes = 22;  // taken from a matching line at most
constexpr int kDaysBack = 31;

// The first pass's lines: logins (the first two) and logouts.
const textio::PrefixSet kSessionLines = {
    {texts::kPreviousLogoutPrefix, texts::kPreviousLogoutPrefixUtf8, texts::kLogoutPrefix, texts::kLogoutPrefixUtf8,
     texts::kLogoutPrefixUtf8Minus},
    5,
    texts::kUtf8ByteOrderMark};
constexpr int kLoginPrefixes = 2;
// The second pass's lines: logouts only.
const textio::PrefixSet kLogoutLines = {
    {texts::kLogoutPrefix, texts::kLogoutPrefixUtf8, texts::kLogoutPrefixUtf8Minus}, 3, texts::kUtf8ByteOrderMark};

// What a pass over one log hands on, line by line in the log's order.
class SessionLines {
 public:
  virtual ~SessionLines() = default;
  virtual void login(const char* host) = 0;
  virtual void logout(const char* closing) = 0;
};

// A logout line whose time begins with '*' would read as a marker line
// once recorded: such a line is no logout line.
bool is_forged_logout(const char* closing) { return closing[0] == '*'; }

enum class PassEnd { read, missing, open_failed, read_failed };

// Reads the log at `path` with `prefixes` (logins first, then logouts)
// and hands each line's stamp on.  Counts the forged logout lines.  With
// `length`, reads the log only so far: its length now, kept there, where
// it is below 0.
PassEnd read_log(Run& run, const char* path, const textio::PrefixSet& prefixes, int login_prefixes,
                 SessionLines& lines, int& forged, std::int64_t* length = nullptr) {
  textio::TextStream* log = run.io.open_for_reading(path);
  if (log == nullptr) {
    return run.io.files().last_failure() == platform::Failure::missing ? PassEnd::missing : PassEnd::open_failed;
  }
  if (length != nullptr && *length < 0) *length = textio::file_length(log);
  if (length != nullptr && *length >= 0) textio::end_text_at_offset(log, *length);
  textio::PrefixedLineReader reader(log, prefixes, kStampBytes);
  textio::PrefixedLine line;
  int got;
  while ((got = reader.next(line)) > 0) {
    char stamp[kStampSize] = {};
    std::memcpy(stamp, line.rest, line.rest_size);
    if (line.prefix < login_prefixes) {
      lines.login(stamp);
    } else if (is_forged_logout(stamp)) {
      ++forged;
    } else {
      lines.logout(stamp);
    }
  }
  textio::close_stream(log);  // the reason of a failed read stays for the diagnostics
  return got < 0 ? PassEnd::read_failed : PassEnd::read;
}

// Today's log: a pass that ends otherwise than read is a failure of the run.
Result todays_log(Run& run, const textio::PrefixSet& prefixes, int login_prefixes, SessionLines& lines,
                  int& forged) {
  const char* path = run.state.log_path;
  switch (read_log(run, path, prefixes, login_prefixes, lines, forged, &run.state.log_length)) {
    case PassEnd::read:
      return kOk;
    case PassEnd::missing:
    case PassEnd::open_failed:
      run.diagnostics.report_failure(path);
      run.console.print_line(texts::kLogOpenFailed);
      return kOpenFailed;
    case PassEnd::read_failed:
      break;
  }
  run.diagnostics.report_failure(path);
  run.console.print_line(texts::kLogReadFailed);
  run.console.print_line(texts::kFailureBells);
  return kReadFailed;
}

// The first pass over today's log: the chain, started again after the last
// logout line that holds the record.
class TodaysChain : public SessionLines {
 public:
  explicit TodaysChain(const char* record) : chain(record), record_(record) {}
  void login(const char* host) override { chain.login(host); }
  void logout(const char* closing) override {
    // An empty record (the first run) holds no time to find.
    if (!is_empty_stamp(record_) && compare_stamps(closing, record_) == 0) {
      chain.restart();
      record_found = true;
    } else {
      chain.logout(closing);
    }
  }
  Chain chain;
  bool record_found = false;

 private:
  const char* record_;
};

// Where an earlier day's log joins the record: after its last logout line
// that holds it, or else at its first login that shows it.  Lines are
// counted from 0 in the log's order.
class JoinSearch : public SessionLines {
 public:
  explicit JoinSearch(const char* record) : record_(record) {}
  void login(const char* host) override {
    if (first_login_ < 0 && compare_stamps(host, record_) == 0) first_login_ = lines_;
    ++lines_;
  }
  void logout(const char* closing) override {
    if (compare_stamps(closing, record_) == 0) last_logout_ = lines_;
    ++lines_;
  }
  bool found() const { return last_logout_ >= 0 || first_login_ >= 0; }
  // The first line that the chain takes.
  long start() const { return last_logout_ >= 0 ? last_logout_ + 1 : first_login_; }

 private:
  const char* record_;
  long lines_ = 0;
  long last_logout_ = -1;
  long first_login_ = -1;
};

// Keeps the time of the last logout line that has one.
class LastLogout : public SessionLines {
 public:
  explicit LastLogout(char* stamp) : stamp_(stamp) {}
  void login(const char*) override {}
  void logout(const char* closing) override {
    if (!is_empty_stamp(closing)) std::memcpy(stamp_, closing, kStampSize);
  }

 private:
  char* stamp_;
};

// Hands the lines from the `start`-th on to a chain, and keeps the time of
// the last logout line that has one.
class ChainFrom : public SessionLines {
 public:
  ChainFrom(Chain& chain, long start) : chain_(chain), start_(start) {}
  void login(const char* host) override {
    if (lines_++ >= start_) chain_.login(host);
  }
  void logout(const char* closing) override {
    if (lines_++ >= start_) chain_.logout(closing);
    last_.logout(closing);
  }
  const char* last_logout() const { return last_logout_; }

 private:
  Chain& chain_;
  long start_;
  long lines_ = 0;
  char last_logout_[kStampSize] = {};
  LastLogout last_{last_logout_};
};

struct EarlierDay {
  char date_stamp[kDateStampSize];
  char log_path[kPathSize];
};

void name_earlier_day(const RunState& state, int days, EarlierDay& day) {
  const platform::Date date = days_before(platform::Date{state.year, state.month, state.day}, days);
  make_date_stamp(day.date_stamp, date.month, date.day);
  compose_log_name(state, day.date_stamp, day.log_path);
}

// A log of an earlier day that could not be read stops the search: the
// check is then today's alone, and the note says why.
bool earlier_log_read(Run& run, const char* path, PassEnd end) {
  if (end == PassEnd::read || end == PassEnd::missing) return true;
  run.diagnostics.report_failure(path, "the days before it are not checked");
  return false;
}

// Looks back for the day whose log joins the record, and checks the chain
// from there to the end of today's log.  Sets `checked` when it found that
// day and could read every log; fails only as today's log does.
Result check_from_earlier_day(Run& run, Chain& chain, bool& checked) {
  const RunState& state = run.state;
  checked = false;
  EarlierDay day;
  int forged = 0;
  int back = 1;
  long start = 0;
  for (;; ++back) {
    if (back > kDaysBack) return kOk;
    name_earlier_day(state, back, day);
    JoinSearch search(state.recorded_stamp);
    const PassEnd end = read_log(run, day.log_path, kSessionLines, kLoginPrefixes, search, forged);
    if (!earlier_log_read(run, day.log_path, end)) return kOk;
    if (search.found()) {
      start = search.start();
      break;
    }
  }
  run.diagnostics.report(day.log_path, "holds the logout that VELDOR.DEF records; the days since were checked");
  for (bool join_day = true; back >= 1; --back, start = 0, join_day = false) {
    name_earlier_day(state, back, day);
    const Chain before = chain;
    ChainFrom lines(chain, start);
    const PassEnd end = read_log(run, day.log_path, kSessionLines, kLoginPrefixes, lines, forged);
    if (!earlier_log_read(run, day.log_path, end)) return kOk;
    // A log is named by its month and day alone: one whose sessions all
    // ended before the chain came to its day is an older year's, and this
    // year's day had no sessions.
    const char* last = lines.last_logout();
    if (!join_day && !is_empty_stamp(last) && compare_stamps(last, before.expected()) <= 0) chain = before;
  }
  chain.begin_day();
  ChainFrom lines(chain, 0);
  const Result result = todays_log(run, kSessionLines, kLoginPrefixes, lines, forged);
  checked = result == kOk;
  return result;
}

void show_chain(RunState& state, const Chain& chain) {
  state.verdict = chain.verdict();
  copy_text(state.host_stamp, kStampSize, chain.shown_host());
  copy_text(state.expected_stamp, kStampSize, chain.shown_expected());
}

}  // namespace

Result scan_log(Run& run) {
  RunState& state = run.state;
  state.log_length = -1;
  int forged = 0;
  TodaysChain today(state.recorded_stamp);
  Result result = todays_log(run, kSessionLines, kLoginPrefixes, today, forged);
  if (result < 0) return result;
  show_chain(state, today.chain);
  if (!today.chain.has_links()) {
    run.diagnostics.report(state.log_path, today.record_found ? "no login line after the logout that VELDOR.DEF records"
                                                              : "no login line");
  }
  // Someone else, or the user on a day the check did not run?  The logs
  // of the days between can tell.
  if (!today.record_found && today.chain.day_starts_later()) {
    Chain since(state.recorded_stamp);
    bool checked = false;
    result = check_from_earlier_day(run, since, checked);
    if (result < 0) return result;
    if (checked) show_chain(state, since);
  }

  forged = 0;
  LastLogout last(state.closing_stamp);
  result = todays_log(run, kLogoutLines, 0, last, forged);
  if (result < 0) return result;
  if (forged > 0) run.diagnostics.report(state.log_path, "a logout line whose time begins with '*' was ignored");
  // The record only moves on: a log whose last logout is a time of the
  // record's form, but older (an older year's log of this date), has
  // nothing to record.  A record of another form is no time to keep.
  if (!is_empty_stamp(state.closing_stamp) && same_form(state.closing_stamp, state.recorded_stamp) &&
      compare_stamps(state.closing_stamp, state.recorded_stamp) < 0) {
    run.diagnostics.report(state.log_path, "its last logout is older than the one VELDOR.DEF records (an older year's "
                                           "log of this date?); VELDOR.DEF left as it was");
    state.closing_stamp[0] = '\0';
    return kOk;
  }
  if (is_empty_stamp(state.closing_stamp)) {
    run.diagnostics.report(state.log_path, "no logout line; VELDOR.DEF left as it was");
  }
  return kOk;
}

}  // namespace check
