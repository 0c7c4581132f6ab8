/*
 * Tests the search for a lock's holder on fixed lines in the form of /proc/locks, and the lock
 * itself on a real temporary directory. The second test runs in one process and relies on flock
 * treating two separate opens of a directory as rivals, so the holder it expects is its own
 * process id. That check needs a system that lists its locks in /proc/locks.
 */
#include "app/run_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace hubtally {
namespace {

TEST(RunLockTest, TheHolderIsTheFlockLineOfTheDirectorysDeviceAndInode) {
  const std::string locks =
      "1: POSIX  ADVISORY  WRITE 700 fe:00:247066 0 EOF\n"
      "2: FLOCK  ADVISORY  WRITE 5206 fe:00:247066 0 EOF\n"
      "2: -> FLOCK  ADVISORY  WRITE 5300 fe:00:247066 0 EOF\n"
      "3: FLOCK  ADVISORY  WRITE 8000 fe:01:247066 0 EOF\n"
      "4: FLOCK  ADVISORY  WRITE 9000 08:11:12 0 EOF\n";
  struct Case {
    unsigned long major, minor, inode;
    long holder;
  } cases[] = {
      {0xfe, 0x00, 247066, 5206},  // the holder; the POSIX lock and the waiter are not it
      {0xfe, 0x01, 247066, 8000},  // another device, the same inode
      {0x08, 0x11, 12, 9000},      // device numbers are hexadecimal
      {0xfe, 0x00, 247067, 0},     // no lock on that inode
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FlockHolder(locks, c.major, c.minor, c.inode), c.holder) << c.inode;
  }
  EXPECT_EQ(FlockHolder("", 1, 2, 3), 0);
  // The first line has no second field, so its kind is empty; the second has the right kind but no
  // file field, so sscanf converts nothing.
  EXPECT_EQ(FlockHolder("garbage\n1: FLOCK\n", 1, 2, 3), 0);
}

TEST(RunLockTest, ASecondLockOnTheSameDirectoryIsRefusedUntilTheFirstIsGone) {
  TempDir dir;
  {
    RunDirectoryLock first;
    ASSERT_EQ(first.Take(dir.path()), RunDirectoryLock::Outcome::kHeld);
    RunDirectoryLock second;
    EXPECT_EQ(second.Take(dir.path()), RunDirectoryLock::Outcome::kBusy);
    EXPECT_EQ(second.BusyText(), "Another run (process " + std::to_string(::getpid()) +
                                     ") holds the run directory " + dir.path() +
                                     "; this run stops");
  }
  // The end of the block destroyed first, which closed its descriptor and freed the lock.
  RunDirectoryLock again;
  EXPECT_EQ(again.Take(dir.path()), RunDirectoryLock::Outcome::kHeld);
  RunDirectoryLock nowhere;
  EXPECT_EQ(nowhere.Take(dir / "missing"), RunDirectoryLock::Outcome::kNoLocks);
}

}  // namespace
}  // namespace hubtally
