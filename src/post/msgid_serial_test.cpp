/*
 * Pins the state file's text, the choice of the next serial and the trip through a real file. Two
 * tests run tables through the functions that touch no file; the other two write below a TempDir,
 * one reading the results back and one checking the error numbers. They share a single constant
 * day.
 */
#include "post/msgid_serial.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace hubtally {
namespace {

// The result is dereferenced without a check, so the date has to be one that FromDate accepts.
const CalendarDay kStateDay = *CalendarDay::FromDate(2026, 12, 14);

TEST(MsgidSerialTest, FileTextIsTheSerialAndTheDayOrTheSerialAloneAsOlderFilesHoldIt) {
  struct Case {
    std::string text;
    std::optional<uint32_t> last;
    std::optional<CalendarDay> day;
  };
  // Only one line feed is taken off, so a second one is left where a space is expected, or as part
  // of the day's text, and the whole state is refused. A row with a good serial and a bad day
  // expects no serial either.
  const Case cases[] = {
      {"65a1b2c3 2026-12-14\n", 0x65a1b2c3, kStateDay},
      {"65A1B2C3 2026-12-14", 0x65a1b2c3, kStateDay},
      {"ffffffff 2026-12-14\n", 0xffffffff, kStateDay},
      // The older form: the serial alone.
      {"65a1b2c3\n", 0x65a1b2c3, std::nullopt},
      {"65A1B2C3", 0x65a1b2c3, std::nullopt},
      {"00000000\n", 0, std::nullopt},
      // Damaged: neither form, so nothing is known.
      {"", std::nullopt, std::nullopt},
      {"65a1b2c\n", std::nullopt, std::nullopt},
      {"65a1b2c3d\n", std::nullopt, std::nullopt},
      {"65a1b2g3\n", std::nullopt, std::nullopt},
      {"65a1b2c3\n\n", std::nullopt, std::nullopt},
      {" 5a1b2c3\n", std::nullopt, std::nullopt},
      {"65a1b2c3 ", std::nullopt, std::nullopt},
      {"65a1b2c3 2026-12-14\n\n", std::nullopt, std::nullopt},
      {"65a1b2c3 2026-12-1\n", std::nullopt, std::nullopt},
      {"65a1b2c3  2026-12-14\n", std::nullopt, std::nullopt},
      {"65a1b2c3\t2026-12-14\n", std::nullopt, std::nullopt},
      {"65a1b2c3 2026-02-30\n", std::nullopt, std::nullopt},
      {"65a1b2c3 2026-12-14 x\n", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    MsgidState state = ParseMsgidState(c.text);
    // Comparing the optionals covers both cases at once: an empty one equals only another empty
    // one.
    EXPECT_EQ(state.last_serial, c.last) << c.text;
    EXPECT_EQ(state.posted_day, c.day) << c.text;
  }
  EXPECT_EQ(SerialText(0x65a1b2c3), "65a1b2c3");
  EXPECT_EQ(SerialText(0xB), "0000000b");
  EXPECT_EQ(MsgidStateText(0xdeadbeef, kStateDay), "deadbeef 2026-12-14\n");
  EXPECT_EQ(MsgidStateText(0xdeadbeef, std::nullopt), "deadbeef\n");
  // A day other than the one in the table goes out and back, so the parser is held to what the
  // writer really produces.
  MsgidState back = ParseMsgidState(MsgidStateText(0xdeadbeef, kStateDay.Plus(1)));
  EXPECT_EQ(back.last_serial, 0xdeadbeef);
  EXPECT_EQ(back.posted_day, kStateDay.Plus(1));
}

TEST(MsgidSerialTest, NextSerialIsPastTheLastUsedAndNeverBehindTheClock) {
  struct Case {
    std::optional<uint32_t> last;
    std::time_t now;
    uint32_t next;
  };
  // Both sides of the maximum get their turn: 1'700'000'000 + 1 loses to the clock, while
  // 1'800'000'500 + 1 beats it. A clock before 1970 counts as 0.
  const Case cases[] = {
      {std::nullopt, 1'800'000'000, 1'800'000'000},   // no file: the clock
      {1'700'000'000, 1'800'000'000, 1'800'000'000},  // an old file: the clock
      {1'800'000'000, 1'800'000'000, 1'800'000'001},  // this second already used
      {1'800'000'500, 1'800'000'000, 1'800'000'501},  // runs drew ahead of the clock
      {0xffffffff, 1'800'000'000, 1'800'000'000},     // wrapped past the top
      {std::nullopt, -5, 0},
      {std::nullopt, 1, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(NextSerial(c.last, c.now), c.next);
}

TEST(MsgidSerialTest, TheFileIsWrittenWholeAndReadBack) {
  TempDir dir;
  const std::string file = dir / "hubtally.msgid";
  EXPECT_FALSE(ReadMsgidState(file).last_serial.has_value()) << "no file: nothing known";

  // An assertion, since the reads below mean nothing without the file. 1'800'000'000 is
  // 0x6b49d200, so this serial ends in 04.
  ASSERT_EQ(WriteMsgidState(file, 1'800'000'004, kStateDay), 0);
  EXPECT_EQ(dir.Read("hubtally.msgid"), "6b49d204 2026-12-14\n");
  MsgidState state = ReadMsgidState(file);
  EXPECT_EQ(state.last_serial, 1'800'000'004u);
  EXPECT_EQ(state.posted_day, kStateDay);

  // Written back without a day, it holds the serial alone.
  ASSERT_EQ(WriteMsgidState(file, 1'800'000'009, std::nullopt), 0);
  EXPECT_EQ(dir.Read("hubtally.msgid"), "6b49d209\n");
  EXPECT_FALSE(ReadMsgidState(file).posted_day.has_value());

  // A damaged file counts as lost.
  dir.Write("hubtally.msgid", "garbage");
  // Seven characters, so the text is refused by its length before a digit is looked at.
  state = ReadMsgidState(file);
  EXPECT_FALSE(state.last_serial.has_value());
  EXPECT_FALSE(state.posted_day.has_value());
}

TEST(MsgidSerialTest, AFileThatCannotBeWrittenIsAnError) {
  TempDir dir;
  EXPECT_EQ(WriteMsgidState(dir / "missing/hubtally.msgid", 3, kStateDay), ENOENT);
  // A directory now stands under the file's own name, and a file cannot be renamed over a
  // directory.
  std::filesystem::create_directory(dir / "hubtally.msgid");
  EXPECT_EQ(WriteMsgidState(dir / "hubtally.msgid", 3, kStateDay), EISDIR);
}

}  // namespace
}  // namespace hubtally
