#include "app/host_logs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace hubtally {
namespace {

Options Modes(const std::string& letters) {
  Options o;
  o.echo = letters.find('E') != std::string::npos;
  o.nodes = letters.find('N') != std::string::npos;
  o.mailers = letters.find('M') != std::string::npos;
  o.addresses = letters.find('T') != std::string::npos;
  return o;
}

// Each log as "name" (read by the modes that read it present), or
// "name?" when it is read although missing (a mode requires it).
std::vector<std::string> Read(const std::vector<LogToRead>& logs) {
  std::vector<std::string> names;
  for (const LogToRead& log : logs) names.push_back(log.name + (log.present ? "" : "?"));
  return names;
}

// Which logs a run reads follows from the directory and the modes: the
// required ones always, the others when present, the rotated server logs up
// to the first missing number after mis.1.log, each log once whatever the
// number of modes that read it, in the one reading order.
TEST(HostLogsTest, ARunReadsEachLogItsModesReadOnceInTheTablesOrder) {
  struct Case {
    std::vector<std::string> files;
    std::string modes;
    std::vector<std::string> read;
  };
  const Case cases[] = {
      {{}, "E", {"mutil.log?"}},
      {{}, "N", {"mutil.log?", "mis.log?", "fidopoll.log?"}},
      {{}, "MT", {"mis.log?"}},
      {{"mis.1.log", "mis.2.log", "mis.3.log", "mis.5.log", "qwkpoll.log", "fidopoll.log"},
       "EN",
       {"mutil.log?", "mis.log?", "mis.1.log", "mis.2.log", "mis.3.log", "fidopoll.log",
        "qwkpoll.log"}},
      {{"mis.1.log", "mis.2.log", "qwkpoll.log", "fidopoll.log"},
       "M",
       {"mis.log?", "mis.1.log", "fidopoll.log"}},
      {{"mis.2.log", "mis.3.log"}, "N", {"mutil.log?", "mis.log?", "fidopoll.log?"}},
      {{"mutil.log", "mis.log", "mis.1.log", "mis.2.log", "fidopoll.log", "qwkpoll.log"},
       "ENMT",
       {"mutil.log", "mis.log", "mis.1.log", "mis.2.log", "fidopoll.log", "qwkpoll.log"}},
      {{"mutil.log", "mis.log", "mis.1.log", "mis.2.log", "fidopoll.log", "qwkpoll.log"},
       "ET",
       {"mutil.log", "mis.log", "mis.1.log", "fidopoll.log"}},
      {{"mutil.log"}, "", {}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const std::string& file : c.files) dir.Write("logs/" + file, "");
    EXPECT_EQ(Read(LogsToRead(dir.path() + "/logs/", Modes(c.modes))), c.read)
        << c.modes << " with " << c.files.size() << " files";
  }
}

// A present log that is a directory, or a dangling link, is present: it is
// read, and its opening fails where the mode reads it.
TEST(HostLogsTest, AnEntryOfAnyKindIsPresent) {
  TempDir dir;
  std::filesystem::create_directories(dir / "mis.1.log");
  std::filesystem::create_symlink(dir / "gone", dir / "fidopoll.log");
  EXPECT_EQ(Read(LogsToRead(dir.path() + "/", Modes("M"))),
            (std::vector<std::string>{"mis.log?", "mis.1.log", "fidopoll.log"}));
}

// What each mode says of each log it cannot open, from the table.
TEST(HostLogsTest, EachModeWordsALogItCannotOpenItsOwnWay) {
  struct Case {
    std::string log;  // a name of the logs read by "ENMT" with every log there
    DataMode mode;
    std::vector<std::string> console;
    std::string log_text;
  };
  const std::string no_file = "File handling error occurred. Details: File not found";
  const Case cases[] = {
      {"mutil.log", DataMode::kEcho, {"File mutil.log, could not be opened"}, ""},
      {"mutil.log",
       DataMode::kNodes,
       {"File mutil.log, could not be opened"},
       " ERROR: Could not open MUTIL.LOG! "},
      {"mis.log", DataMode::kNodes, {no_file}, ""},
      {"mis.1.log", DataMode::kNodes, {no_file, "logs/mis.1.log"}, ""},
      {"mis.2.log", DataMode::kNodes, {no_file, "logs/mis.2.log"}, ""},
      {"fidopoll.log",
       DataMode::kNodes,
       {"File fidopoll.log, could not be opened"},
       " ERROR: Could not open FIDOPOLL.LOG! "},
      {"qwkpoll.log",
       DataMode::kNodes,
       {"File QWKPoll.log, could not be opened"},
       " ERROR: Could not open QWKPOLL.LOG! "},
      {"mis.log",
       DataMode::kMailers,
       {"File mis.log could not be opened"},
       " ERROR: Could not open MIS.LOG! "},
      {"mis.1.log",
       DataMode::kAddresses,
       {"File mis.1.log could not be opened"},
       " ERROR: Could not open MIS.1.LOG! "},
      {"fidopoll.log",
       DataMode::kMailers,
       {"File fidopoll.log could not be opened"},
       " ERROR: Could not open FIDOPOLL.LOG! "},
      {"fidopoll.log",
       DataMode::kAddresses,
       {"File fidopoll.log could not be opened"},
       " ERROR: Could not open FIDOPOLL.LOG! "},
  };
  TempDir dir;
  for (const char* file :
       {"mutil.log", "mis.log", "mis.1.log", "mis.2.log", "fidopoll.log", "qwkpoll.log"}) {
    dir.Write(std::string("logs/") + file, "");
  }
  DirectoryChange in_dir(dir.path());
  const std::vector<LogToRead> logs = LogsToRead("logs/", Modes("ENMT"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    auto log =
        std::find_if(logs.begin(), logs.end(), [&](const LogToRead& l) { return l.name == c.log; });
    ASSERT_NE(log, logs.end());
    ASSERT_TRUE(log->ReadBy(c.mode));
    RunError stop = OpenFailure(*log, c.mode, "logs/" + c.log, ENOENT);
    EXPECT_EQ(stop.console_lines(), c.console);
    EXPECT_EQ(stop.log_text(), c.log_text);
  }
}

// The history import names the first log a mode requires that a day lacks.
TEST(HostLogsTest, TheFirstRequiredLogMissingIsNamed) {
  TempDir dir;
  EXPECT_EQ(MissingRequiredLog(DataMode::kEcho, dir.path()), "mutil.log");
  EXPECT_EQ(MissingRequiredLog(DataMode::kNodes, dir.path()), "mutil.log");
  EXPECT_EQ(MissingRequiredLog(DataMode::kAddresses, dir.path()), "mis.log");
  dir.Write("mutil.log", "");
  dir.Write("mis.log", "");
  EXPECT_EQ(MissingRequiredLog(DataMode::kEcho, dir.path()), std::nullopt);
  EXPECT_EQ(MissingRequiredLog(DataMode::kNodes, dir.path()), "fidopoll.log");
  EXPECT_EQ(MissingRequiredLog(DataMode::kMailers, dir.path()), std::nullopt);
}

}  // namespace
}  // namespace hubtally
