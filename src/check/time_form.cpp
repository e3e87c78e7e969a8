#include "check/time_form.h"

namespace check {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The bytes that may stand between the fields of a time as people type
// it: a date's '/', '-' or '.', a time's ':', a blank or 'T' between them.
bool is_separator(char c) { return c == '/' || c == '-' || c == '.' || c == ':' || c == ' ' || c == 'T'; }

constexpr int kMostFields = 6;

// The digit fields of `stamp` (year, month, day, hour, minute and, where
// it has one, second), each within its range: the year first, of two or
// four digits (YY is 19YY from 70 to 99, else 20YY).  Returns their count,
// 5 or 6, or -1 where `stamp` is no date and time so written: another
// byte than a digit or a separator, too few or too many fields, a field
// out of its range.
int fields_of(const Stamp& stamp, long* fields) {
  int count = 0;
  int digits = 0;
  int year_digits = 0;
  for (std::size_t i = 0; i < stamp.size(); ++i) {
    const char c = stamp.text()[i];
    if (!is_digit(c)) {
      if (!is_separator(c)) return -1;
      digits = 0;
      continue;
    }
    if (digits == 0) {
      if (count == kMostFields) return -1;
      fields[count++] = 0;
    }
    if (++digits > 4) return -1;
    fields[count - 1] = fields[count - 1] * 10 + (c - '0');
    if (count == 1) year_digits = digits;
  }
  if (count < 5 || (year_digits != 2 && year_digits != 4)) return -1;
  if (year_digits == 2) fields[0] += fields[0] >= 70 ? 1900 : 2000;
  constexpr long kLeast[kMostFields] = {0, 1, 1, 0, 0, 0};
  constexpr long kMost[kMostFields] = {9999, 12, 31, 23, 59, 60};
  for (int i = 0; i < count; ++i) {
    if (fields[i] < kLeast[i] || fields[i] > kMost[i]) return -1;
  }
  return count;
}

}  // namespace

bool reads_as_time(const Stamp& stamp) {
  long fields[kMostFields] = {};
  return fields_of(stamp, fields) > 0;
}

bool same_form(const Stamp& a, const Stamp& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a.text()[i];
    const char y = b.text()[i];
    if (is_digit(x) != is_digit(y) || (!is_digit(x) && x != y)) return false;
  }
  return true;
}

FormOrder order_by_fields(const Stamp& host, const Stamp& record) {
  long host_fields[kMostFields] = {};
  long record_fields[kMostFields] = {};
  const int host_count = fields_of(host, host_fields);
  const int record_count = fields_of(record, record_fields);
  if (host_count < 5 || record_count < 5) return FormOrder::unknown;
  const int count = host_count < record_count ? host_count : record_count;
  for (int i = 0; i < count; ++i) {
    if (host_fields[i] != record_fields[i]) return host_fields[i] > record_fields[i] ? FormOrder::later : FormOrder::not_later;
  }
  return FormOrder::not_later;
}

}  // namespace check
