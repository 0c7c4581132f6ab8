#include "report/node_report.h"

#include <string>
#include <tuple>

#include "collect/field.h"
#include "control/netaddr.h"
#include "control/number.h"
#include "report/exchange_sort.h"
#include "report/page.h"
#include "store/codec.h"

namespace hubtally {
namespace {

constexpr std::string_view kUnsecure = "0:0/0";
constexpr std::string_view kQwkNet = "999:999/999";

// Zone, net and node of an address text: the text split at every ":" and
// "/", fields one to three read as whole numbers.
std::tuple<int32_t, int32_t, int32_t> AddressKey(std::string_view text) {
  int32_t field[3] = {0, 0, 0};
  for (int32_t& f : field) {
    size_t end = text.find_first_of(":/");
    f = ReadWholeNumber(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return {field[0], field[1], field[2]};
}

// Pieces 6 to 14 of a node line: connections, messages, grouped sizes.
void AppendCounts(std::string& line, int32_t conne, int32_t ifile, int32_t ofile, int32_t isize,
                  int32_t osize) {
  AppendPadded(line, std::to_string(conne), 5);
  line.append("   ");
  AppendPadded(line, std::to_string(ifile), 5);
  line.append("   ");
  AppendPadded(line, std::to_string(ofile), 5);
  line.append("   ");
  AppendPadded(line, COMMAINSERT(std::to_string(isize)), 10);
  line.append("   ");
  AppendPadded(line, COMMAINSERT(std::to_string(osize)), 10);
}

std::string NodeLine(const Run& run, const NODERECORD& n) {
  std::string NODETEMP;
  FINDDOMAINZONE(run, n.N_NODE, NODETEMP);
  if (n.N_NODE == kUnsecure) NODETEMP = "Unsecure";
  if (n.N_NODE == kQwkNet) NODETEMP = "QWKNet";
  std::string line = " ";
  AppendPadded(line, n.N_NODE, 11);
  line.append("   ");
  AppendPadded(line, NODETEMP, 8);
  line.append("   ");
  AppendCounts(line, n.N_CONNE, n.N_IFILE, n.N_OFILE, n.N_ISIZE, n.N_OSIZE);
  return line;
}

bool AllZero(const NODERECORD& n) {
  return n.N_CONNE == 0 && n.N_IFILE == 0 && n.N_OFILE == 0 && n.N_ISIZE == 0 && n.N_OSIZE == 0;
}

}  // namespace

void NODESORT(std::vector<NODERECORD>& NODEDATA) {
  std::vector<std::tuple<int32_t, int32_t, int32_t>> keys;
  keys.reserve(NODEDATA.size());
  for (NODERECORD& n : NODEDATA) {
    if (n.N_NODE.empty()) {
      n.N_NODE = kUnsecure;
    } else if (Holds(n.N_NODE, "net") || Holds(n.N_NODE, "Net")) {
      n.N_NODE = kQwkNet;
    }
    keys.push_back(AddressKey(n.N_NODE));
  }
  std::vector<uint32_t> order = TableOrder(NODEDATA.size());
  // Zone, net and node compared in turn make a strict weak order.
  RankedExchangePass(order, [&](uint32_t a, uint32_t b) { return keys[a] > keys[b]; });
  std::vector<NODERECORD> sorted;
  sorted.reserve(NODEDATA.size());
  for (uint32_t k : order) sorted.push_back(std::move(NODEDATA[k]));
  NODEDATA = std::move(sorted);
}

void NODEREPORT(Run& run) {
  ReportFile NODERPT("noderpt.rpt");
  std::vector<NODERECORD> NODEDATA;
  {
    RecordFile file(NodeCodec::kSize);
    if (int error = file.OpenForReading(kNodeFile); error != 0) ThrowIoError(error, kNodeFile);
    int32_t last = static_cast<int32_t>(file.Count()) - 1;
    NODEDATA = MirroredRecords<NodeCodec>::Load(kNodeFile, 1, last);
  }
  run.LASTREC = static_cast<int32_t>(NODEDATA.size());
  NODESORT(NODEDATA);

  int32_t NCONNE = 0, NIFILE = 0, NOFILE = 0, NISIZE = 0, NOSIZE = 0;
  for (const NODERECORD& n : NODEDATA) {
    NCONNE = WrapAdd(NCONNE, n.N_CONNE);
    NIFILE = WrapAdd(NIFILE, n.N_IFILE);
    NOFILE = WrapAdd(NOFILE, n.N_OFILE);
    NISIZE = WrapAdd(NISIZE, n.N_ISIZE);
    NOSIZE = WrapAdd(NOSIZE, n.N_OSIZE);
  }

  WriteHeading(NODERPT, "QVX Node Connection Summary", run, run.NODEDATE);
  NODERPT.Line("");
  NODERPT.Line("                                  In      Out     In           Out");
  NODERPT.Line(" Node          Network    Connect Message Message Size         Size ");
  WriteRule(NODERPT);
  NODERPT.Line("");
  for (const NODERECORD& n : NODEDATA) {
    if (n.N_NODE == kUnsecure && AllZero(n)) continue;
    NODERPT.Line(NodeLine(run, n));
  }
  NODERPT.Line("");
  WriteRule(NODERPT);
  std::string totals = " ";
  AppendPadded(totals, "Totals: ", 11);
  totals.append(14, ' ');
  AppendCounts(totals, NCONNE, NIFILE, NOFILE, NISIZE, NOSIZE);
  NODERPT.Line(totals);
  NODERPT.Line("");
  NODERPT.Line("");
  WriteFooter(NODERPT, run);
  NODERPT.Close();
}

}  // namespace hubtally
