/*
 * Carries one reading of a host log from empty parts to the stores. The constructor makes the
 * parts that the kind of log and the asking modes call for, ReadHostLog fills them and keeps a
 * failure as a value, and each Write function empties its part into a store before it throws that
 * failure. The Write functions don't check that their part exists, so the caller must have asked
 * for it.
 */
#include "collect/log_counts.h"

#include <string>

#include "collect/poll_log.h"
#include "collect/qwk_log.h"
#include "collect/server_log.h"
#include "collect/utility_log.h"

namespace hubtally {
namespace {

// `words`: what a log announces a node's new record with, by the kind of count.
void CountInto(HeldNodeCounts& counts, NodeStore& store, NodeStore::NewRecordWords words) {
  counts.Replay(
      [&](const HeldNodeCount& c) { store.Count(c.address, c.what, words, c.amount, c.size); });
}

// A failed reading's failure, where the counts it made up to it end.
void ThrowFailure(const LogCounts& counts) {
  // The failure stays in `counts`, so each mode's Write function throws it at its own turn.
  if (counts.failure) std::rethrow_exception(counts.failure);
}

}  // namespace

LogCounts::LogCounts(LogKind kind, LogReaders readers, size_t held_memory) {
  auto space = std::make_shared<HoldingSpace>(held_memory);
  if (readers.echo && kind == LogKind::kUtility) echoes.emplace(space);
  if (readers.nodes) {
    // One stream per instance lets a single pass over a server log be written instance by
    // instance; the other kinds use nodes.front() alone.
    const int32_t streams = kind == LogKind::kServer ? kServerInstances : 1;
    for (int32_t k = 0; k < streams; ++k) nodes.emplace_back(space);
  }
  const bool listed = kind == LogKind::kServer || kind == LogKind::kPoll;
  if (readers.nodes && listed) hours.emplace();
  if (readers.mailers && listed) mailers.emplace();
  if (readers.addresses && listed) addresses.emplace();
}

void ReadHostLog(LogKind kind, LineReader& log, const OwnAddresses& own,
                 const std::atomic<bool>& cancel, LogCounts& counts) {
  try {
    switch (kind) {
      case LogKind::kUtility:
        ReadUtilityLog(log, own, cancel, counts);
        break;
      case LogKind::kServer:
        ReadServerLog(log, cancel, counts);
        break;
      case LogKind::kPoll:
        ReadPollLog(log, cancel, counts);
        break;
      case LogKind::kQwk:
        ReadQwkLog(log, cancel, counts);
        break;
    }
  } catch (...) {
    counts.failure = std::current_exception();
  }
  // Outside the try, so the lists are sealed after a failed reading too: they are still written.
  if (counts.mailers) counts.mailers->Seal();
  if (counts.addresses) counts.addresses->Seal();
}

void WriteEchoCounts(LogCounts& counts, EchoStore& store) {
  // `return` in the switch ends the work on one count, not the replay.
  counts.echoes->Replay([&](const HeldEchoCount& c) {
    switch (c.kind) {
      case EchoCountKind::kImport:
        return store.CountImport(c.echo, c.network);
      case EchoCountKind::kExport:
        return store.CountExport(c.echo, c.network);
      case EchoCountKind::kDupe:
        return store.CountDupe(c.echo, c.network);
    }
  });
  counts.echoes.reset();  // with the last held counts, their file goes
  ThrowFailure(counts);
}

void WriteNodeCounts(LogKind kind, LogCounts& counts, NodeStore& store, ActivityLog& log) {
  switch (kind) {
    case LogKind::kUtility:
      log.SectionStart(" Reading MUTIL.LOG to gather information");
      CountInto(counts.nodes.front(), store, UtilityLogNewNodeText);
      break;
    case LogKind::kServer:
      for (int32_t n = 1; n <= kServerInstances; ++n) {
        log.SectionStart(" Reading the MIS.LOG file for node# " + std::to_string(n));
        // Instance n is at n - 1: node# 1 is written from nodes[0].
        CountInto(counts.nodes[static_cast<size_t>(n - 1)], store, ServerLogNewNodeText);
        if (n == 1) ThrowFailure(counts);
      }
      break;
    case LogKind::kPoll:
      log.SectionStart(" Reading the FIDOPOLL.LOG file");
      CountInto(counts.nodes.front(), store, PollLogNewNodeText);
      break;
    case LogKind::kQwk:
      log.SectionStart(" Reading QWKPOLL.LOG to gather information");
      CountInto(counts.nodes.front(), store, QwkLogNewNodeText);
      break;
  }
  // Before the throw, so a failed utility, poll or QWK reading gives up its held counts too.
  counts.nodes.clear();
  ThrowFailure(counts);
}

void WriteMailers(LogCounts& counts, MailerStore& store) {
  // After a cancel seen before the first line the list is empty: the store gains no record, then
  // ReadingCancelled is thrown.
  counts.mailers->CountInto(store);
  counts.mailers.reset();
  ThrowFailure(counts);
}

void WriteAddresses(LogCounts& counts, AddressStore& store) {
  counts.addresses->CountInto(store);
  // The list is gone after this, so a LogCounts can be written here only once.
  counts.addresses.reset();
  ThrowFailure(counts);
}

}  // namespace hubtally
