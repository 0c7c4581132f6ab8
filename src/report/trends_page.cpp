// The text of the trends report: its sections, in 78 columns, between the
// heading and footer every report shares.
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/atomic_file.h"
#include "base/run_error.h"
#include "base/saturating.h"
#include "report/fitted_table.h"
#include "report/trends_report.h"

namespace hubtally {
namespace {

// The usual column widths, spaces after the text included: each column
// grows where its texts need more, and the table gives up room when a line
// would pass the page (fitted_table.h).
constexpr size_t kEchoWidth = 51;
constexpr size_t kNodeWidth = 16;
constexpr size_t kLastDayWidth = 16;
// "Network", the longest kind, takes 7 of these 9 columns. Together with the 52 of the name they
// leave 17 of the page's 78 for the first day.
constexpr size_t kKindWidth = 9;
constexpr size_t kNewNameWidth = 52;
constexpr size_t kMessagesWidth = 9;
constexpr size_t kConnectionsWidth = 7;
constexpr size_t kBytesWidth = 13;

using Kind = FittedTable::Kind;

// A row of columns, each text padded to its width (the last one unpadded).
class Row {
 public:
  // A text longer than the width is written whole and shifts the rest of the line, with no space
  // kept after it.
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

// A section's title; its table follows (FittedTable::Write: the column
// headings, the rule under them, the rows).
void SectionTitle(ReportFile& out, std::string_view title) {
  out.Line("");
  out.Line("");
  out.Line(Centre(title));
  out.Line("");
}

void WriteCoverage(ReportFile& out, const TrendsReport& report) {
  out.Line("");
  // The widths below match this heading: one leading space and 21 put First at column 22, and 13
  // more put Last at 35.
  out.Line("                      First        Last         Days    Echomail  Nodes");
  WriteRule(out);
  auto line = [&](std::string_view what, const SpanCoverage& c) {
    // Both ends count: the 1st and the 7th are 6 days apart but make a stretch of 7, and a single
    // day gives 1.
    int32_t days = c.range.last.DaysSince(c.range.first) + 1;
    out.Line(Row()
                 .Column(what, 21)
                 .Column(c.range.first.Text(), 13)
                 .Column(c.range.last.Text(), 13)
                 .Column(GroupedNumber(days), 8)
                 .Column(GroupedNumber(c.echo_days), 10)
                 .Last(GroupedNumber(c.node_days))
                 .text());
  };
  line("This window", report.window);
  line("Window before", report.before);
  line("Look-back", report.look_back);
  out.Line("");
  out.Line(" Echomail and Nodes: the days of each stretch whose tallies are recorded.");
}

// Nothing can have gone quiet in a window without a recorded day.
void WriteGoneQuiet(ReportFile& out, FittedTable& table, const std::vector<GoneQuiet>& list,
                    int32_t window_days, std::string_view none, std::string_view unrecorded) {
  // With no recorded day the entries of the list are held back and the unrecorded text stands in
  // their place; an empty list in a recorded window gives the none text. The table is written in
  // either case, ahead of that closing line.
  if (window_days != 0) {
    for (const GoneQuiet& q : list) table.Row({q.name, q.last_day.Text(), q.before});
  }
  table.Write(out);
  if (window_days == 0) return out.Line(unrecorded);
  if (list.empty()) out.Line(none);
}

// Links and quiet hours are independent halves, each written only if its own flag is set. When
// look.shown() is false not even the title appears.
void WriteNeedsALook(ReportFile& out, const TrendsReport& report) {
  const NeedsALook& look = report.needs_a_look;
  if (!look.shown()) return;
  const std::string day = report.spans.window.last.Text();
  SectionTitle(out, "Needs a Look: expected links and quiet hours of " + day);
  if (look.links_expected) {
    FittedTable links(
        {{"Expected Link", Kind::kName, kNodeWidth}, {"Last Connected", Kind::kText}});
    for (const MissingLink& link : look.missing_links) {
      links.Row({link.node, link.last_day ? link.last_day->Text() : std::string("never seen")});
    }
    links.Write(out);
    // Tested ahead of the empty list, which without a tally would wrongly read as every link
    // having connected.
    if (!look.connections_known) {
      out.Line(" No node tally of " + day + " to check the expected links against.");
    } else if (look.missing_links.empty()) {
      out.Line(" Every expected link connected.");
    }
  }
  if (look.hours_known) {
    // The empty line only parts the two tables, so it is left out when no links table stands
    // above.
    if (look.links_expected) out.Line("");
    FittedTable hours({{"Quiet Hours", Kind::kText, kLastDayWidth},
                       {"Days With Sessions There Before", Kind::kText}});
    for (const QuietHourRun& run : look.quiet_hours) {
      hours.Row({HourRunText(run),
                 "at least " + GroupedNumber(run.busy_days) + " of " + GroupedNumber(run.days)});
    }
    hours.Write(out);
    if (look.quiet_hours.empty()) out.Line(" No quiet hours.");
  }
}

// Judged by the days with node tallies, while the echoes below go by the days with echomail
// tallies: a window can have one kind recorded and not the other.
void WriteSilentLinks(ReportFile& out, const TrendsReport& report) {
  SectionTitle(out, "Silent Links: connected in the 28 days before the window, not in it");
  FittedTable table({{"Node", Kind::kName, kNodeWidth},
                     {"Last Connected", Kind::kText, kLastDayWidth},
                     {"Connections", Kind::kCount}});
  WriteGoneQuiet(out, table, report.silent_links, report.window.node_days,
                 " No link has gone silent.", " No node tallies are recorded in the window.");
}

void WriteQuietEchoes(ReportFile& out, const TrendsReport& report) {
  SectionTitle(out, "Quiet Echoes: traffic in the 28 days before the window, none in it");
  FittedTable table({{"Echo Name", Kind::kName, kEchoWidth},
                     {"Last Traffic", Kind::kText, kLastDayWidth},
                     {"Messages", Kind::kCount}});
  WriteGoneQuiet(out, table, report.quiet_echoes, report.window.echo_days,
                 " No echo has gone quiet.", " No echomail tallies are recorded in the window.");
}

void WriteNew(ReportFile& out, const TrendsReport& report) {
  SectionTitle(out, "New in the Window: never recorded before it");
  FittedTable table({{"Kind", Kind::kText, kKindWidth},
                     {"Name", Kind::kName, kNewNameWidth},
                     {"First Day", Kind::kText}});
  // With no earlier day to compare with, any name would count as new, so the rows are left out and
  // the closing line says why.
  if (report.any_day_before_window) {
    auto list = [&](std::string_view kind, const std::vector<FirstSeen>& names) {
      for (const FirstSeen& f : names) table.Row({std::string(kind), f.name, f.first_day.Text()});
    };
    list("Node", report.new_nodes);
    list("Mailer", report.new_mailers);
    list("Network", report.new_networks);
  }
  const bool any =
      !report.new_nodes.empty() || !report.new_mailers.empty() || !report.new_networks.empty();
  table.Write(out);
  if (!report.any_day_before_window) {
    out.Line(" No day before the window is recorded: nothing to compare with.");
  } else if (!any) {
    out.Line(" No new node, mailer or network.");
  }
}

void WriteEchoTraffic(ReportFile& out, const TrendsReport& report) {
  SectionTitle(out, "Echo Traffic: messages in and out, the window against the one before");
  FittedTable table({{"Echo Name", Kind::kName, kEchoWidth},
                     {"Window", Kind::kCount, kMessagesWidth},
                     {"Before", Kind::kCount, kMessagesWidth},
                     {"Change", Kind::kChange}});
  // The rule and the Totals row are added only under real rows; without them the closing line says
  // there was no echomail.
  if (!report.echo_traffic.empty()) {
    int64_t now = 0, before = 0;
    for (const TrafficRow& row : report.echo_traffic) {
      table.Row({row.name, row.now, row.before, SaturatingSubtract(row.now, row.before)});
      now = SaturatingAdd(now, row.now);
      before = SaturatingAdd(before, row.before);
    }
    table.Rule();
    // The change is taken from the two sums, not added up from the rows: 120 now and 150 before
    // give -30.
    table.Row({std::string("Totals:"), now, before, SaturatingSubtract(now, before)});
  }
  table.Write(out);
  if (report.echo_traffic.empty()) out.Line(" No echomail in either window.");
}

void WriteNodeTraffic(ReportFile& out, const TrendsReport& report) {
  SectionTitle(out, "Node Traffic: the window against the one before");
  FittedTable table({{"Node", Kind::kName, kNodeWidth},
                     {"Window", Kind::kCount, kConnectionsWidth},
                     {"Before", Kind::kCount, kConnectionsWidth},
                     {"Change", Kind::kChange, kConnectionsWidth + 1},
                     {"Window", Kind::kCount, kBytesWidth},
                     {"Before", Kind::kCount, kBytesWidth},
                     {"Change", Kind::kChange}});
  // Columns count from 0, so 1 to 3 are the connections and 4 to 6 the bytes. Window, Before and
  // Change occur twice, and these headings tell the two groups apart.
  table.GroupHeading(1, "Connections");
  table.GroupHeading(4, "Bytes In and Out");
  if (!report.node_traffic.empty()) {
    // Keeps the sums in the same type as a row, so the lambda below lays out both and works out
    // the changes of the totals from the summed values.
    NodeTrafficRow totals{"Totals:"};
    auto row = [&](const NodeTrafficRow& r) {
      table.Row({r.node, r.connections_now, r.connections_before,
                 SaturatingSubtract(r.connections_now, r.connections_before), r.bytes_now,
                 r.bytes_before, SaturatingSubtract(r.bytes_now, r.bytes_before)});
    };
    for (const NodeTrafficRow& r : report.node_traffic) {
      row(r);
      totals.connections_now = SaturatingAdd(totals.connections_now, r.connections_now);
      totals.connections_before = SaturatingAdd(totals.connections_before, r.connections_before);
      totals.bytes_now = SaturatingAdd(totals.bytes_now, r.bytes_now);
      totals.bytes_before = SaturatingAdd(totals.bytes_before, r.bytes_before);
    }
    table.Rule();
    row(totals);
  }
  table.Write(out);
  if (report.node_traffic.empty()) out.Line(" No node traffic in either window.");
}

}  // namespace

// Each section writer appends to out directly, so the order of the calls is the order on the page.
// Needs a Look is the one section that can be missing entirely; the others write their headings
// even without data.
void WriteTrendsReport(ReportFile& out, const TrendsReport& report, const PageTexts& page) {
  const DayRange& window = report.spans.window;
  WriteHeading(out, "QVX Trends Report", page, window.first.Text() + " to " + window.last.Text());
  WriteCoverage(out, report);
  WriteNeedsALook(out, report);
  WriteSilentLinks(out, report);
  WriteQuietEchoes(out, report);
  WriteNew(out, report);
  WriteEchoTraffic(out, report);
  WriteNodeTraffic(out, report);
  out.Line("");
  out.Line("");
  WriteFooter(out, page);
  // For a file this writes out the buffer; for a report in memory it returns at once and leaves
  // the text for out.text().
  out.Close();
}

// The page is finished in memory before the path is touched, so an exception while building it
// leaves an existing file as it was. A failed write is thrown as a FileError carrying the returned
// error code.
void WriteTrendsReportFile(const std::string& path, const TrendsReport& report,
                           const PageTexts& page) {
  ReportFile out(ReportFile::kInMemory);
  WriteTrendsReport(out, report, page);
  if (int error = WriteFileAtomically(path, out.text()); error != 0) throw FileError(error, path);
}

}  // namespace hubtally
