// The host's logs, in one table: each log's name, its kind, and for each data
// mode whether it reads the log and what it says when the log cannot be
// opened. The table's order is the order of reading, and every mode reads
// its logs in it. What the table says in words is docs/host-logs.md's first
// table.
//
//   log                          kind     E         N         M        T
//   mutil.log                    utility  required  required
//   mis.log                      server             required  required required
//   mis.1.log                    server             present   present  present
//   mis.2.log, mis.3.log, ...    server             present
//   fidopoll.log                 poll               required  present  present
//   qwkpoll.log                  QWK                present
//
// "Present" means a directory entry of that name exists; a present log that
// cannot be opened stops the mode as a missing required one does. The
// rotated logs from mis.2.log on are read up to the first missing number,
// after mis.1.log.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "base/run_error.h"
#include "collect/log_counts.h"

namespace hubtally {

enum class DataMode { kEcho, kNodes, kMailers, kAddresses };
inline constexpr size_t kDataModes = 4;
inline constexpr DataMode kEveryDataMode[kDataModes] = {DataMode::kEcho, DataMode::kNodes,
                                                        DataMode::kMailers, DataMode::kAddresses};

// Whether `options` select `mode`.
bool Selects(const Options& options, DataMode mode);

// How a mode uses a log.
enum class LogUse {
  kNone,         // it does not read it
  kRequired,     // a missing one stops the mode
  kWhenPresent,  // it reads it when present
};

// What a mode says when it cannot open a log: the console line and the
// activity log's error text (none when empty). An empty console line stands
// for the file error's own ("File handling error occurred. Details: " and
// the reason), followed by the log's path when `with_path`.
struct OpenFailureText {
  std::string_view console;
  std::string_view log_text;
  bool with_path = false;
};

struct ModeUse {
  LogUse use = LogUse::kNone;
  OpenFailureText failure;
};

struct HostLog {
  std::string_view name;  // of the rotated logs: the pattern, mis.{n}.log
  LogKind kind;
  std::array<ModeUse, kDataModes> modes;  // by DataMode
  bool rotated = false;                   // mis.2.log on, up to the first missing number

  const ModeUse& use(DataMode mode) const { return modes[static_cast<size_t>(mode)]; }
};

// The table, in reading order.
std::span<const HostLog> HostLogTable();

// One log a run reads, as the host log directory holds it when the run
// starts.
struct LogToRead {
  const HostLog* log;  // its row
  std::string name;    // mis.2.log for the rotated logs' first
  bool present;

  // Whether `mode` reads it: a log it requires, or one present.
  bool ReadBy(DataMode mode) const;
  // Whether a mode `options` select reads it.
  bool ReadByAny(const Options& options) const;
};

// The logs a run of the modes `options` select reads from `host_log_dir` (a
// plain prefix), in reading order.
std::vector<LogToRead> LogsToRead(const std::string& host_log_dir, const Options& options);

// The stop of `mode` at `log`, which cannot be opened (`error`) at `path`.
RunError OpenFailure(const LogToRead& log, DataMode mode, const std::string& path, int error);

// The first log `mode` requires that the directory `logs_dir` lacks, or none.
std::optional<std::string_view> MissingRequiredLog(DataMode mode, const std::string& logs_dir);

}  // namespace hubtally
