// The history import over a fuzzed tree of day directories. The input is
// split at the two bytes 00 FF into files: each piece is a path under the
// host's log directory ("2026/12/5/mis.log.1"), a line feed, then the file's
// bytes. Pieces whose path would leave the directory are passed by. The
// import runs into a fresh history and must finish; it must leave the day
// directories as they were, hold for each recorded day and mode exactly the
// rows it says, and a second import must record nothing new.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "app/history_import.h"
#include "app/settings.h"
#include "base/activity_log.h"
#include "store/history_store.h"
#include "support/scratch.h"

using namespace hubtally;
using namespace hubtally::fuzz;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPieceEnd("\0\xff", 2);
constexpr const char* kHostDir = "host/";

// Every file under the host directory, by path, with its bytes.
std::map<std::string, std::string> DayFiles(const Scratch& scratch) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(kHostDir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files[it->path().native()] = scratch.Read(it->path().native());
  }
  return files;
}

int64_t Count(HistoryStore& store, const std::string& sql, std::string_view day = {}) {
  SqliteStatement query = store.database().Prepare(sql);
  if (!day.empty()) query.Bind(1, day);
  return query.Step() ? query.Integer(0) : -1;
}

// Every recorded day and mode holds the rows it says; returns all rows.
int64_t CheckRecordedRows(HistoryStore& store) {
  static const std::map<std::string, std::string> kTableOf = {
      {"E", "echo_day"}, {"N", "node_day"}, {"M", "mailer_day"}, {"T", "address_day"},
      {"H", "hour_day"}};
  SqliteStatement marks = store.database().Prepare("SELECT day, mode, rows FROM recorded_day");
  int64_t total = 0;
  while (marks.Step()) {
    std::string day(marks.Text(0)), mode(marks.Text(1));
    auto table = kTableOf.find(mode);
    Require(table != kTableOf.end(), "a recorded mode that is none of E, N, M, T, H");
    int64_t rows = Count(store, "SELECT COUNT(*) FROM " + table->second + " WHERE day = ?1", day);
    Require(rows == marks.Integer(2), "a recorded day holds other rows than it says");
    total += rows;
  }
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Scratch& scratch = Scratch::Fresh();
  std::string_view input = Bytes(data, size);
  for (int files = 0; files < 64; ++files) {
    size_t end = input.find(kPieceEnd);
    std::string_view piece = input.substr(0, end);
    size_t line_end = piece.find('\n');
    std::string_view path = piece.substr(0, line_end);
    std::string_view bytes = line_end == std::string_view::npos ? "" : piece.substr(line_end + 1);
    if (!path.empty() && path.find('\0') == std::string_view::npos && path.back() != '/' &&
        SafeRelativePath(path)) {
      scratch.Write(kHostDir + std::string(path), bytes);
    }
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + kPieceEnd.size());
  }
  const std::map<std::string, std::string> before = DayFiles(scratch);

  Settings settings;
  settings.host_log_dir = kHostDir;
  ActivityLog log;
  Require(log.Open("hubtally.log") == 0, "the activity log cannot be opened");
  HistoryStore store("history.db", std::chrono::milliseconds(0));
  Executor one_thread(1);
  ImportSummary first = ImportHistory(store, settings, scratch.path(), false, log, {}, one_thread);
  Require(first.recorded + first.skipped <= first.found, "more days recorded than found");
  Require(DayFiles(scratch) == before, "the import changed the day directories");
  const int64_t rows = CheckRecordedRows(store);
  const int64_t marks = Count(store, "SELECT COUNT(*) FROM recorded_day");

  ImportSummary second = ImportHistory(store, settings, scratch.path(), false, log, {}, one_thread);
  Require(second.found == first.found, "a second import found other days");
  Require(second.recorded == 0, "a second import recorded a day again");
  Require(CheckRecordedRows(store) == rows, "a second import changed the rows");
  Require(Count(store, "SELECT COUNT(*) FROM recorded_day") == marks,
          "a second import changed what is recorded");
  log.Close();
  return 0;
}
