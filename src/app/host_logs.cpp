/*
 * Decides from one table which host logs the selected modes read, and how a log that cannot be
 * opened is worded. LogsToRead walks the table, checks which files exist and keeps those that at
 * least one selected mode reads; OpenFailure and MissingRequiredLog consult the same rows. The
 * table lives for the whole program, so the pointers and views handed out stay valid.
 */
#include "app/host_logs.h"

#include "base/file_system.h"

namespace hubtally {
namespace {

constexpr ModeUse kUnread{};

// How the M and T modes word a log they cannot open.
constexpr ModeUse Listed(LogUse use, std::string_view console, std::string_view log_text) {
  return {use, {console, log_text}};
}

// Each row gives its uses in the order E, N, M, T. The row order matters too: the mis.{n}.log row
// must directly follow mis.1.log, whose presence decides whether higher numbers are looked for.
// Empty console text makes OpenFailure show the system's error instead, with the path when the
// third value is true.
constexpr HostLog kTable[] = {
    {"mutil.log",
     LogKind::kUtility,
     {{{LogUse::kRequired, {"File mutil.log, could not be opened", ""}},
       {LogUse::kRequired,
        {"File mutil.log, could not be opened", " ERROR: Could not open MUTIL.LOG! "}},
       kUnread,
       kUnread}}},
    {"mis.log",
     LogKind::kServer,
     {{kUnread,
       {LogUse::kRequired, {"", "", false}},
       Listed(LogUse::kRequired, "File mis.log could not be opened",
              " ERROR: Could not open MIS.LOG! "),
       Listed(LogUse::kRequired, "File mis.log could not be opened",
              " ERROR: Could not open MIS.LOG! ")}}},
    {"mis.1.log",
     LogKind::kServer,
     {{kUnread,
       {LogUse::kWhenPresent, {"", "", true}},
       Listed(LogUse::kWhenPresent, "File mis.1.log could not be opened",
              " ERROR: Could not open MIS.1.LOG! "),
       Listed(LogUse::kWhenPresent, "File mis.1.log could not be opened",
              " ERROR: Could not open MIS.1.LOG! ")}}},
    {"mis.{n}.log",
     LogKind::kServer,
     {{kUnread, {LogUse::kWhenPresent, {"", "", true}}, kUnread, kUnread}},
     true},
    {"fidopoll.log",
     LogKind::kPoll,
     {{kUnread,
       {LogUse::kRequired,
        {"File fidopoll.log, could not be opened", " ERROR: Could not open FIDOPOLL.LOG! "}},
       Listed(LogUse::kWhenPresent, "File fidopoll.log could not be opened",
              " ERROR: Could not open FIDOPOLL.LOG! "),
       Listed(LogUse::kWhenPresent, "File fidopoll.log could not be opened",
              " ERROR: Could not open FIDOPOLL.LOG! ")}}},
    {"qwkpoll.log",
     LogKind::kQwk,
     {{kUnread,
       {LogUse::kWhenPresent,
        {"File QWKPoll.log, could not be opened", " ERROR: Could not open QWKPOLL.LOG! "}},
       kUnread,
       kUnread}}},
};

// The rotated server log number `n`.
std::string RotatedName(int n) { return "mis." + std::to_string(n) + ".log"; }

}  // namespace

bool Selects(const Options& options, DataMode mode) {
  switch (mode) {
    case DataMode::kEcho:
      return options.echo;
    case DataMode::kNodes:
      return options.nodes;
    case DataMode::kMailers:
      return options.mailers;
    case DataMode::kAddresses:
      return options.addresses;
  }
  return false;
}

std::span<const HostLog> HostLogTable() { return kTable; }

// A required log counts as read even when it is absent, so that it stays in the list and opening
// it brings out the mode's failure.
bool LogToRead::ReadBy(DataMode mode) const {
  const LogUse use = log->use(mode).use;
  return use == LogUse::kRequired || (use == LogUse::kWhenPresent && present);
}

bool LogToRead::ReadByAny(const Options& options) const {
  for (DataMode mode : kEveryDataMode) {
    if (Selects(options, mode) && ReadBy(mode)) return true;
  }
  return false;
}

// The directory is a prefix joined straight to the names, so it must end in a slash unless empty.
std::vector<LogToRead> LogsToRead(const std::string& host_log_dir, const Options& options) {
  std::vector<LogToRead> logs;
  bool before_present = false;  // the log of the row before
  for (const HostLog& log : kTable) {
    if (log.rotated) {
      // Counting stops at the first gap: with mis.1.log, mis.2.log and mis.4.log there, only
      // mis.2.log is found by this loop. Without mis.1.log no higher number is tried.
      for (int n = 2; before_present && PathExists(host_log_dir + RotatedName(n)); ++n) {
        LogToRead read{&log, RotatedName(n), true};
        if (read.ReadByAny(options)) logs.push_back(std::move(read));
      }
      continue;
    }
    const std::string name(log.name);
    // Noted before the modes are asked, so the next row learns of the file even when no selected
    // mode reads it.
    before_present = PathExists(host_log_dir + name);
    LogToRead read{&log, name, before_present};
    if (read.ReadByAny(options)) logs.push_back(std::move(read));
  }
  return logs;
}

// A mode's own wording wins, and the error number is then not shown. Otherwise the number is
// turned into text, followed by the path on a second line where the table asks for it.
RunError OpenFailure(const LogToRead& log, DataMode mode, const std::string& path, int error) {
  const OpenFailureText& text = log.log->use(mode).failure;
  if (!text.console.empty()) {
    return RunError({std::string(text.console)}, std::string(text.log_text));
  }
  std::vector<std::string> lines = {FileHandlingErrorLine(ErrorText(error))};
  if (text.with_path) lines.push_back(path);
  return RunError(std::move(lines), std::string(text.log_text));
}

// Gives the first missing log in table order: for the N mode mutil.log, then mis.log, then
// fidopoll.log. No mode requires the mis.{n}.log row, so its pattern is never looked up as a file
// name. Here the directory comes without its closing slash.
std::optional<std::string_view> MissingRequiredLog(DataMode mode, const std::string& logs_dir) {
  for (const HostLog& log : kTable) {
    if (log.use(mode).use == LogUse::kRequired &&
        !PathExists(logs_dir + "/" + std::string(log.name))) {
      return log.name;
    }
  }
  return std::nullopt;
}

}  // namespace hubtally
