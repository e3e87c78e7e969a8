#include "check/chain.h"

#include <cstring>

#include "check/calendar.h"
#include "check/time_form.h"

namespace check {

Verdict verdict_of(Why why) {
  switch (why) {
    case Why::same: return Verdict::ok;
    case Why::later:
    case Why::later_form: return Verdict::warning;
    default: return Verdict::doubtful;
  }
}

void Chain::Track::keep(Why why, const Stamp& host, const Stamp& against, const Where& where) {
  const Link link{true, why, host, against, where};
  if (!first.set) first = link;
  const Verdict verdict = verdict_of(why);
  if (verdict == Verdict::ok) return;
  recent[(warnings + doubtful) % kRecentLinks] = link;
  if (verdict == Verdict::warning && warnings++ == 0) first_warning = link;
  if (verdict == Verdict::doubtful && doubtful++ == 0) first_doubtful = link;
}

namespace {

// Whether `host` goes on after the whole of `expected`: the logout line
// that gave `expected` lost the end of its time (the terminal program
// died while it wrote it), and the host reports the whole time.  No whole
// time of the host's begins another.
bool cut_short(const Stamp& expected, const Stamp& host) {
  return expected.size() < host.size() && std::memcmp(host.text(), expected.text(), expected.size()) == 0;
}

// A record typed in another form than the host's times: told apart from
// one that merely ends in a blank, which keeps its own reason.
bool record_in_other_form(const Stamp& record, const Stamp& host) {
  const char last = record.text()[record.size() - 1];
  return last != ' ' && last != '\t' && !same_form(record, host);
}

}  // namespace

void Chain::Track::take_login(const Stamp& host, const Where& where) {
  const int order = compare(host, expected);
  if (!expected_known) {
    keep(Why::no_logout, host, expected, where);
  } else if (host.empty()) {
    keep(Why::no_time, host, expected, where);
  } else if (expected.empty()) {
    keep(Why::no_record, host, expected, where);
  } else if (order > 0 && cut_short(expected, host)) {
    keep(Why::expected_cut, host, expected, where);
  } else if (expected_is_record && record_in_other_form(expected, host) && reads_as_time(host)) {
    // A record not written as the host's time that this login shows: only
    // a time read field by field that goes on after the whole of the
    // record warns; a record that cannot be read so is doubtful, never an
    // alarm.  (A login whose own time is cut or garbled is compared as
    // ever.)
    const bool later = order_by_fields(host, expected) == FormOrder::later;
    keep(later ? (record_unjoined && !first.set ? Why::unjoined : Why::later_form) : Why::other_form, host, expected,
         where);
  } else if (order > 0) {
    keep(record_unjoined && !first.set ? Why::unjoined : Why::later, host, expected, where);
  } else {
    keep(order == 0 ? Why::same : Why::earlier, host, expected, where);
  }
  open = true;
  open_host = host;
  open_expected = expected;
  open_where = where;
  expected_known = false;
}

void Chain::Track::take_logout(const Stamp& closing, const Where& where) {
  if (!open) {
    keep(Why::no_login, Stamp(), expected, where);
  } else if (!closing.empty() && !open_expected.empty() && compare(open_host, open_expected) >= 0 &&
             compare(closing, open_expected) < 0) {
    keep(Why::logout_earlier, closing, open_expected, where);
  }
  open = false;
  expected_is_record = false;
  expected = closing;
  expected_known = !closing.empty();
  if (closing.empty()) return;
  last_logout = closing;
  last_logout_at = where;
}

bool Chain::Track::older(const Stamp& stamp) const {
  const Stamp& latest = open ? open_host : expected;
  return !stamp.empty() && !latest.empty() && compare(stamp, latest) < 0;
}

Chain::Chain(const Stamp& record) : record_(record) { main_.expected = record; }

namespace {

// The day that a time tells ("YYYY/MM/DD ..." or "YY/MM/DD ...", a year of
// two digits taken in the century of `near`).  False where it tells none.
bool day_of(const Stamp& stamp, const platform::Date& near, platform::Date& day) {
  const char* text = stamp.text();
  int numbers[3] = {};
  int digits[3] = {};
  int part = 0;
  for (const char* p = text; part < 3; ++p) {
    if (*p >= '0' && *p <= '9' && digits[part] < 4) {
      numbers[part] = numbers[part] * 10 + (*p - '0');
      ++digits[part];
    } else if (*p == '/' && part < 2 && digits[part] > 0) {
      ++part;
    } else {
      break;
    }
  }
  if (digits[2] == 0 || (digits[0] != 2 && digits[0] != 4) || digits[1] > 2 || digits[2] > 2) return false;
  day = {numbers[0], numbers[1], numbers[2]};
  if (digits[0] == 2) {
    day.year += near.year - near.year % 100;
    if (day.year > near.year + 1) day.year -= 100;
  }
  return true;
}

}  // namespace

bool Chain::before_place(const Stamp& stamp) const {
  platform::Date day{};
  return day_of(stamp, place_day_, day) && days_between(day, place_day_) > 0;
}

bool Chain::may_be_old(const Stamp& stamp) const {
  if (!main_.older(stamp)) return false;
  if (place_known_) return before_place(stamp);
  return record_.empty() || compare(stamp, record_) <= 0;
}

void Chain::login(const Stamp& host, const Where& where) { line(true, host, where); }

void Chain::logout(const Stamp& closing, const Where& where) { line(false, closing, where); }

void Chain::line(bool login, const Stamp& stamp, const Where& where) {
  // The expected logout itself, met again: the sessions before it were old.
  if (!login && !main_.open && !stamp.empty() && stamp == main_.expected) {
    forked_ = false;
    main_.last_logout = stamp;
    main_.last_logout_at = where;
    return;
  }
  const bool fork_open = forked_ && fork_.open;
  if (forked_) login ? fork_.take_login(stamp, where) : fork_.take_logout(stamp, where);
  if (may_be_old(stamp)) {
    if (forked_) return;
    fork_ = main_;
    login ? fork_.take_login(stamp, where) : fork_.take_logout(stamp, where);
    forked_ = true;
    return;
  }
  // A line that does not sort before: the old lines were old, unless this
  // logout ends a session that one of them began.
  if (forked_ && !login && !main_.open && fork_open) {
    follow_fork();
    return;
  }
  forked_ = false;
  login ? main_.take_login(stamp, where) : main_.take_logout(stamp, where);
}

void Chain::finish() {
  if (forked_) follow_fork();
}

Verdict Chain::verdict() const {
  if (main_.warnings > 0) return Verdict::warning;
  if (main_.doubtful > 0 || !main_.first.set) return Verdict::doubtful;
  return Verdict::ok;
}

const Link& Chain::shown() const {
  if (main_.warnings > 0) return main_.first_warning;
  if (main_.doubtful > 0) return main_.first_doubtful;
  return main_.first;
}

const Link* Chain::kept_link(int n) const {
  const int kept = main_.warnings + main_.doubtful;
  if (n < 0 || n >= kept || n < kept - kRecentLinks) return nullptr;
  return &main_.recent[n % kRecentLinks];
}

}  // namespace check
