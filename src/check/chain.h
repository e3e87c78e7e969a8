// The chain of sessions that the logs of a stretch show, checked link by
// link.
//
// At each login the host reports the ID's previous logout.  Every login is
// a link: its host stamp must show the logout expected before it, which is
// the record for the stretch's first login and the logout line before it
// for each later one.  A later time means that someone else logged in with
// the ID in between: the warning, which nothing after it takes back.  An
// earlier time, a login without a time, a login with no logout line since
// the one before (a connection dropped, a line lost), a logout line with
// no login since the logout before (a lost login line), or a logout that
// sorts before the one expected before it cannot be checked: the doubtful
// mark.
//
// Old lines: a log may hold lines from before the record, last year's of
// the same date in a log that a terminal program appends to, or the day's
// sessions before the recorded one.  A line whose time sorts before the
// latest one the chain stands on (the expected logout, or the open
// session's login), and not after the record, is such an old line when a
// line that does not sort before it comes later: those lines are passed
// over.  A line that sorts after the record is this stretch's, whatever
// came before it: lines that another user sent (a future time, then his
// own line that shows it) cannot make the real ones old.  With no record,
// any line may be old.  Where the stretch begins at the last run's place,
// only a line of a day before the place's can be old (last year's text):
// the record itself may be a time that another user sent, and the
// sessions before it in its log were read by the last run.  Until then the
// chain also follows them as real lines (`fork_`); where no such line
// comes, that reading counts, and a logout that ends a session begun
// before the old lines makes it count too.  The recorded logout itself,
// met again, is passed over.
//
// A record not written as the host writes its times (typed by hand:
// "2027-01-09 23:58" where the host writes "2027/01/09 23:58:41") is read
// field by field at the first login, where both read as a date and a time:
// a later time warns, any other is doubtful.
//
// Fixed room: any number of sessions take the same.
#ifndef VELDOR_CHECK_CHAIN_H_
#define VELDOR_CHECK_CHAIN_H_

#include <cstdint>

#include "check/stamp.h"
#include "platform/clock.h"

namespace check {

enum class Verdict : std::uint8_t {
  ok,        // every login shows the logout expected before it
  warning,   // a login shows a later one: someone else may have logged in
  doubtful,  // a link that cannot be checked, or none at all
};

// Why a link has its verdict.
enum class Why : std::uint8_t {
  same,            // the host shows the logout expected
  later,           // the host shows a later logout
  earlier,         // the host shows an earlier logout
  no_time,         // the login line holds no time
  no_record,       // nothing recorded yet to expect
  no_logout,       // no logout line since the login before
  no_login,        // a logout line with no login since the logout before
  logout_earlier,  // the logout sorts before the one expected before it
  unjoined,        // a later logout, but no log read joins the record
  expected_cut,    // the host's time goes on after the whole of the one
                   // expected: that logout line was cut short
  later_form,      // the record is not written as the host writes its
                   // times, and the host's time, read field by field, is later
  other_form,      // the record is not written as the host writes its
                   // times, and the host's time is not later
};

Verdict verdict_of(Why why);

// Where a line stands: the day its log's name stands for, and the bytes
// of the line in that log.
struct Where {
  platform::Date date{};
  std::int64_t start = -1;  // the line's first byte
  std::int64_t end = -1;    // the byte after its line end
};

struct Link {
  bool set = false;
  Why why = Why::same;
  Stamp host;      // the login's time (empty for a lost login line)
  Stamp expected;  // the logout it was compared with
  Where where;     // the login line (the logout line for a lost login)
};

class Chain {
 public:
  // A chain that expects `record` at its first login.
  explicit Chain(const Stamp& record);

  void login(const Stamp& host, const Where& where);
  void logout(const Stamp& closing, const Where& where);
  // The stretch has ended: a login still open is judged as it stands.
  void finish();
  // No log read joins the record, and the days between may have held
  // sessions (the record is a year or more old, or logs of the days before
  // are there and none holds it): a later time at the first login cannot
  // be told from the user's own sessions in them.
  void record_unjoined() { main_.record_unjoined = true; }
  // The stretch begins right after the recorded logout's line, in the log
  // of `day` (see old lines above).
  void begins_at_place(const platform::Date& day) {
    place_known_ = true;
    place_day_ = day;
  }

  // The logout that the next login must show.
  const Stamp& expected() const { return main_.expected; }
  // Warning when a link shows a later time; else the doubtful mark when a
  // link is doubtful or no link came; else OK.
  Verdict verdict() const;
  // The link shown: the first warning, else the first doubtful link, else
  // the first link.  Not set when no link came.
  const Link& shown() const;
  int warnings() const { return main_.warnings; }
  int doubtful() const { return main_.doubtful; }
  // The links that gave the warning or the doubtful mark, counted from 0
  // in the order the chain kept them (warnings() + doubtful() in all), for
  // a watch that tells each one as it comes: link `n`, or nullptr when it
  // is not kept yet or is older than the last kRecentLinks.  A session
  // that might be an old one keeps its links back until the chain knows.
  static constexpr int kRecentLinks = 16;
  const Link* kept_link(int n) const;
  // A login came since the last logout line.
  bool session_open() const { return main_.open; }
  // The host's time at the open session's login (session_open()).
  const Stamp& open_login() const { return main_.open_host; }
  // The last logout line that counts, and where it stands.
  const Stamp& last_logout() const { return main_.last_logout; }
  const Where& last_logout_at() const { return main_.last_logout_at; }

 private:
  struct Track {
    Stamp expected;
    bool expected_known = true;  // false after a login, until its logout
    bool expected_is_record = true;  // `expected` is the record, typed by a person perhaps
    bool open = false;           // a login since the last logout
    bool record_unjoined = false;  // see record_unjoined()
    Stamp open_host;
    Stamp open_expected;
    Where open_where;
    Link first, first_warning, first_doubtful;
    int warnings = 0, doubtful = 0;
    Link recent[kRecentLinks];  // the last warning and doubtful links, by their count
    Stamp last_logout;
    Where last_logout_at;

    void keep(Why why, const Stamp& host, const Stamp& against, const Where& where);
    void take_login(const Stamp& host, const Where& where);
    void take_logout(const Stamp& closing, const Where& where);
    // Sorts before the time the track stands on.
    bool older(const Stamp& stamp) const;
  };

  void line(bool login, const Stamp& stamp, const Where& where);
  void follow_fork() {
    main_ = fork_;
    forked_ = false;
  }

  // Whether a line may be an old one (see above).
  bool may_be_old(const Stamp& stamp) const;
  bool before_place(const Stamp& stamp) const;

  Stamp record_;
  bool place_known_ = false;
  platform::Date place_day_{};
  Track main_;
  Track fork_;
  bool forked_ = false;
};

}  // namespace check

#endif  // VELDOR_CHECK_CHAIN_H_
