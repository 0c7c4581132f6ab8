#include "post/msgid_serial.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace hubtally {
namespace {

TEST(MsgidSerialTest, FileTextIsEightHexDigitsAndALineFeed) {
  struct Case {
    std::string text;
    std::optional<uint32_t> last;
  };
  const Case cases[] = {
      {"65a1b2c3\n", 0x65a1b2c3},
      {"65A1B2C3", 0x65a1b2c3},
      {"ffffffff\n", 0xffffffff},
      {"00000000\n", 0},
      {"", std::nullopt},
      {"65a1b2c\n", std::nullopt},
      {"65a1b2c3d\n", std::nullopt},
      {"65a1b2g3\n", std::nullopt},
      {"65a1b2c3\n\n", std::nullopt},
      {" 5a1b2c3\n", std::nullopt},
      {"65a1b2c3 ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSerialFile(c.text), c.last) << c.text;
  EXPECT_EQ(SerialText(0x65a1b2c3), "65a1b2c3");
  EXPECT_EQ(SerialText(0xB), "0000000b");
  EXPECT_EQ(ParseSerialFile(SerialText(0xdeadbeef) + "\n"), 0xdeadbeef);
}

TEST(MsgidSerialTest, NextSerialIsPastTheLastUsedAndNeverBehindTheClock) {
  struct Case {
    std::optional<uint32_t> last;
    std::time_t now;
    uint32_t next;
  };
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

TEST(MsgidSerialTest, TakenSerialsAreRecordedSoTheNextRunGoesOnAfterThem) {
  TempDir dir;
  const std::string file = dir / "hubtally.msgid";
  uint32_t first = 0;
  ASSERT_EQ(TakeSerials(file, 5, 1'800'000'000, first), 0);
  EXPECT_EQ(first, 1'800'000'000u);
  EXPECT_EQ(dir.Read("hubtally.msgid"), "6b49d204\n");  // 1,800,000,004

  // The same second again: after the five taken.
  ASSERT_EQ(TakeSerials(file, 1, 1'800'000'000, first), 0);
  EXPECT_EQ(first, 1'800'000'005u);

  // A damaged file counts as lost: the clock alone.
  dir.Write("hubtally.msgid", "garbage");
  ASSERT_EQ(TakeSerials(file, 1, 1'800'000'000, first), 0);
  EXPECT_EQ(first, 1'800'000'000u);
}

TEST(MsgidSerialTest, AFileThatCannotBeWrittenGivesNoSerial) {
  TempDir dir;
  uint32_t first = 7;
  EXPECT_EQ(TakeSerials(dir / "missing/hubtally.msgid", 3, 1'800'000'000, first), ENOENT);
  EXPECT_EQ(first, 7u);
}

}  // namespace
}  // namespace hubtally
