/*
 * Takes the last login, the shown host time and the last logout from one plain reading of the log.
 */
#include "last_stamps.h"

#include "plain_reading.h"

namespace {

// Drops one LF at most, so a CR before it would stay; back() needs the test for empty.
std::string without_line_end(std::string stamp) {
  if (!stamp.empty() && stamp.back() == '\n') stamp.pop_back();
  return stamp;
}

}  // namespace

LastStamps last_stamps(std::string_view log, const char* record, const textio::LineRules& rules) {
  const PlainDay day = plain_day(log, record, rules);
  LastStamps stamps;
  stamps.has_previous_logout = day.has_login;
  stamps.previous_logout = without_line_end(day.last_login);
  stamps.shown_host = without_line_end(day.chain.shown().host.text());
  stamps.has_logout = day.has_logout;
  stamps.logout = without_line_end(day.closing);
  return stamps;
}
