// The chain of sessions that the logs show, checked link by link.
//
// At each login the host reports the ID's previous logout.  Every login is
// a link: its host stamp must show the logout expected before it, which is
// the recorded stamp for the first login, and the logout line that stands
// before it in the log for each later one.  A later time means that someone
// else logged in with the ID in between: the warning.  An earlier time, a
// login with no time, or a login with no logout line since the one before
// (a line lost, a connection dropped) cannot be checked: the doubtful mark.
// So too a logout line with no login since the logout before it: the log
// lost that session's login line, and the link it would have shown.
//
// The chain keeps only the expected logout and the links it shows; any
// number of sessions take the same room.
#ifndef VELDOR_CHECK_CHAIN_H_
#define VELDOR_CHECK_CHAIN_H_

#include "check/run_state.h"

namespace check {

// The verdict of one link: the host stamp against the logout expected.
Verdict link_verdict(const char* host, const char* expected);

class Chain {
 public:
  // A chain that expects `record` (the recorded stamp) at its first login.
  explicit Chain(const char* record);

  void login(const char* host);
  void logout(const char* closing);
  // Starts the chain again after a logout line that holds the record: the
  // check already ran after the sessions before it.
  void restart();
  // The logins from here on are the day's, for the link the report shows
  // when all are well.
  void begin_day();

  // Whether any login came (since the last restart).
  bool has_links() const { return links_ > 0; }
  // The logout that the next login must show.
  const char* expected() const { return expected_; }
  // The day's first login shows a later time than the record.
  bool day_starts_later() const;

  // Warning when a link shows a later time; else the doubtful mark when a
  // link is doubtful or no login came; else OK.
  Verdict verdict() const;
  // The link that the verdict comes from: the first later one, the first
  // doubtful one, or else the day's first link.  With no login, no host
  // stamp and the record.
  const char* shown_host() const;
  const char* shown_expected() const;

 private:
  struct Link {
    bool set;
    char host[kStampSize];
    char expected[kStampSize];
  };
  static void keep(Link& link, const char* host, const char* expected);
  const Link& shown() const;

  char record_[kStampSize] = {};
  char expected_[kStampSize] = {};
  bool expected_known_ = true;  // false after a login, until the next logout line
  bool logged_in_ = false;      // a login came since the last logout (or the record)
  int links_ = 0;
  Link day_first_ = {};
  Link first_later_ = {};
  Link first_doubtful_ = {};
};

}  // namespace check

#endif  // VELDOR_CHECK_CHAIN_H_
