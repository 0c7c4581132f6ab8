#include "collect/echo_collector.h"

#include "base/marker_scan.h"
#include "base/report_date.h"
#include "base/text_field.h"
#include "store/record_codec.h"

namespace hubtally {
namespace {

constexpr size_t kEchoDateWidth = 6;

// The tests of the four kinds, searched ahead in the log.
struct EchoMarkers {
  MarkerScan pkt{".pkt"}, PKT{".PKT"};
  MarkerScan import{" Import #"}, to{" to "};
  MarkerScan export_{" Export "};
  MarkerScan duplicate{" Duplicate message found in "};
};

class EchoLine {
 public:
  EchoLine(const OwnAddresses& own, EchoStore& store, EchoTotals& totals)
      : own_(own), store_(store), totals_(totals) {}

  void Count(const LineReader& log, std::string_view line) {
    bool found = false;
    if (BeginsWith(line, "+") && (m_.pkt.In(log, line) || m_.PKT.In(log, line))) {
      std::string_view address = FieldAfter(line, "to ", ")", &found);
      if (found) {
        if (std::optional<std::string_view> network = NetworkOfOwnAddress(own_, address)) {
          network_.assign(*network);
        }
      }
    }
    bool to = m_.to.In(log, line);
    if (to && m_.import.In(log, line)) {
      totals_.imported = WrapAdd(totals_.imported, 1);
      store_.CountImport(FieldAfter(line, "to ", " "), network_);
    }
    if (to && m_.export_.In(log, line)) {
      std::string_view echo = FieldAfter(line, "Export ", " ");
      if (echo != "to") {
        std::string_view network = FieldAfter(line, "@", " ", &found);
        if (found) network_.assign(network.substr(0, kNetworkNameWidth));
        totals_.exported = WrapAdd(totals_.exported, 1);
        store_.CountExport(echo, network_);
      }
    }
    if (m_.duplicate.In(log, line)) {
      store_.CountDupe(FieldAfter(line, "Duplicate message found in ", " "), network_);
      totals_.dupes = WrapAdd(totals_.dupes, 1);
    }
  }

 private:
  const OwnAddresses& own_;
  EchoStore& store_;
  EchoTotals& totals_;
  EchoMarkers m_;
  std::string network_;  // the current network
};

}  // namespace

EchoLogCount CountEchoLog(LineReader& utility_log, const OwnAddresses& own, EchoStore& store) {
  EchoLogCount count;
  EchoLine echo_line(own, store, count.totals);
  // Nothing counted depends on the date, so it is taken during the counting
  // and the log is read once.
  PlusLineDate date(kEchoDateWidth);
  bool dating = true;
  std::string_view line;
  while (utility_log.Next(line)) {
    if (dating) dating = date.Look(line);
    echo_line.Count(utility_log, line);
  }
  count.report_date = date.date();
  return count;
}

}  // namespace hubtally
