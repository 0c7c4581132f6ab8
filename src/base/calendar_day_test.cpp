/*
 * Holds CalendarDay to strict yyyy-mm-dd parsing, to arithmetic that follows the calendar, and to
 * the two written forms of a day, the padded text and the backup path.
 */
#include "base/calendar_day.h"

#include <gtest/gtest.h>

namespace hubtally {
namespace {

TEST(CalendarDayTest, TextsThatNameADayAndTextsThatDoNot) {
  struct Case {
    const char* text;
    const char* day;  // nullptr: no day
  } cases[] = {
      {"2026-12-31", "2026-12-31"}, {"2024-02-29", "2024-02-29"},
      {"0001-01-01", "0001-01-01"}, {"2026-02-29", nullptr},
      {"2026-13-01", nullptr},      {"2026-00-10", nullptr},
      {"2026-12-32", nullptr},      {"2026-1-05", nullptr},
      {"2026/12/05", nullptr},      {"+026-12-05", nullptr},
      {"2026-12-0a", nullptr},      {"0000-12-05", nullptr},
      {"2026-12-05 ", nullptr},     {"", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<CalendarDay> day = CalendarDay::FromText(c.text);
    if (c.day == nullptr) {
      EXPECT_FALSE(day) << c.text;
    } else {
      // Stops the test on an empty day, since the next line dereferences it.
      ASSERT_TRUE(day) << c.text;
      EXPECT_EQ(day->Text(), c.day);
    }
  }
}

TEST(CalendarDayTest, ArithmeticCrossesMonthAndYearEnds) {
  CalendarDay new_year = *CalendarDay::FromDate(2027, 1, 1);
  EXPECT_EQ(new_year.Plus(-1).Text(), "2026-12-31");
  // One day back is 31 December, and 27 more give the 4th.
  EXPECT_EQ(new_year.Plus(-28).Text(), "2026-12-04");
  // 2024 is a leap year, so 29 February comes between; 2023 goes straight to March.
  EXPECT_EQ(CalendarDay::FromDate(2024, 2, 28)->Plus(1).Text(), "2024-02-29");
  EXPECT_EQ(CalendarDay::FromDate(2023, 2, 28)->Plus(1).Text(), "2023-03-01");
  EXPECT_EQ(new_year.DaysSince(*CalendarDay::FromDate(2026, 1, 1)), 365);
  EXPECT_LT(new_year.Plus(-1), new_year);
}

TEST(CalendarDayTest, TheBackupDayAndItsPath) {
  std::optional<CalendarDay> day = CalendarDay::FromBackupDay({"2026", "3", "7"});
  ASSERT_TRUE(day);
  EXPECT_EQ(day->Text(), "2026-03-07");
  // The path keeps month and day without leading zeros, where Text pads them to two digits.
  EXPECT_EQ(day->BackupPath(), "2026/3/7");
  EXPECT_FALSE(CalendarDay::FromBackupDay({"2026", "2", "30"}));
  EXPECT_FALSE(CalendarDay::FromBackupDay({"2026", "", "3"}));
  // A year below 1000 is padded to four digits.
  EXPECT_EQ(CalendarDay::FromDate(987, 10, 11)->Text(), "0987-10-11");
}

}  // namespace
}  // namespace hubtally
