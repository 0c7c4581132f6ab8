// The echomail mode's steps over arbitrary bytes as mutil.log, every sort
// order on: the tally must end at the store's last record and add up to the
// totals the collector counted, and the report list every echo once.
#include "collect/echo_collector.h"
#include "report/echo_report.h"
#include "store/tally_file.h"
#include "support/collector.h"

using namespace hubtally;
using namespace hubtally::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EchoLogCount count;
  RecordIndex last_record = 0;
  auto mode = [&](FuzzRun& run) {
    {
      EchoStore store(run.log);
      Require(store.Create(kEchoTallyFile) == 0, "cannot create echocnt.dat");
      LineReader utility_log;
      OpenFuzzedLog(utility_log, "mutil.log");
      count = CountEchoLog(utility_log, run.settings.own_addresses, store);
      last_record = store.LastRecord();
      store.Close();
    }
    const EchoSorts every_sort{.by_incoming = true,
                               .by_network = true,
                               .by_dupes = true,
                               .by_outgoing = true,
                               .by_name = true};
    EchoReport report =
        MakeEchoReport(TallyFile<EchoCodec>::Load(kEchoTallyFile, 1, last_record), every_sort,
                       {run.settings.excluded_echoes, run.settings.excluded_networks}, count.totals,
                       count.report_date);
    ReportFile out(kEchoReportFile);
    WriteEchoReport(out, report, run.page);
  };
  auto check = [&](const FuzzRun& run, const Scratch& scratch) {
    std::string tally = scratch.Read(kEchoTallyFile);
    CheckEchoTally(tally, last_record, count.totals);
    CheckEchoReport(scratch.Read("echorpt.rpt"), tally, run.settings, count.totals);
  };
  return FuzzMode(data, size, "mutil.log", mode, check);
}
