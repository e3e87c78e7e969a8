// A time as a person may type it: its form (the bytes, each digit one
// mark) and its digit fields, for a record not written as the host writes
// its times.
#ifndef VELDOR_CHECK_TIME_FORM_H_
#define VELDOR_CHECK_TIME_FORM_H_

#include "check/stamp.h"

namespace check {

// Whether the two times are written alike: the same bytes where neither
// holds a digit, and a digit where the other holds one.
bool same_form(const Stamp& a, const Stamp& b);

// Whether `stamp` reads as a date and time, as order_by_fields reads them.
bool reads_as_time(const Stamp& stamp);

enum class FormOrder {
  later,    // `host` goes on after the whole of `record`
  not_later,  // the same moment as far as `record` goes, or earlier
  unknown,    // either is no date and time so written (see below)
};

// Orders `host` against `record`, both read as digit fields (year, month,
// day, hour, minute, second; a two-digit year YY is 19YY from 70 to 99,
// else 20YY), as far as the shorter goes: a record without seconds ends
// with its minute.  Each must be digits and separators alone ('/', '-',
// '.', ':', a blank, 'T'), five or six fields, the year first and each
// field within its range; else the order is unknown.
FormOrder order_by_fields(const Stamp& host, const Stamp& record);

}  // namespace check

#endif  // VELDOR_CHECK_TIME_FORM_H_
