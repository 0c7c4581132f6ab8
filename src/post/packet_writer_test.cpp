/*
 * Checks WritePacket against real temporary directories: which name a packet ends up under, that
 * packets already there are left alone, and what a failed write reports and leaves behind. The
 * tests read the directory back after the writes, so a leftover temporary file would show up as an
 * extra entry.
 */
#include "post/packet_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

// Sorted because directory_iterator gives no fixed order. Hidden names are listed too, which is
// what lets a forgotten temporary file be noticed.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PacketWriterTest, NameIsEightHexDigitsAndPkt) {
  EXPECT_EQ(PacketName(0x0065a1b2), "0065a1b2.pkt");
  EXPECT_EQ(PacketName(0xFFFFFFFF), "ffffffff.pkt");
}

TEST(PacketWriterTest, WritesUnderItsNumberOrTheNextFreeOneNeverReplacingAPacket) {
  TempDir dir;
  WrittenPacket first = WritePacket(dir.path(), "one", 0x10);
  EXPECT_EQ(first.error, 0);
  EXPECT_EQ(first.path, dir / "00000010.pkt");
  // Taken ahead of time, so the third write has to step over 10, 11 and 12 and lands on 13.
  dir.Write("00000012.pkt", "another program's");

  // A directory given with its slash; the number taken: the next free one.
  WrittenPacket second = WritePacket(dir.path() + "/", "two", 0x10);
  EXPECT_EQ(second.error, 0);
  EXPECT_EQ(second.path, dir / "00000011.pkt");
  WrittenPacket third = WritePacket(dir.path(), "three", 0x10);
  EXPECT_EQ(third.path, dir / "00000013.pkt");

  EXPECT_EQ(dir.Read("00000010.pkt"), "one");
  EXPECT_EQ(dir.Read("00000011.pkt"), "two");
  EXPECT_EQ(dir.Read("00000012.pkt"), "another program's");
  EXPECT_EQ(dir.Read("00000013.pkt"), "three");
  EXPECT_EQ(Entries(dir.path()).size(), 4u) << "no temporary file is left";
}

TEST(PacketWriterTest, GivesUpAfterItsTriesWhenEveryNameIsTaken) {
  TempDir dir;
  // Fills 0x100 to 0x1ff, exactly the 256 names that WritePacket will try.
  for (uint32_t i = 0; i < kPacketNameTries; ++i) dir.Write(PacketName(0x100 + i), "taken");
  WrittenPacket written = WritePacket(dir.path(), "new", 0x100);
  EXPECT_EQ(written.error, EEXIST);
  EXPECT_EQ(written.path, "");
  EXPECT_EQ(Entries(dir.path()).size(), kPacketNameTries);
}

TEST(PacketWriterTest, AFailedWriteLeavesNoPacketAndNoTemporaryFile) {
  TempDir dir;
  // Only EEXIST moves on to the next number; an error such as ENOENT ends the tries at once.
  EXPECT_EQ(WritePacket(dir / "missing", "x", 1).error, ENOENT);
  dir.Write("a-file", "");
  EXPECT_EQ(WritePacket(dir / "a-file", "x", 1).error, ENOTDIR);

  // A disk that fills up: a file-size limit fails the write the same way
  // (EFBIG instead of ENOSPC).
  WrittenPacket written;
  {
    FileSizeLimit limit(100);
    ASSERT_TRUE(limit.set());
    written = WritePacket(dir.path(), std::string(1000, 'p'), 1);
  }
  EXPECT_EQ(written.error, EFBIG);
  // Just the file made above: neither a packet cut short nor its temporary file remains.
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"a-file"});
}

}  // namespace
}  // namespace hubtally
