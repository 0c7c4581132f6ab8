#include "store/node_store.h"

#include "store/codec.h"

namespace hubtally {
namespace {

// What each operation adds, and the line it writes for a known node.
void Apply(NODERECORD& r, NodeCount op, int32_t a, int32_t b) {
  switch (op) {
    case NodeCount::kIn:
      r.N_IFILE = WrapAdd(r.N_IFILE, 1);
      break;
    case NodeCount::kOut:
      r.N_OFILE = WrapAdd(r.N_OFILE, 1);
      break;
    case NodeCount::kConnect:
      r.N_CONNE = WrapAdd(r.N_CONNE, 1);
      break;
    case NodeCount::kInSize:
      r.N_CONNE = WrapAdd(r.N_CONNE, 1);
      r.N_ISIZE = WrapAdd(r.N_ISIZE, a);
      break;
    case NodeCount::kOutSize:
      r.N_CONNE = WrapAdd(r.N_CONNE, 1);
      r.N_OSIZE = WrapAdd(r.N_OSIZE, a);
      break;
    case NodeCount::kInQwk:
      r.N_IFILE = WrapAdd(r.N_IFILE, a);
      r.N_ISIZE = WrapAdd(r.N_ISIZE, b);
      r.N_CONNE = WrapAdd(r.N_CONNE, 1);
      break;
    case NodeCount::kOutQwk:
      r.N_OFILE = WrapAdd(r.N_OFILE, a);
      r.N_OSIZE = WrapAdd(r.N_OSIZE, b);
      r.N_CONNE = WrapAdd(r.N_CONNE, 1);
      break;
  }
}

std::string_view UpdateText(NodeCount op) {
  switch (op) {
    case NodeCount::kIn:
      return " Adding message count from node ";
    case NodeCount::kOut:
      return " Adding message count to node ";
    case NodeCount::kConnect:
      return " Adding Connection from node ";
    case NodeCount::kInSize:
      return " Adding incoming connection and size to node ";
    case NodeCount::kOutSize:
      return " Adding outgoing connection and size to node ";
    case NodeCount::kInQwk:
      return " Adding QWK message count from node ";
    case NodeCount::kOutQwk:
      return " Adding outbound QWK message count to node ";
  }
  return {};
}

}  // namespace

void NodeCodec::Encode(const NODERECORD& r, uint8_t* out) {
  PutText(out, r.N_NODE, kNodeNameWidth);
  PutInt32LE(out + 16, r.N_CONNE);
  PutInt32LE(out + 20, r.N_IFILE);
  PutInt32LE(out + 24, r.N_OFILE);
  PutInt32LE(out + 28, r.N_ISIZE);
  PutInt32LE(out + 32, r.N_OSIZE);
}

NODERECORD NodeCodec::Decode(const uint8_t* in) {
  NODERECORD r;
  r.N_NODE = GetText(in, kNodeNameWidth);
  r.N_CONNE = GetInt32LE(in + 16);
  r.N_IFILE = GetInt32LE(in + 20);
  r.N_OFILE = GetInt32LE(in + 24);
  r.N_ISIZE = GetInt32LE(in + 28);
  r.N_OSIZE = GetInt32LE(in + 32);
  return r;
}

void NodeStore::Create() {
  if (int error = records_.Create(kNodeFile); error != 0) ThrowIoError(error, kNodeFile);
  first_by_name_.Clear();
  records_.Append(NODERECORD{});
  first_by_name_.Add("", 1);
}

int32_t NodeStore::FINDNODERECORD(std::string_view N) {
  return AnswerSearch(run_.search, first_by_name_.Find(N));
}

void NodeStore::EDITNODERECORD(NodeCount op, int32_t a, int32_t b) {
  const NODERECORD& r =
      records_.Update(run_.search.CURREC, [&](NODERECORD& n) { Apply(n, op, a, b); });
  run_.LOGFILE.Line(UpdateText(op), r.N_NODE);
}

void NodeStore::Record(std::string_view A, std::string_view new_text, NodeCount op, int32_t a,
                       int32_t b) {
  std::string_view name = A.substr(0, kNodeNameWidth);
  int32_t TI = FINDNODERECORD(name);
  if (run_.search.FOUNDFLAG == 1) {
    run_.search.CURREC = TI;
    EDITNODERECORD(op, a, b);
    return;
  }
  NODERECORD fresh;
  fresh.N_NODE = name;
  Apply(fresh, op, a, b);
  int32_t k = records_.Append(fresh);
  first_by_name_.Add(fresh.N_NODE, k);
  run_.LOGFILE.Line(new_text, fresh.N_NODE);
}

}  // namespace hubtally
