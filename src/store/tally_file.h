// A tally file with its in-memory mirror: every record of the file is also
// held decoded in memory, so a search never reads the file; every change is
// stored into the file's shared mapping at once (mapped_file.h), so the file
// on disk always holds what has been counted. Each store adds its record
// codec (Codec::Record, Codec::kSize, Encode, Decode) and its own search
// index; this is the one record-file type behind all four.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "store/mapped_file.h"
#include "store/record_file.h"
#include "store/record_index.h"

namespace hubtally {

template <class Codec>
class TallyFile {
 public:
  using Record = typename Codec::Record;

  TallyFile() = default;

  // Creates the file empty (record 0 a filler that is never written).
  // Returns 0 or the error number.
  int Create(const std::string& path) {
    records_.assign(1, Record{});
    in_memory_ = false;
    return file_.Create(path);
  }

  // Starts an empty table with no file behind it: a later mode's counts,
  // gathered while an earlier mode reads the log, before the mode's own
  // file may be made.
  void CreateInMemory() {
    file_.Close();
    records_.assign(1, Record{});
    in_memory_ = true;
  }

  // Writes `record` as record k, the end of the file or an existing record.
  void Put(RecordIndex k, const Record& record) {
    const size_t at = static_cast<size_t>(k);
    if (!in_memory_) {
      file_.Grow((at + 1) * Codec::kSize);
      Store(k, record);
    }
    if (at >= records_.size()) records_.resize(at + 1);
    records_[at] = record;
  }

  // Changes record k in place and writes it through; returns the record.
  template <class Change>
  const Record& Update(RecordIndex k, Change change) {
    Record& record = records_[k];
    change(record);
    if (!in_memory_) Store(k, record);
    return record;
  }

  // As Update, for a change of the record's counts alone: only the bytes
  // from Codec::kCountsAt to the record's end are written through, by
  // Codec::EncodeCounts; the name stored before them stays as it is. A
  // busy hub's run counts into known records millions of times.
  template <class Change>
  const Record& UpdateCounts(RecordIndex k, Change change) {
    Record& record = records_[k];
    change(record);
    if (!in_memory_) {
      file_.WriteInPlace(static_cast<size_t>(k) * Codec::kSize + Codec::kCountsAt,
                         Codec::kSize - Codec::kCountsAt,
                         [&](std::span<uint8_t> bytes) { Codec::EncodeCounts(record, bytes.data()); });
    }
    return record;
  }

  // Appends `record` after the last one and returns its number.
  RecordIndex Append(const Record& record) {
    RecordIndex k = static_cast<RecordIndex>(records_.size());
    Put(k, record);
    return k;
  }

  // Gives the records of `table` (read back from the file, records 1 on)
  // the wraps of the records in memory: how often their 32-bit counts
  // wrapped, which the file has no room for. Only where the file holds the
  // record as counted here: another program's change to the file leaves
  // the counts it wrote.
  void AddWraps(std::vector<Record>& table) const {
    std::vector<uint8_t> counted(Codec::kSize), read(Codec::kSize);
    for (size_t at = 0; at < table.size() && at + 1 < records_.size(); ++at) {
      Encode(records_[at + 1], counted);
      Encode(table[at], read);
      if (counted == read) table[at].wraps = records_[at + 1].wraps;
    }
  }

  const Record& Get(RecordIndex k) const { return records_[k]; }
  // Every record, the filler record 0 first.
  const std::vector<Record>& records() const { return records_; }
  RecordIndex LastRecord() const { return static_cast<RecordIndex>(records_.size()) - 1; }
  const std::string& path() const { return file_.path(); }
  void Close() { file_.Close(); }

  // Records first..last of the file at `path`, read back from disk.
  static std::vector<Record> Load(const std::string& path, RecordIndex first, RecordIndex last) {
    RecordFile file(Codec::kSize);
    if (int error = file.OpenForReading(path); error != 0) throw FileError(error, path);
    std::vector<Record> out;
    if (last < first) return out;
    std::vector<uint8_t> bytes(static_cast<size_t>(last - first + 1) * Codec::kSize);
    file.Read(first, bytes);
    out.reserve(last - first + 1);
    for (size_t at = 0; at < bytes.size(); at += Codec::kSize) {
      out.push_back(Codec::Decode(bytes.data() + at));
    }
    return out;
  }

  // Every record of the file at `path` after record 0, read back from disk.
  static std::vector<Record> LoadAll(const std::string& path) {
    RecordFile file(Codec::kSize);
    if (int error = file.OpenForReading(path); error != 0) throw FileError(error, path);
    return Load(path, 1, static_cast<RecordIndex>(file.Count()) - 1);
  }

 private:
  // Encoded into zeroed bytes, so every byte without meaning is zero (a
  // text that got shorter leaves none of its old bytes behind).
  static void Encode(const Record& record, std::span<uint8_t> bytes) {
    std::memset(bytes.data(), 0, bytes.size());
    Codec::Encode(record, bytes.data());
  }
  void Store(RecordIndex k, const Record& record) {
    file_.WriteInPlace(static_cast<size_t>(k) * Codec::kSize, Codec::kSize,
                       [&](std::span<uint8_t> bytes) { Encode(record, bytes); });
  }

  MappedFile file_;
  std::vector<Record> records_;
  bool in_memory_ = false;
};

}  // namespace hubtally
