#include "check/chain.h"

#include <cstring>

#include "check/stamps.h"

namespace check {

namespace {

// Copies a stamp into a stamp field, cut to fit.
void set_stamp(char* field, const char* stamp) {
  const std::size_t length = strnlen(stamp, kStampSize - 1);
  std::memcpy(field, stamp, length);
  field[length] = '\0';
}

}  // namespace

Verdict link_verdict(const char* host, const char* expected) {
  if (is_empty_stamp(host)) return Verdict::doubtful;  // a login line without a time
  const int order = compare_stamps(host, expected);
  return order > 0 ? Verdict::warning : order < 0 ? Verdict::doubtful : Verdict::ok;
}

Chain::Chain(const char* record) {
  set_stamp(record_, record);
  restart();
}

void Chain::restart() {
  set_stamp(expected_, record_);
  expected_known_ = true;
  logged_in_ = false;
  links_ = 0;
  day_first_.set = first_later_.set = first_doubtful_.set = false;
}

void Chain::begin_day() { day_first_.set = false; }

void Chain::keep(Link& link, const char* host, const char* expected) {
  if (link.set) return;
  link.set = true;
  set_stamp(link.host, host);
  set_stamp(link.expected, expected);
}

void Chain::login(const char* host) {
  ++links_;
  keep(day_first_, host, expected_);
  const Verdict verdict = expected_known_ ? link_verdict(host, expected_) : Verdict::doubtful;
  if (verdict == Verdict::warning) keep(first_later_, host, expected_);
  if (verdict == Verdict::doubtful) keep(first_doubtful_, host, expected_);
  expected_known_ = false;
  logged_in_ = true;
}

void Chain::logout(const char* closing) {
  // No login line for this session: a link unseen, with no host time.
  if (!logged_in_) keep(first_doubtful_, "", expected_);
  logged_in_ = false;
  set_stamp(expected_, closing);
  expected_known_ = !is_empty_stamp(closing);
}

bool Chain::day_starts_later() const {
  return day_first_.set && !is_empty_stamp(record_) && compare_stamps(day_first_.host, record_) > 0 &&
         compare_stamps(day_first_.expected, record_) == 0;
}

Verdict Chain::verdict() const {
  if (first_later_.set) return Verdict::warning;
  if (first_doubtful_.set || links_ == 0) return Verdict::doubtful;
  return Verdict::ok;
}

const Chain::Link& Chain::shown() const {
  if (first_later_.set) return first_later_;
  if (first_doubtful_.set) return first_doubtful_;
  return day_first_;
}

const char* Chain::shown_host() const { return shown().set ? shown().host : ""; }

const char* Chain::shown_expected() const { return shown().set ? shown().expected : record_; }

}  // namespace check
