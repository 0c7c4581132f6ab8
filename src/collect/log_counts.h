// One reading of one host log, and what it gives each mode that reads it.
//
// A log is read once, from its first line to its last, however many modes
// read it: each line is classified once (base/line_classifier.h) and shown
// to the counter of every mode that reads the log in the run. What the
// counters make is kept as values, in the order the log gave it, until each
// mode's turn: the E mode's and N mode's counts held (held_counts.h), the M
// and T modes' lists, the dates. Nothing of it reaches a store, a file of
// the run or the activity log before then; the Write functions write a
// mode's part at its turn, through the same store calls a mode reading the
// log then would have made.
//
// A reading that fails (a read error, the temporary file of its held counts,
// memory) keeps what it counted up to the failing line and the failure
// itself, which the Write functions throw where reading the log at that
// turn would have stopped: so a run stops in the same place and with the
// same texts whichever thread read the log, and whenever.
#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/activity_log.h"
#include "base/line_reader.h"
#include "base/own_addresses.h"
#include "base/report_date.h"
#include "collect/address_list.h"
#include "collect/held_counts.h"
#include "collect/mailer_list.h"
#include "store/session_hours.h"
#include "store/echo_store.h"
#include "store/node_store.h"

namespace hubtally {

// The kinds of host log, each read by its own counters.
enum class LogKind {
  kUtility,  // mutil.log: E's echomail, N's messages per node
  kServer,   // mis.log and its rotated copies: N's sessions, M's mailers, T's addresses
  kPoll,     // fidopoll.log: N's polls, M's mailers, T's addresses
  kQwk,      // qwkpoll.log: N's QWK exchanges
};

// The modes whose counters a reading runs.
struct LogReaders {
  bool echo = false;
  bool nodes = false;
  bool mailers = false;
  bool addresses = false;
};

// The width of the date the mailer and address reports take from a "+" line.
inline constexpr size_t kListDateWidth = 10;
// The echomail and node reports' date: 6 characters of the utility log's
// first "+" line.
inline constexpr size_t kUtilityDateWidth = 6;

struct LogCounts {
  // Empty parts for the counters of `readers` on a log of `kind`, their held
  // counts in memory up to `held_memory` bytes together (their temporary
  // file goes with the last of them).
  LogCounts(LogKind kind, LogReaders readers, size_t held_memory = kHeldMemory);

  // E: the echomail counts, and every counted line's totals.
  std::optional<HeldEchoCounts> echoes;
  EchoTotals echo_totals;
  // N: the counts, in the order they are written; a server log's are its
  // fifteen instances', instance 1's first.
  std::vector<HeldNodeCounts> nodes;
  std::optional<MailerList> mailers;     // M
  std::optional<AddressList> addresses;  // T
  // N, on a server or poll log: its sessions by the hour of their stamps.
  std::optional<SessionHours> hours;
  // The utility log's date: 6 characters of its first "+" line that gives
  // any.
  std::string date;
  // A log M and T read: the lines its date scans look at.
  DateLines list_dates{kListDateWidth};
  // What stopped the reading, after the counts above; none when it read
  // the log to its end.
  std::exception_ptr failure;
};

// Reads `log`, a log of `kind`, to its end into `counts`. A failure stops
// the reading and is kept in `counts`; so is a `cancel` seen before a line,
// asked for when the run no longer wants the counts.
void ReadHostLog(LogKind kind, LineReader& log, const OwnAddresses& own,
                 const std::atomic<bool>& cancel, LogCounts& counts);

// What a reading whose counts are no longer wanted stops with.
struct ReadingCancelled {};

// Calls per_line(line) for every line of `log`, the first to the last;
// throws ReadingCancelled before a line once `cancel` is set.
template <class PerLine>
void ForEachLine(LineReader& log, const std::atomic<bool>& cancel, PerLine per_line) {
  std::string_view line;
  while (log.Next(line)) {
    if (cancel.load(std::memory_order_relaxed)) throw ReadingCancelled{};
    per_line(line);
  }
}

// The reading of each kind of log, which ReadHostLog picks; each throws what
// stops it.
void ReadUtilityLog(LineReader& log, const OwnAddresses& own, const std::atomic<bool>& cancel,
                    LogCounts& counts);
void ReadServerLog(LineReader& log, const std::atomic<bool>& cancel, LogCounts& counts);
void ReadPollLog(LineReader& log, const std::atomic<bool>& cancel, LogCounts& counts);
void ReadQwkLog(LineReader& log, const std::atomic<bool>& cancel, LogCounts& counts);

// The writing of each mode's part at its turn. Each writes what the reading
// counted, then throws the reading's failure when it had one; each leaves
// the part empty.

// E: the echomail counts into `store`.
void WriteEchoCounts(LogCounts& counts, EchoStore& store);
// N: the counts into `store`, each section start of a log of `kind` before
// its counts. A failed reading of a server log stops after instance 1's
// counts, where reading it would have stopped: the other instances follow
// the log's last line.
void WriteNodeCounts(LogKind kind, LogCounts& counts, NodeStore& store, ActivityLog& log);
// M and T: the list into `store`.
void WriteMailers(LogCounts& counts, MailerStore& store);
void WriteAddresses(LogCounts& counts, AddressStore& store);

}  // namespace hubtally
