// The name of a day's log: the settings' `*d` text, their `*h` text, the
// day's date stamp (month and day, two digits each) and their `*w` text.
#ifndef VELDOR_CHECK_LOG_NAME_H_
#define VELDOR_CHECK_LOG_NAME_H_

#include "check/settings.h"
#include "platform/clock.h"

namespace check {

inline constexpr std::size_t kDateStampSize = 5;

// Writes the four digits of the month and the day, and a zero byte, into
// `stamp` (kDateStampSize bytes).
void make_date_stamp(char* stamp, int month, int day);

// Writes the name of the log of `date` into `name` (kPathSize bytes).
// Returns false, with `name` empty, when it does not fit.
bool compose_log_name(const Settings& settings, const platform::Date& date, char* name);

}  // namespace check

#endif  // VELDOR_CHECK_LOG_NAME_H_
