/*
 * Counts back from dates with check::days_before and compares year, month and day one by one, so a
 * failure names the part that is off.
 */
#include "check/calendar.h"

#include <gtest/gtest.h>

namespace {

TEST(Calendar, DaysBeforeCrossMonthsYearsAndLeapDays) {
  struct Case {
    platform::Date from;
    int days;
    platform::Date to;
  };
  // From 1996-03-05, 5 of the 31 days lead to February 29 and the other 26 to February 3. 2000 has
  // a leap day, 2100 has none.
  for (const Case c : {Case{{2026, 12, 20}, 0, {2026, 12, 20}}, Case{{2026, 12, 20}, 19, {2026, 12, 1}},
                       Case{{2026, 1, 5}, 31, {2025, 12, 5}}, Case{{2024, 3, 1}, 1, {2024, 2, 29}},
                       Case{{2023, 3, 1}, 1, {2023, 2, 28}}, Case{{2000, 3, 1}, 1, {2000, 2, 29}},
                       Case{{2100, 3, 1}, 1, {2100, 2, 28}}, Case{{1996, 3, 5}, 31, {1996, 2, 3}}}) {
    const platform::Date got = check::days_before(c.from, c.days);
    EXPECT_EQ(got.year, c.to.year) << c.from.year << "-" << c.from.month << "-" << c.from.day << " - " << c.days;
    EXPECT_EQ(got.month, c.to.month) << c.from.year << "-" << c.from.month << "-" << c.from.day << " - " << c.days;
    EXPECT_EQ(got.day, c.to.day) << c.from.year << "-" << c.from.month << "-" << c.from.day << " - " << c.days;
  }
}

}  // namespace
