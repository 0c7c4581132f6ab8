#include "store/echo_store.h"

#include "store/codec.h"

namespace hubtally {

void EchoCodec::Encode(const ECHORECORD& r, uint8_t* out) {
  PutText(out + 0, r.E_NAME, 50);
  PutText(out + 51, r.E_DOMAIN, 8);
  PutInt32LE(out + 60, r.E_ICOUNT);
  PutInt32LE(out + 64, r.E_OCOUNT);
  PutInt32LE(out + 68, r.E_DUPE);
}

ECHORECORD EchoCodec::Decode(const uint8_t* in) {
  ECHORECORD r;
  r.E_NAME = GetText(in + 0, 50);
  r.E_DOMAIN = GetText(in + 51, 8);
  r.E_ICOUNT = GetInt32LE(in + 60);
  r.E_OCOUNT = GetInt32LE(in + 64);
  r.E_DUPE = GetInt32LE(in + 68);
  return r;
}

void UpcaseInto(std::string_view text, std::string& out) {
  out.assign(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

std::string UPCASESTR(std::string_view US) {
  std::string out;
  UpcaseInto(US, out);
  return out;
}

void EchoStore::Create() {
  if (int error = records_.Create(kEchoFile); error != 0) ThrowIoError(error, kEchoFile);
  first_by_name_.Clear();
  Append(ECHORECORD{});
}

void EchoStore::Append(const ECHORECORD& record) {
  int32_t k = records_.Append(record);
  first_by_name_.Add(UPCASESTR(record.E_NAME), k);
}

int32_t EchoStore::FINDRECORD(std::string_view N) {
  return AnswerSearch(run_.search, first_by_name_.Find(N, [this](std::string_view name) {
    UpcaseInto(name, key_);
    return std::string_view(key_);
  }));
}

void EchoStore::EDITRECORD() {
  const ECHORECORD& r = records_.Update(run_.search.CURREC, [&](ECHORECORD& e) {
    e.E_ICOUNT = WrapAdd(e.E_ICOUNT, 1);
    e.E_DOMAIN.assign(std::string_view(run_.TEMPDOMAIN).substr(0, 8));
  });
  run_.LOGFILE.Line(" Adding incoming count to echo ", r.E_NAME);
}

void EchoStore::EDITRECORDOUT() {
  const ECHORECORD& r = records_.Update(run_.search.CURREC,
                                        [](ECHORECORD& e) { e.E_OCOUNT = WrapAdd(e.E_OCOUNT, 1); });
  run_.LOGFILE.Line(" Adding outgoing count to echo ", r.E_NAME);
}

void EchoStore::EDITRECORDDUPE() {
  const ECHORECORD& r =
      records_.Update(run_.search.CURREC, [](ECHORECORD& e) { e.E_DUPE = WrapAdd(e.E_DUPE, 1); });
  run_.LOGFILE.Line(" Adding dupe message count to echo ", r.E_NAME);
}

}  // namespace hubtally
