// The text of the trends report: its sections, in 78 columns, between the
// heading and footer every report shares.
#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/atomic_file.h"
#include "base/run_error.h"
#include "report/trends_report.h"

namespace hubtally {
namespace {

// Column widths. Echo names are kept whole (up to 50 characters); a count
// too long for its column pushes the rest of its line along.
constexpr size_t kEchoWidth = 51;
constexpr size_t kNodeWidth = 16;
constexpr size_t kLastDayWidth = 16;
constexpr size_t kKindWidth = 9;
constexpr size_t kNewNameWidth = 52;
constexpr size_t kMessagesWidth = 9;
constexpr size_t kConnectionsWidth = 7;
constexpr size_t kBytesWidth = 13;

// A count with thousands separators, signed when it is a change.
std::string Count(int64_t value, bool signed_change = false) {
  std::string text = WithThousandsSeparators(std::to_string(value < 0 ? -value : value));
  if (value < 0) return "-" + text;
  if (signed_change && value > 0) return "+" + text;
  return text;
}

// A row of columns, each text padded to its width (the last one unpadded).
class Row {
 public:
  Row& Column(std::string_view text, size_t width) {
    AppendPadded(text_, text, width);
    return *this;
  }
  Row& Last(std::string_view text) {
    text_.append(text);
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_ = " ";
};

// A section's title, its column heading lines and the rule under them.
void SectionTitle(ReportFile& out, std::string_view title,
                  std::initializer_list<std::string> columns) {
  out.Line("");
  out.Line("");
  out.Line(Centre(title));
  out.Line("");
  for (const std::string& line : columns) out.Line(line);
  WriteRule(out);
}

void WriteCoverage(ReportFile& out, const TrendsReport& report) {
  out.Line("");
  out.Line("                      First        Last         Days    Echomail  Nodes");
  WriteRule(out);
  auto line = [&](std::string_view what, const SpanCoverage& c) {
    int32_t days = c.range.last.DaysSince(c.range.first) + 1;
    out.Line(Row()
                 .Column(what, 21)
                 .Column(c.range.first.Text(), 13)
                 .Column(c.range.last.Text(), 13)
                 .Column(std::to_string(days), 8)
                 .Column(std::to_string(c.echo_days), 10)
                 .Last(std::to_string(c.node_days))
                 .text());
  };
  line("This window", report.window);
  line("Window before", report.before);
  line("Look-back", report.look_back);
  out.Line("");
  out.Line(" Echomail and Nodes: the days of each stretch whose tallies are recorded.");
}

void WriteGoneQuiet(ReportFile& out, const std::vector<GoneQuiet>& list, int32_t window_days,
                    std::string_view none, std::string_view unrecorded, size_t name_width) {
  if (window_days == 0) return out.Line(unrecorded);
  if (list.empty()) return out.Line(none);
  for (const GoneQuiet& q : list) {
    out.Line(Row()
                 .Column(q.name, name_width)
                 .Column(q.last_day.Text(), kLastDayWidth)
                 .Last(Count(q.before))
                 .text());
  }
}

void WriteSilentLinks(ReportFile& out, const TrendsReport& report) {
  SectionTitle(out, "Silent Links: connected in the 28 days before the window, not in it",
               {Row()
                    .Column("Node", kNodeWidth)
                    .Column("Last Connected", kLastDayWidth)
                    .Last("Connections")
                    .text()});
  WriteGoneQuiet(out, report.silent_links, report.window.node_days, " No link has gone silent.",
                 " No node tallies are recorded in the window.", kNodeWidth);
}

void WriteQuietEchoes(ReportFile& out, const TrendsReport& report) {
  SectionTitle(out, "Quiet Echoes: traffic in the 28 days before the window, none in it",
               {Row()
                    .Column("Echo Name", kEchoWidth)
                    .Column("Last Traffic", kLastDayWidth)
                    .Last("Messages")
                    .text()});
  WriteGoneQuiet(out, report.quiet_echoes, report.window.echo_days, " No echo has gone quiet.",
                 " No echomail tallies are recorded in the window.", kEchoWidth);
}

void WriteNew(ReportFile& out, const TrendsReport& report) {
  SectionTitle(
      out, "New in the Window: never recorded before it",
      {Row().Column("Kind", kKindWidth).Column("Name", kNewNameWidth).Last("First Day").text()});
  if (!report.any_day_before_window) {
    return out.Line(" No day before the window is recorded: nothing to compare with.");
  }
  bool any = false;
  auto list = [&](std::string_view kind, const std::vector<FirstSeen>& names) {
    for (const FirstSeen& f : names) {
      out.Line(Row()
                   .Column(kind, kKindWidth)
                   .Column(f.name, kNewNameWidth)
                   .Last(f.first_day.Text())
                   .text());
      any = true;
    }
  };
  list("Node", report.new_nodes);
  list("Mailer", report.new_mailers);
  list("Network", report.new_networks);
  if (!any) out.Line(" No new node, mailer or network.");
}

void WriteEchoTraffic(ReportFile& out, const TrendsReport& report) {
  SectionTitle(out, "Echo Traffic: messages in and out, the window against the one before",
               {Row()
                    .Column("Echo Name", kEchoWidth)
                    .Column("Window", kMessagesWidth)
                    .Column("Before", kMessagesWidth)
                    .Last("Change")
                    .text()});
  if (report.echo_traffic.empty()) return out.Line(" No echomail in either window.");
  int64_t now = 0, before = 0;
  auto line = [&](std::string_view name, int64_t n, int64_t b) {
    out.Line(Row()
                 .Column(name, kEchoWidth)
                 .Column(Count(n), kMessagesWidth)
                 .Column(Count(b), kMessagesWidth)
                 .Last(Count(n - b, true))
                 .text());
  };
  for (const TrafficRow& row : report.echo_traffic) {
    line(row.name, row.now, row.before);
    now += row.now;
    before += row.before;
  }
  WriteRule(out);
  line("Totals:", now, before);
}

void WriteNodeTraffic(ReportFile& out, const TrendsReport& report) {
  SectionTitle(out, "Node Traffic: the window against the one before",
               {Row()
                    .Column("", kNodeWidth)
                    .Column("Connections", 3 * kConnectionsWidth + 1)
                    .Last("Bytes In and Out")
                    .text(),
                Row()
                    .Column("Node", kNodeWidth)
                    .Column("Window", kConnectionsWidth)
                    .Column("Before", kConnectionsWidth)
                    .Column("Change", kConnectionsWidth + 1)
                    .Column("Window", kBytesWidth)
                    .Column("Before", kBytesWidth)
                    .Last("Change")
                    .text()});
  if (report.node_traffic.empty()) return out.Line(" No node traffic in either window.");
  NodeTrafficRow totals{"Totals:"};
  auto line = [&](const NodeTrafficRow& r) {
    out.Line(
        Row()
            .Column(r.node, kNodeWidth)
            .Column(Count(r.connections_now), kConnectionsWidth)
            .Column(Count(r.connections_before), kConnectionsWidth)
            .Column(Count(r.connections_now - r.connections_before, true), kConnectionsWidth + 1)
            .Column(Count(r.bytes_now), kBytesWidth)
            .Column(Count(r.bytes_before), kBytesWidth)
            .Last(Count(r.bytes_now - r.bytes_before, true))
            .text());
  };
  for (const NodeTrafficRow& row : report.node_traffic) {
    line(row);
    totals.connections_now += row.connections_now;
    totals.connections_before += row.connections_before;
    totals.bytes_now += row.bytes_now;
    totals.bytes_before += row.bytes_before;
  }
  WriteRule(out);
  line(totals);
}

}  // namespace

void WriteTrendsReport(ReportFile& out, const TrendsReport& report, const PageTexts& page) {
  const DayRange& window = report.spans.window;
  WriteHeading(out, "QVX Trends Report", page, window.first.Text() + " to " + window.last.Text());
  WriteCoverage(out, report);
  WriteSilentLinks(out, report);
  WriteQuietEchoes(out, report);
  WriteNew(out, report);
  WriteEchoTraffic(out, report);
  WriteNodeTraffic(out, report);
  out.Line("");
  out.Line("");
  WriteFooter(out, page);
  out.Close();
}

void WriteTrendsReportFile(const std::string& path, const TrendsReport& report,
                           const PageTexts& page) {
  ReportFile out(ReportFile::kInMemory);
  WriteTrendsReport(out, report, page);
  if (int error = WriteFileAtomically(path, out.text()); error != 0) throw FileError(error, path);
}

}  // namespace hubtally
