// The whole program over a fuzzed run directory. The input is split at the
// two bytes 00 FF into pieces: the arguments (one a line), qvx.ini, then the
// host logs mutil.log, mis.log, mis.1.log, mis.2.log, fidopoll.log and
// qwkpoll.log; a missing piece is a missing file. The logs are written where
// the fuzzed qvx.ini says the host keeps them. The program runs in the
// scratch directory with its console captured, and must end with exit status
// 0 or 1, a readable activity log where the closer put it, qvx.ini as it
// was, whole tally files and, after a normal end, complete reports.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "app/settings.h"
#include "store/echo_store.h"
#include "store/node_store.h"
#include "store/record_index.h"
#include "support/checks.h"
#include "support/scratch.h"

using namespace hubtally;
using namespace hubtally::fuzz;

namespace {

constexpr std::string_view kPieceEnd("\0\xff", 2);
constexpr const char* kLogNames[] = {"mutil.log", "mis.log",      "mis.1.log",
                                     "mis.2.log", "fidopoll.log", "qwkpoll.log"};

std::vector<std::string_view> Split(std::string_view text, std::string_view at) {
  std::vector<std::string_view> pieces;
  for (;;) {
    size_t end = text.find(at);
    pieces.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return pieces;
    text.remove_prefix(end + at.size());
  }
}

// The console of one run, both streams, gathered while it lasts.
class CapturedConsole {
 public:
  CapturedConsole()
      : out_(std::cout.rdbuf(stdout_.rdbuf())), err_(std::cerr.rdbuf(stderr_.rdbuf())) {}
  ~CapturedConsole() {
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
  }
  std::string out() const { return stdout_.str(); }
  std::string err() const { return stderr_.str(); }

 private:
  std::ostringstream stdout_, stderr_;
  std::streambuf* out_;
  std::streambuf* err_;
};

// qvx.ini as the program will read it (none: empty settings); what the
// reading says on the console is not the run's.
Settings ReadSettingsQuietly() {
  CapturedConsole quiet;
  return ReadSettings();
}

void CheckLeftFiles(const Scratch& scratch, const Settings& settings, const Options& options,
                    bool normal_end) {
  for (auto [name, size] : {std::pair{"echocnt.dat", size_t{72}},
                            {"nodecnt.dat", size_t{36}},
                            {"maillist.dat", size_t{56}},
                            {"onetlist.dat", size_t{32}}}) {
    if (scratch.IsFile(name)) CheckWholeRecords(name, scratch.Read(name), size);
  }
  if (!normal_end) return;
  if (options.echo) {
    // The run keeps its totals and last record to itself: they are taken
    // from the file, which the report must agree with.
    std::string tally = scratch.Read(kEchoTallyFile);
    EchoTotals totals = AddUpEchoTally(tally);
    auto last_record = static_cast<RecordIndex>(tally.size() / EchoCodec::kSize) - 1;
    CheckEchoTally(tally, last_record, totals);
    CheckEchoReport(scratch.Read("echorpt.rpt"), tally, settings, totals);
  }
  if (options.nodes) {
    std::string tally = scratch.Read(kNodeTallyFile);
    CheckNodeTally(tally);
    CheckNodeReport(scratch.Read("noderpt.rpt"), tally);
  }
  if (options.mailers) {
    CheckMailerOutputs(scratch.Read("maillist.dat"), scratch.Read("mailrpt.rpt"));
  }
  if (options.addresses) {
    CheckOnetOutputs(scratch.Read("onetlist.dat"), scratch.Read("onetrpt.rpt"));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string_view> pieces = Split(Bytes(data, size), kPieceEnd);
  Scratch& scratch = Scratch::Fresh();
  std::vector<std::string> argv = {"hubtally"};
  for (std::string_view arg : Split(pieces[0], "\n")) argv.emplace_back(arg);
  if (pieces[0].empty()) argv.pop_back();

  // The settings decide where the logs go; a fuzzed path that leads out of
  // the scratch directory is not run.
  if (pieces.size() > 1) Require(scratch.Write(kSettingsFile, pieces[1]), "cannot write qvx.ini");
  const Settings settings = ReadSettingsQuietly();
  if (!SafeRelativePath(settings.host_log_dir) ||
      !SafeRelativePath(settings.activity_log_dir + "hubtally.log") ||
      !SafeRelativePath(settings.post.dir)) {
    return -1;
  }
  for (size_t i = 2; i < pieces.size() && i - 2 < std::size(kLogNames); ++i) {
    scratch.Write(settings.host_log_dir + kLogNames[i - 2], pieces[i]);
  }
  std::string own_log = settings.activity_log_dir + "hubtally.log";
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(own_log).parent_path(), ignored);

  int status;
  std::string out, err;
  {
    CapturedConsole console;
    status = RunProgram(argv);
    out = console.out();
    err = console.err();
  }
  Require(::chdir(scratch.path().c_str()) == 0, "cannot return to the scratch directory");
  Require(status == 0 || status == 1, "exit status neither 0 nor 1");
  if (pieces.size() > 1) Require(scratch.Read(kSettingsFile) == pieces[1], "qvx.ini changed");
  const std::vector<std::string> arguments(argv.begin() + 1, argv.end());
  Options options;
  bool help = ReadCommandLine(arguments, options) == CommandLine::kHelp;
  bool normal_end = status == 0 && !help;
  if (normal_end) {
    Require(out.ends_with(" completed all tasks\n"), "normal end without the completion line");
  }
  if (status == 1) Require(!err.empty(), "an error stop without a console line");

  // The activity log: wherever the closers or the backup put it (LogPath= is
  // a prefix, so "xhubtally.log" too; the L mode moves it along when the
  // host's logs are in the run directory), there is one, and it reads as a
  // log. No host log's name ends so; no tally or report file may be it.
  std::vector<std::string> logs;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
    if (entry.is_regular_file() && entry.path().filename().string().ends_with("hubtally.log")) {
      logs.push_back(entry.path().lexically_relative(".").string());
    }
  }
  Require(logs.size() <= 1, "more than one activity log");
  Require(!logs.empty() || err.find("Could not open activity log") != std::string::npos,
          "the activity log is lost");
  for (const std::string& place : logs) {
    std::string log = scratch.Read(place);
    CheckActivityLog(log);
    if (normal_end) {
      Require(log.ends_with(" Completed All Processes\n"), "normal end not in the activity log");
    }
  }
  CheckLeftFiles(scratch, settings, options, normal_end);
  return 0;
}
