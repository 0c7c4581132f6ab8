#include "report/history_view.h"

#include "report/fitted_table.h"
#include "report/page.h"
#include "report/report_file.h"

namespace hubtally {
namespace {

using Kind = FittedTable::Kind;

// The usual column widths, spaces after the text included (fitted_table.h).
constexpr size_t kDayWidth = 12;
constexpr size_t kCountWidth = 13;
constexpr size_t kBytesWidth = 14;
constexpr size_t kMessagesWidth = 14;
constexpr size_t kFactWidth = 19;
constexpr std::string_view kCutMarker = "...";

// One line: a leading space and `text`, cut to the page with "...".
std::string Line(std::string_view text) {
  std::string line = " ";
  line.append(TerminalText(text));
  if (line.size() > kPageWidth) {
    line.resize(kPageWidth - kCutMarker.size());
    line.append(kCutMarker);
  }
  return line;
}

void Fact(ReportFile& out, std::string_view what, std::string_view text) {
  std::string line;
  AppendPadded(line, what, kFactWidth);
  line.append(text);
  out.Line(Line(line));
}

template <class History>
void WriteTop(ReportFile& out, std::string_view kind, std::string_view name,
              const History& history, DayRange range, size_t days_recorded,
              const std::string* network) {
  out.Line(Line(std::string(kind) + " " + std::string(name)));
  out.Line(" The day history from " + range.first.Text() + " to " + range.last.Text() + " (" +
           GroupedNumber(range.last.DaysSince(range.first) + 1) + " days)");
  out.Line("");
  if (network != nullptr) Fact(out, "Network", *network);
  Fact(out, "First seen", history.first_seen.Text());
  Fact(out, "Last seen", history.last_seen.Text());
  Fact(out, "Days with traffic",
       GroupedNumber(DaysWithTraffic(history.days)) + " of the " +
           GroupedNumber(static_cast<int64_t>(days_recorded)) + " days recorded");
  out.Line("");
}

void WriteTable(ReportFile& out, const FittedTable& table, bool empty) {
  table.Write(out);
  if (empty) out.Line(" No row in these days.");
}

}  // namespace

std::string TerminalText(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return shown;
}

std::string NodeHistoryView(const NodeHistory& node, DayRange range, size_t days_recorded) {
  ReportFile out(ReportFile::kInMemory);
  WriteTop(out, "Node", node.node, node, range, days_recorded, nullptr);
  FittedTable table({{"Day", Kind::kText, kDayWidth},
                     {"Connections", Kind::kCount, kCountWidth},
                     {"Messages In", Kind::kCount, kCountWidth},
                     {"Messages Out", Kind::kCount, kBytesWidth},
                     {"Bytes In", Kind::kCount, kBytesWidth},
                     {"Bytes Out", Kind::kCount}});
  auto row = [&table](std::string day, const NodeDay& d) {
    table.Row({std::move(day), d.connections, d.messages_in, d.messages_out, d.bytes_in,
               d.bytes_out});
  };
  for (const NodeDay& d : node.days) row(d.day.Text(), d);
  if (!node.days.empty()) {
    table.Rule();
    row("Totals:", SumOf(node.days));
  }
  WriteTable(out, table, node.days.empty());
  out.Close();
  return out.text();
}

std::string EchoHistoryView(const EchoHistory& echo, DayRange range, size_t days_recorded) {
  ReportFile out(ReportFile::kInMemory);
  WriteTop(out, "Echo", echo.echo, echo, range, days_recorded, &echo.network);
  FittedTable table({{"Day", Kind::kText, kDayWidth},
                     {"Inbound", Kind::kCount, kMessagesWidth},
                     {"Outbound", Kind::kCount, kMessagesWidth},
                     {"Dupes", Kind::kCount}});
  auto row = [&table](std::string day, const EchoDay& d) {
    table.Row({std::move(day), d.imported, d.exported, d.dupes});
  };
  for (const EchoDay& d : echo.days) row(d.day.Text(), d);
  if (!echo.days.empty()) {
    table.Rule();
    row("Totals:", SumOf(echo.days));
  }
  WriteTable(out, table, echo.days.empty());
  out.Close();
  return out.text();
}

}  // namespace hubtally
