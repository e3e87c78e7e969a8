#include "check/chain.h"

namespace check {

Verdict verdict_of(Why why) {
  switch (why) {
    case Why::same: return Verdict::ok;
    case Why::later: return Verdict::warning;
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

// A login that shows an earlier time is judged at its logout when
// `lenient`: its session may be an old one.
void Chain::Track::judge_login(const Stamp& host, const Where& where, bool lenient) {
  settle_open();
  const int order = compare(host, expected);
  if (!expected_known) {
    keep(Why::no_logout, host, expected, where);
  } else if (host.empty()) {
    keep(Why::no_time, host, expected, where);
  } else if (expected.empty()) {
    keep(Why::no_record, host, expected, where);
  } else if (order > 0) {
    keep(record_old && !first.set ? Why::too_far : Why::later, host, expected, where);
  } else if (order == 0) {
    keep(Why::same, host, expected, where);
  } else if (lenient) {
    deferred = true;
  } else {
    keep(Why::earlier, host, expected, where);
  }
  open = true;
  open_host = host;
  open_expected = expected;
  open_where = where;
  expected_known = false;
}

void Chain::Track::take_logout(const Stamp& closing, const Where& where) {
  settle_open();
  if (!open) {
    keep(Why::no_login, Stamp(), expected, where);
  } else if (!closing.empty() && !open_expected.empty() && compare(open_host, open_expected) >= 0 &&
             compare(closing, open_expected) < 0) {
    keep(Why::logout_earlier, closing, open_expected, where);
  }
  open = false;
  expected = closing;
  expected_known = !closing.empty();
  if (closing.empty()) return;
  last_logout = closing;
  last_logout_at = where;
}

void Chain::Track::settle_open() {
  if (!open || !deferred) return;
  deferred = false;
  keep(Why::earlier, open_host, open_expected, open_where);
}

Chain::Chain(const Stamp& record) { main_.expected = record; }

void Chain::login(const Stamp& host, const Where& where) {
  if (forked_) {
    fork_.judge_login(host, where, /*lenient=*/false);
    // The expected logout itself: the sessions before it were old.
    if (!main_.open && compare(host, main_.expected) == 0) drop_fork();
  }
  main_.judge_login(host, where, /*lenient=*/true);
  if (forked_ && !main_.deferred) follow_fork();
}

void Chain::logout(const Stamp& closing, const Where& where) {
  if (forked_) fork_.take_logout(closing, where);
  if (main_.open && main_.deferred && !closing.empty() && compare(closing, main_.expected) <= 0) {
    old_session(closing, where);
    return;
  }
  if (forked_) {
    follow_fork();
    return;
  }
  main_.take_logout(closing, where);
}

// A session whose login and logout sort before the expected logout.
void Chain::old_session(const Stamp& closing, const Where& where) {
  if (compare(closing, main_.expected) == 0) {
    drop_fork();  // it ended at the expected logout: the recorded one
    main_.last_logout = closing;
    main_.last_logout_at = where;
  } else if (!forked_) {
    fork_ = main_;
    fork_.take_logout(closing, where);
    forked_ = true;
  }
  main_.open = main_.deferred = false;
  main_.expected_known = true;
}

void Chain::finish() {
  if (forked_) follow_fork();
  main_.settle_open();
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
