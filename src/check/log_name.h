// The name of a day's log: the settings' `*d` text, their `*h` text, the
// day's date stamp (month and day, two digits each) and their `*w` text.
#ifndef VELDOR_CHECK_LOG_NAME_H_
#define VELDOR_CHECK_LOG_NAME_H_

#include "check/run_state.h"

namespace check {

// Writes the four digits of the month and the day, and a zero byte, into
// `stamp` (kDateStampSize bytes).
void make_date_stamp(char* stamp, int month, int day);

// Writes the log's name for `date_stamp` into `name` (kPathSize bytes),
// each part without its line end.
void compose_log_name(const RunState& state, const char* date_stamp, char* name);

}  // namespace check

#endif  // VELDOR_CHECK_LOG_NAME_H_
