// The whole program over a fuzzed run directory. The input is split at the
// two bytes 00 FF into pieces: the arguments (one a line), qvx.ini, then the
// host logs mutil.log, mis.log, mis.1.log, mis.2.log, fidopoll.log and
// qwkpoll.log; a missing piece is a missing file. The logs are written where
// the fuzzed qvx.ini says the host keeps them. The program runs in the
// scratch directory with its console captured, and must end as the command
// line asks:
//  - --help or --version alone: status 0, its text alone on standard
//    output, nothing written, not even the activity log;
//  - "history" and words that are no history command: status 2, the usage
//    lines alone on standard error, nothing written;
//  - a history command: status 0 or 1, no completion line, no tally file,
//    report of the modes, page or metrics file;
//  - anything else, a run of the modes or the help screen: status 0 or 1,
//    the completion line or the help screen after status 0.
// Every run that gets as far leaves a readable activity log where the closer
// put it, qvx.ini as it was, and whole tally files; after a normal end of
// the modes, complete reports.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/history_command.h"
#include "app/info_options.h"
#include "app/program.h"
#include "app/settings.h"
#include "base/program_identity.h"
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

// What the command line asks of the program, as the program reads it.
enum class Asked {
  kInfoOption,      // --help or --version, alone
  kHistoryUsage,    // "history" and words that are no history command
  kHistoryCommand,  // history import or history report
  kHelpScreen,      // no argument, or H, h, ? among the arguments
  kRun,             // the modes
};

Asked WhatIsAsked(const std::vector<std::string>& arguments) {
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "--version")) {
    return Asked::kInfoOption;
  }
  if (!arguments.empty() && arguments[0] == kHistoryCommandWord) {
    return ReadHistoryCommandLine({arguments.begin() + 1, arguments.end()}) ? Asked::kHistoryCommand
                                                                            : Asked::kHistoryUsage;
  }
  Options options;
  return ReadCommandLine(arguments, options) == CommandLine::kHelp ? Asked::kHelpScreen
                                                                   : Asked::kRun;
}

// Every entry under the working directory, with the size of each file (-1
// for anything else).
std::map<std::string, int64_t> Tree() {
  std::map<std::string, int64_t> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
    entries[entry.path().lexically_relative(".").string()] =
        entry.is_regular_file() ? static_cast<int64_t>(entry.file_size()) : -1;
  }
  return entries;
}

// The text an answer writes to `out`, as the program makes it.
template <class Write>
std::string TextOf(Write write) {
  std::ostringstream out;
  write(out);
  return out.str();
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
      !SafeRelativePath(settings.post.dir) || !SafeRelativePath(settings.history_path) ||
      !SafeRelativePath(settings.web_page_path) || !SafeRelativePath(settings.metrics_path)) {
    return -1;
  }
  for (size_t i = 2; i < pieces.size() && i - 2 < std::size(kLogNames); ++i) {
    scratch.Write(settings.host_log_dir + kLogNames[i - 2], pieces[i]);
  }
  std::string own_log = settings.activity_log_dir + "hubtally.log";
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(own_log).parent_path(), ignored);

  const std::vector<std::string> arguments(argv.begin() + 1, argv.end());
  const Asked asked = WhatIsAsked(arguments);
  const std::map<std::string, int64_t> before = Tree();
  auto is_file = [](const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
  };
  int status;
  std::string out, err;
  {
    CapturedConsole console;
    status = RunProgram(argv);
    out = console.out();
    err = console.err();
  }
  Require(::chdir(scratch.path().c_str()) == 0, "cannot return to the scratch directory");
  if (pieces.size() > 1) Require(scratch.Read(kSettingsFile) == pieces[1], "qvx.ini changed");

  // The answers that touch nothing.
  if (asked == Asked::kInfoOption) {
    Require(status == 0, "--help or --version with an exit status other than 0");
    std::ostringstream ignored_err;
    Require(out == TextOf([&](std::ostream& o) {
              AnswerInfoOption(arguments, ThisProgram(), o, ignored_err);
            }),
            "--help or --version wrote another text");
    Require(err.empty(), "--help or --version wrote to standard error");
    Require(Tree() == before, "--help or --version changed the run directory");
    return 0;
  }
  if (asked == Asked::kHistoryUsage) {
    Require(status == 2, "a history command line that means nothing without exit status 2");
    Require(err == TextOf(WriteHistoryUsage), "no usage lines for a history command line");
    Require(out.empty(), "a history command line that means nothing wrote to standard output");
    Require(Tree() == before, "a history command line that means nothing changed something");
    return 0;
  }

  Require(status == 0 || status == 1, "exit status neither 0 nor 1");
  if (status == 1) Require(!err.empty(), "an error stop without a console line");
  const bool history = asked == Asked::kHistoryCommand;
  if (history) {
    Require(out.find(" completed all tasks") == std::string::npos,
            "a history command with the completion line");
    if (settings.history_path.empty()) {
      Require(status == 1 &&
                  err.find("No day history: qvx.ini sets no History=\n") != std::string::npos,
              "a history command without History= did not stop");
    }
    // A file of these names that the run made can only be the history
    // database, where History= names it so.
    auto made = [&](const std::string& name) {
      std::error_code ec;
      return is_file(name) && before.count(name) == 0 &&
             !std::filesystem::equivalent(name, settings.history_path, ec);
    };
    for (const char* name : {"echocnt.dat", "nodecnt.dat", "maillist.dat", "onetlist.dat",
                             "echorpt.rpt", "noderpt.rpt", "mailrpt.rpt", "onetrpt.rpt"}) {
      Require(!made(name), "a history command wrote a tally file or a report of the modes");
    }
    // The page and the metrics file, told by what they hold: their names
    // may be any other file's.
    auto holds = [&](const std::string& path, std::string_view text) {
      return is_file(path) && scratch.Read(path).find(text) != std::string::npos;
    };
    Require(!holds(settings.web_page_path, "<!DOCTYPE html>"), "a history command wrote the page");
    Require(!holds(settings.metrics_path, "hubtally_last_run_success"),
            "a history command wrote the metrics file");
  }
  Options options;
  ReadCommandLine(arguments, options);  // the modes whose files a normal end leaves
  const bool normal_end = status == 0 && asked == Asked::kRun;
  if (normal_end) {
    Require(out.ends_with(" completed all tasks\n"), "normal end without the completion line");
  }
  if (asked == Asked::kHelpScreen && status == 0) {
    Require(out == TextOf([](std::ostream& o) { WriteHelpScreen(ThisProgram(), o); }),
            "the help screen ended with status 0 but another text");
  }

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
    if (normal_end || (history && status == 0)) {
      Require(log.ends_with(" Completed All Processes\n"), "normal end not in the activity log");
    }
  }
  CheckLeftFiles(scratch, settings, options, normal_end);
  return 0;
}
