// A tally file with its in-memory mirror: every record of the file is also
// held decoded in memory, so a search never reads the file; every change is
// stored into the file's shared mapping at once (mapped_file.h). Each store
// adds its record codec (Codec::Record, Codec::kSize, Encode, Decode) and its
// own search index.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "control/halt.h"
#include "store/mapped_file.h"
#include "store/record_file.h"

namespace hubtally {

template <class Codec>
class MirroredRecords {
 public:
  using Record = typename Codec::Record;

  MirroredRecords() = default;

  // Creates the file empty (record 0 a filler that is never written).
  // Returns 0 or the error number.
  int Create(const std::string& path) {
    records_.assign(1, Record{});
    return file_.Create(path);
  }

  // Writes `record` as record k, the end of the file or an existing record.
  void Put(int32_t k, const Record& record) {
    const size_t at = static_cast<size_t>(k);
    file_.Grow((at + 1) * Codec::kSize);
    Store(k, record);
    if (at >= records_.size()) records_.resize(at + 1);
    records_[at] = record;
  }

  // Changes record k in place and writes it through; returns the record.
  template <class Change>
  const Record& Update(int32_t k, Change change) {
    Record& record = records_[k];
    change(record);
    Store(k, record);
    return record;
  }

  // Appends `record` after the last one and returns its number.
  int32_t Append(const Record& record) {
    int32_t k = static_cast<int32_t>(records_.size());
    Put(k, record);
    return k;
  }

  const Record& Get(int32_t k) const { return records_[k]; }
  int32_t LastRecord() const { return static_cast<int32_t>(records_.size()) - 1; }
  const std::string& path() const { return file_.path(); }
  void Close() { file_.Close(); }

  // Records first..last of the file at `path`, read back from disk.
  static std::vector<Record> Load(const std::string& path, int32_t first, int32_t last) {
    RecordFile file(Codec::kSize);
    if (int error = file.OpenForReading(path); error != 0) ThrowIoError(error, path);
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

 private:
  // Encoded into zeroed bytes, so every byte without meaning stays zero.
  void Store(int32_t k, const Record& record) {
    std::array<uint8_t, Codec::kSize> bytes{};
    Codec::Encode(record, bytes.data());
    file_.Write(static_cast<size_t>(k) * Codec::kSize, bytes);
  }

  MappedFile file_;
  std::vector<Record> records_;
};

}  // namespace hubtally
