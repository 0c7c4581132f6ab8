/*
 * Builds a node's or an echo's history as one text in memory: a heading with the name and the day
 * range, a block of facts, then a table of days with a totals row. Both views take the same path
 * and differ in their columns and in the network fact. Names and facts pass through ViewLine,
 * which replaces control characters and cuts to the page width, while the table's cells go to
 * FittedTable. The rows keep the order of the history's days, so the caller's order is the printed
 * order.
 */
#include "report/history_view.h"

#include "report/fitted_table.h"
#include "report/page.h"
#include "report/report_file.h"

namespace hubtally {
namespace {

using Kind = FittedTable::Kind;

// The usual column widths, spaces after the text included (fitted_table.h).
constexpr size_t kViewDayWidth = 12;
constexpr size_t kViewCountWidth = 13;
constexpr size_t kViewBytesWidth = 14;
constexpr size_t kViewMessagesWidth = 14;
constexpr size_t kViewFactWidth = 19;
constexpr std::string_view kViewCutMarker = "...";

// One line: a leading space and `text`, cut to the page with "...".
std::string ViewLine(std::string_view text) {
  std::string line = " ";
  // TerminalText swaps byte for byte, so the length stays the same and the padding done by
  // ViewFact stays aligned. Sizes count bytes: on a 78-column page a longer line keeps its first
  // 75 and gains the 3 of the marker.
  line.append(TerminalText(text));
  if (line.size() > kPageWidth) {
    line.resize(kPageWidth - kViewCutMarker.size());
    line.append(kViewCutMarker);
  }
  return line;
}

void ViewFact(ReportFile& out, std::string_view what, std::string_view text) {
  std::string line;
  AppendPadded(line, what, kViewFactWidth);
  line.append(text);
  out.Line(ViewLine(line));
}

template <class History>
std::vector<NameFact> FactsOf(const History& history, size_t days_recorded,
                              const std::string* network) {
  std::vector<NameFact> facts;
  // An echo passes its network even when it is empty, and the fact then shows with no value; a
  // node passes null and gets no such fact.
  if (network != nullptr) facts.push_back({"Network", *network});
  facts.push_back({"First seen", history.first_seen.Text()});
  facts.push_back({"Last seen", history.last_seen.Text()});
  facts.push_back({"Days with traffic",
                   GroupedNumber(DaysWithTraffic(history.days)) + " of the " +
                       GroupedNumber(static_cast<int64_t>(days_recorded)) + " days recorded"});
  return facts;
}

void WriteViewTop(ReportFile& out, std::string_view kind, std::string_view name, DayRange range,
                  const std::vector<NameFact>& facts) {
  out.Line(ViewLine(std::string(kind) + " " + std::string(name)));
  // Both ends of the range count, hence the added one: 2026-12-08 and 2026-12-14 are 6 days apart
  // and show as 7 days.
  out.Line(" The day history from " + range.first.Text() + " to " + range.last.Text() + " (" +
           GroupedNumber(range.last.DaysSince(range.first) + 1) + " days)");
  out.Line("");
  for (const NameFact& fact : facts) ViewFact(out, fact.what, fact.text);
  out.Line("");
}

void WriteViewTable(ReportFile& out, const FittedTable& table, bool empty) {
  table.Write(out);
  if (empty) out.Line(" No row in these days.");
}

}  // namespace

std::vector<NameFact> NameFacts(const NodeHistory& node, size_t days_recorded) {
  return FactsOf(node, days_recorded, nullptr);
}

std::vector<NameFact> NameFacts(const EchoHistory& echo, size_t days_recorded) {
  return FactsOf(echo, days_recorded, &echo.network);
}

std::string TerminalText(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    // Plain char may be signed, and bytes from 0x80 up would then be negative and fall below 0x20;
    // the cast lets them pass unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return shown;
}

std::string NodeHistoryView(const NodeHistory& node, DayRange range, size_t days_recorded) {
  ReportFile out(ReportFile::kInMemory);
  WriteViewTop(out, "Node", node.node, range, NameFacts(node, days_recorded));
  FittedTable table({{"Day", Kind::kText, kViewDayWidth},
                     {"Connections", Kind::kCount, kViewCountWidth},
                     {"Messages In", Kind::kCount, kViewCountWidth},
                     {"Messages Out", Kind::kCount, kViewBytesWidth},
                     {"Bytes In", Kind::kCount, kViewBytesWidth},
                     {"Bytes Out", Kind::kCount}});
  auto row = [&table](std::string day, const NodeDay& d) {
    table.Row(
        {std::move(day), d.connections, d.messages_in, d.messages_out, d.bytes_in, d.bytes_out});
  };
  for (const NodeDay& d : node.days) row(d.day.Text(), d);
  // Totals come only under at least one day; without rows, WriteViewTable prints its sentence in
  // their place.
  if (!node.days.empty()) {
    table.Rule();
    row("Totals:", SumOf(node.days));
  }
  WriteViewTable(out, table, node.days.empty());
  out.Close();
  return out.text();
}

std::string EchoHistoryView(const EchoHistory& echo, DayRange range, size_t days_recorded) {
  ReportFile out(ReportFile::kInMemory);
  WriteViewTop(out, "Echo", echo.echo, range, NameFacts(echo, days_recorded));
  FittedTable table({{"Day", Kind::kText, kViewDayWidth},
                     {"Inbound", Kind::kCount, kViewMessagesWidth},
                     {"Outbound", Kind::kCount, kViewMessagesWidth},
                     {"Dupes", Kind::kCount}});
  auto row = [&table](std::string day, const EchoDay& d) {
    table.Row({std::move(day), d.imported, d.exported, d.dupes});
  };
  for (const EchoDay& d : echo.days) row(d.day.Text(), d);
  if (!echo.days.empty()) {
    table.Rule();
    row("Totals:", SumOf(echo.days));
  }
  WriteViewTable(out, table, echo.days.empty());
  out.Close();
  return out.text();
}

}  // namespace hubtally
