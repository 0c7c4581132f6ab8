#include "store/mapped_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "store/echo_store.h"
#include "support/scratch_run.h"

namespace hubtally {
namespace {

std::span<const uint8_t> Text(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(MappedFileTest, TheFileHoldsEveryStoreAtOnceAndGrowsByWhatIsAsked) {
  ScratchRun f;
  MappedFile file;
  ASSERT_EQ(file.Create("t.dat"), 0);
  EXPECT_EQ(f.dir.Read("t.dat"), "");
  file.Grow(8);
  file.Write(4, Text("abcd"));
  // Read through another descriptor while the mapping is still open.
  EXPECT_EQ(f.dir.Read("t.dat"), std::string("\0\0\0\0abcd", 8));
  file.Grow(6);  // never shorter
  EXPECT_EQ(f.dir.Read("t.dat").size(), 8u);
}

TEST(MappedFileTest, GrowingPastTheMappingKeepsWhatWasStored) {
  ScratchRun f;
  MappedFile file;
  ASSERT_EQ(file.Create("t.dat"), 0);
  const size_t sizes[] = {1, 4096, (size_t{1} << 20) - 1, size_t{1} << 20, (size_t{3} << 20) + 5};
  size_t at = 0;
  for (size_t size : sizes) {
    file.Grow(size);
    for (; at < size; at += 4093) {
      const uint8_t byte = static_cast<uint8_t>(at % 251 + 1);
      file.Write(at, {&byte, 1});
    }
    std::string bytes = f.dir.Read("t.dat");
    ASSERT_EQ(bytes.size(), size);
    for (size_t k = 0; k < size; k += 4093) {
      ASSERT_EQ(static_cast<uint8_t>(bytes[k]), k % 251 + 1) << "byte " << k << " of " << size;
    }
  }
}

TEST(MappedFileTest, ATallyFileHoldsItsCountsWhileTheStoreIsOpen) {
  // A store's file is never behind its counts: after each count the bytes on
  // disk are the record as counted, with zero bytes beyond each text.
  ScratchRun f;
  EchoStore store(f.log);
  ASSERT_EQ(store.Create(kEchoTallyFile), 0);
  store.CountImport("GENERAL", "fidonet");
  store.CountImport("general", "fsx");
  std::string bytes = f.dir.Read(kEchoTallyFile);
  ASSERT_EQ(bytes.size(), 3 * 72u);
  EXPECT_EQ(bytes.substr(0, 144), std::string(144, '\0'));
  std::string expected(72, '\0');
  expected.replace(0, 8, "\x07GENERAL");
  expected.replace(51, 4,
                   "\x03"
                   "fsx");
  expected[60] = 2;
  EXPECT_EQ(bytes.substr(144), expected);
}

TEST(MappedFileTest, AFileCutShortFromOutsideEndsInTheFileErrorNotASignal) {
  // Another program truncates the file while it is mapped; the stores that
  // follow, within the old size and past the new end, end in the orderly
  // file error, and so does every later one.
  ScratchRun f;
  MappedFile file;
  ASSERT_EQ(file.Create("t.dat"), 0);
  file.Grow(3 * 4096);
  file.Write(0, Text("kept"));
  ASSERT_EQ(::truncate("t.dat", 0), 0);
  try {
    file.Write(2 * 4096, Text("lost"));
    ADD_FAILURE() << "no error for a store past the end";
  } catch (const RunError& error) {
    EXPECT_EQ(
        error.console_lines(),
        (std::vector<std::string>{
            "File handling error occurred. Details: File cut short by another program", "t.dat"}));
  }
  EXPECT_THROW(file.Write(0, Text("more")), RunError);
  file.Close();
  EXPECT_EQ(f.dir.Read("t.dat"), "");

  // A new file afterwards is guarded afresh and writes through as before.
  MappedFile next;
  ASSERT_EQ(next.Create("u.dat"), 0);
  next.Grow(4);
  next.Write(0, Text("abcd"));
  EXPECT_EQ(f.dir.Read("u.dat"), "abcd");
}

TEST(MappedFileTest, ClosingTwiceAndCreatingAgainClosesNoDescriptorItDoesNotOwn) {
  // Standard input, output and error stay as they were whatever a closed
  // file does.
  ScratchRun f;
  auto open_now = [] {
    std::vector<bool> open;
    for (int fd : {0, 1, 2}) open.push_back(::fcntl(fd, F_GETFD) != -1);
    return open;
  };
  const std::vector<bool> before = open_now();
  MappedFile file;
  ASSERT_EQ(file.Create("t.dat"), 0);
  file.Close();
  file.Close();
  ASSERT_EQ(file.Create("u.dat"), 0);
  file.Close();
  EXPECT_EQ(open_now(), before);
}

}  // namespace
}  // namespace hubtally
