#include "store/mailer_store.h"

#include "store/codec.h"

namespace hubtally {

void MailerCodec::Encode(const MAILERLOG& r, uint8_t* out) {
  PutText(out + 0, r.MAILER, kMailerWidth);
  PutInt32LE(out + 52, r.MATCHES);
}

MAILERLOG MailerCodec::Decode(const uint8_t* in) {
  MAILERLOG r;
  r.MAILER = GetText(in + 0, kMailerWidth);
  r.MATCHES = GetInt32LE(in + 52);
  return r;
}

int MailerStore::Create() {
  by_name_.Clear();
  return records_.Create(kMailerFile);
}

void MailerStore::Append(const MAILERLOG& record) {
  MAILERLOG stored{record.MAILER.substr(0, kMailerWidth), record.MATCHES};
  int32_t k = records_.Append(stored);
  by_name_.Add(stored.MAILER, k);
  run_.LASTREC = k;
}

int32_t MailerStore::FINDMAILER(std::string_view N) {
  return AnswerSearch(run_.search, by_name_.Find(N));
}

void MailerStore::EDITMAILERRECORD() {
  records_.Update(run_.search.CURREC, [](MAILERLOG& m) { m.MATCHES = WrapAdd(m.MATCHES, 1); });
}

}  // namespace hubtally
