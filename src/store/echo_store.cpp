/*
 * Keeps the tally of each echo in memory and in its file, together with an index from the
 * upper-cased name to the record. The three public counting calls meet in Count, which looks the
 * echo up and then either updates its record or appends a new one. Create has to run before any
 * counting, since it lays down the blank record 1. When the file has been read back, AddTrueCounts
 * restores what 32-bit counts cannot hold.
 */
#include "store/echo_store.h"

#include "base/text_field.h"
#include "store/record_codec.h"

namespace hubtally {

void EchoCodec::Encode(const EchoTally& r, uint8_t* out) {
  PutText(out + 0, r.echo, kEchoNameWidth);
  PutText(out + 51, r.network, kNetworkNameWidth);
  EncodeCounts(r, out + kCountsAt);
}

// Offsets here run from kCountsAt, so imported lands at byte 60 of the record, exported at 64 and
// dupes at 68. Encode goes through this too, which keeps a whole record and a counts-only write in
// the same layout.
void EchoCodec::EncodeCounts(const EchoTally& r, uint8_t* out) {
  PutInt32LE(out + 0, r.imported);
  PutInt32LE(out + 4, r.exported);
  PutInt32LE(out + 8, r.dupes);
}

// The wraps stay zero, as the file has no place for them.
EchoTally EchoCodec::Decode(const uint8_t* in) {
  EchoTally r;
  r.echo = GetText(in + 0, kEchoNameWidth);
  r.network = GetText(in + 51, kNetworkNameWidth);
  r.imported = GetInt32LE(in + 60);
  r.exported = GetInt32LE(in + 64);
  r.dupes = GetInt32LE(in + 68);
  return r;
}

int EchoStore::Create(const std::string& path) {
  first_by_name_.Clear();
  if (int error = records_.Create(path); error != 0) return error;
  // This enters the empty name in the index, so a count for an empty echo name goes into record 1
  // instead of appending a record.
  Append(EchoTally{});
  return 0;
}

// Records and index grow together here; a record added to the first alone would not be found by
// Find.
void EchoStore::Append(const EchoTally& record) {
  RecordIndex k = records_.Append(record);
  first_by_name_.Add(ToUpperAscii(record.echo), k);
}

// The name is cut before the search because stored names are cut too: two names that differ only
// after character 50 share a record. The returned view points into key_ and holds until the next
// key is made there.
std::optional<RecordIndex> EchoStore::Find(std::string_view echo) {
  return first_by_name_.Find(echo.substr(0, kEchoNameWidth), [this](std::string_view name) {
    ToUpperAsciiInto(name, key_);
    return std::string_view(key_);
  });
}

void EchoStore::Count(Counted what, std::string_view echo, std::string_view network) {
  network = network.substr(0, kNetworkNameWidth);
  if (std::optional<RecordIndex> k = Find(echo)) {
    // An import also names the record's network, so the whole record goes
    // to the file; the other counts change only the counts' bytes.
    switch (what) {
      case Counted::kImported: {
        const EchoTally& r = records_.Update(*k, [&](EchoTally& e) {
          CountOn(e.imported, e.wraps.imported, 1);
          e.network.assign(network);
        });
        return log_.Line(" Adding incoming count to echo ", r.echo);
      }
      case Counted::kExported: {
        const EchoTally& r = records_.UpdateCounts(
            *k, [](EchoTally& e) { CountOn(e.exported, e.wraps.exported, 1); });
        return log_.Line(" Adding outgoing count to echo ", r.echo);
      }
      case Counted::kDupes: {
        const EchoTally& r =
            records_.UpdateCounts(*k, [](EchoTally& e) { CountOn(e.dupes, e.wraps.dupes, 1); });
        return log_.Line(" Adding dupe message count to echo ", r.echo);
      }
    }
    return;
  }
  // The values follow the member order of EchoTally: echo, network, imported, exported, dupes. One
  // count starts at 1 and the wraps at zero.
  EchoTally fresh{ToUpperAscii(echo.substr(0, kEchoNameWidth)), std::string(network),
                  what == Counted::kImported ? 1 : 0, what == Counted::kExported ? 1 : 0,
                  what == Counted::kDupes ? 1 : 0};
  Append(fresh);
  if (what == Counted::kImported) log_.Line(" Incoming Echomail in ", fresh.echo);
  if (what == Counted::kExported) log_.Line(" Outgoing Echomail in ", fresh.echo);
}

void EchoStore::AddTrueCounts(std::vector<EchoTally>& table, EchoTotals& totals) const {
  // This comes first because true_counts() below reads the wraps it fills in.
  records_.AddWraps(table);
  EchoTotals sum;
  for (const EchoTally& e : table) {
    const TrueEchoCounts counts = e.true_counts();
    // The wraps of the records cannot simply be added up: two echoes of 3,000,000,000 imports
    // wrapped once each, yet their sum of 6,000,000,000 also wrapped only once.
    AddTrueCount(sum.imported, sum.wraps.imported, counts.imported);
    AddTrueCount(sum.exported, sum.wraps.exported, counts.exported);
    AddTrueCount(sum.dupes, sum.wraps.dupes, counts.dupes);
  }
  // The totals were counted line by line beside the records; they take the
  // records' wraps where their 32-bit counts agree.
  if (sum.imported == totals.imported) totals.wraps.imported = sum.wraps.imported;
  // Each count is settled by itself: one that disagrees keeps the wraps it came with, and the
  // others can still take theirs.
  if (sum.exported == totals.exported) totals.wraps.exported = sum.wraps.exported;
  if (sum.dupes == totals.dupes) totals.wraps.dupes = sum.wraps.dupes;
}

void EchoStore::CountImport(std::string_view echo, std::string_view network) {
  Count(Counted::kImported, echo, network);
}

void EchoStore::CountExport(std::string_view echo, std::string_view network) {
  Count(Counted::kExported, echo, network);
}

void EchoStore::CountDupe(std::string_view echo, std::string_view network) {
  Count(Counted::kDupes, echo, network);
}

}  // namespace hubtally
