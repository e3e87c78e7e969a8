#include "check/time_form.h"

namespace check {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr int kMostFields = 6;

// The digit fields of `stamp`, at most six; a field of more than eight
// digits is no time.  Returns their count, or -1.
int fields_of(const Stamp& stamp, long* fields) {
  int count = 0;
  int digits = 0;
  for (std::size_t i = 0; i < stamp.size(); ++i) {
    const char c = stamp.text()[i];
    if (!is_digit(c)) {
      digits = 0;
      continue;
    }
    if (digits == 0) {
      if (count == kMostFields) return -1;
      fields[count++] = 0;
    }
    if (++digits > 8) return -1;
    fields[count - 1] = fields[count - 1] * 10 + (c - '0');
    if (count == 1 && digits == 2 && (i + 1 >= stamp.size() || !is_digit(stamp.text()[i + 1]))) {
      fields[0] += fields[0] >= 70 ? 1900 : 2000;
    }
  }
  return count;
}

}  // namespace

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
