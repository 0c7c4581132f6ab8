/*
 * Counts sightings per mailer name: the name is cut to its stored width, looked up in the index,
 * and its record updated or a new one appended and indexed, so that file and index stay in step.
 */
#include "store/mailer_store.h"

#include "store/record_codec.h"

namespace hubtally {

void MailerCodec::Encode(const MailerTally& r, uint8_t* out) {
  PutText(out + 0, r.mailer, kMailerNameWidth);
  PutInt32LE(out + 52, r.seen);
}

MailerTally MailerCodec::Decode(const uint8_t* in) {
  MailerTally r;
  r.mailer = GetText(in + 0, kMailerNameWidth);
  r.seen = GetInt32LE(in + 52);
  return r;
}

int MailerStore::Create(const std::string& path) {
  by_name_.Clear();
  return records_.Create(path);
}

void MailerStore::CreateInMemory() {
  by_name_.Clear();
  records_.CreateInMemory();
}

void MailerStore::WriteBlankRecord() {
  RecordIndex k = records_.Append(MailerTally{});
  by_name_.Add("", k);
}

void MailerStore::CountSighting(std::string_view mailer, uint64_t times) {
  mailer = mailer.substr(0, kMailerNameWidth);
  if (std::optional<RecordIndex> k = Find(mailer)) {
    records_.Update(*k, [&](MailerTally& m) {
      AddTrueCount(m.seen, m.wraps, static_cast<int64_t>(times));
    });
    return;
  }
  // Starting from zero lets AddTrueCount carry a large `times` into the wraps: 4294967299
  // sightings leave seen 3 and wraps 1.
  MailerTally fresh{std::string(mailer), 0};
  AddTrueCount(fresh.seen, fresh.wraps, static_cast<int64_t>(times));
  RecordIndex k = records_.Append(fresh);
  by_name_.Add(std::string(mailer), k);
}

}  // namespace hubtally
