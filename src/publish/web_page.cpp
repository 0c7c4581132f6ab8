/*
 * Builds the statistics page as one string, appended from top to bottom. WebPage first works out
 * which sections have something to show, and the same Section values then feed the navigation and
 * the bodies, so that links and targets agree. The helpers append one piece each and some leave an
 * element open for their caller to close. Names and the reports' dates pass through
 * AppendHtmlText, while ids and headings are fixed texts that go in as they stand. A report's
 * pointer may be null and is followed only behind the flag that was set from it.
 */
#include "publish/web_page.h"

#include <string_view>

#include "base/program_identity.h"
#include "publish/heat_map.h"
#include "publish/html_text.h"
#include "publish/page_charts.h"
#include "publish/page_head.h"
#include "publish/report_tables.h"

namespace hubtally {
namespace {

// A section of the page, in the order they appear.
struct Section {
  // Used as the link's fragment, the section's id and the stem of its heading's id, without
  // escaping, so it must be plain attribute text.
  std::string_view id;
  std::string_view heading;
  // Read by the navigation and by WebPage; AppendSectionStart does not look at it.
  bool shown;
};

// The date the page's heading gives: that of the first report of the run.
std::string_view PageDate(const WebPageInput& in) {
  // A report without a date is passed over, so the next one can supply it. With echoes of Dec 11
  // and nodes of Dec 12 the result is Dec 11. The view points into the report, which must outlive
  // it.
  for (const std::string* date :
       {in.echo ? &in.echo->date : nullptr, in.nodes ? &in.nodes->date : nullptr,
        in.mailers ? &in.mailers->date : nullptr, in.addresses ? &in.addresses->date : nullptr}) {
    if (date != nullptr && !date->empty()) return *date;
  }
  return {};
}

void AppendHead(std::string& out, const WebPageInput& in) {
  AppendPageHead(out, in.page.board_name, "mail statistics");
}

void AppendHeader(std::string& out, const WebPageInput& in,
                  std::initializer_list<Section> sections) {
  out.append("<header>\n<h1>");
  AppendHtmlText(out, in.page.board_name.empty() ? "Mail statistics" : in.page.board_name);
  out.append("</h1>\n<p class=\"meta\">Mail statistics");
  // Without a date the line reads "Mail statistics, from" and the program's name, with no dangling
  // "of".
  if (std::string_view date = PageDate(in); !date.empty()) {
    out.append(" of ");
    AppendHtmlText(out, date);
  }
  out.append(", from ");
  out.append(kProductName);
  out.append(" ");
  AppendHtmlText(out, in.page.program.version);
  out.append("</p>\n<nav aria-label=\"Sections\"><ul>");
  for (const Section& s : sections) {
    // A link to a section that is left out would lead nowhere.
    if (!s.shown) continue;
    out.append("<li><a href=\"#");
    out.append(s.id);
    out.append("\">");
    out.append(s.heading);
    out.append("</a></li>");
  }
  out.append("</ul></nav>\n</header>\n");
}

// Leaves the section open; the caller appends the closing tag. The heading's id is the section's
// id plus "-heading", and aria-labelledby must name exactly that.
void AppendSectionStart(std::string& out, const Section& s, std::string_view css_class = {}) {
  out.append("<section id=\"");
  out.append(s.id);
  out.append("\"");
  if (!css_class.empty()) {
    out.append(" class=\"");
    out.append(css_class);
    out.append("\"");
  }
  out.append(" aria-labelledby=\"");
  out.append(s.id);
  out.append("-heading\">\n<h2 id=\"");
  out.append(s.id);
  out.append("-heading\">");
  out.append(s.heading);
  out.append("</h2>\n");
}

// Only the date is escaped. The addition goes in as it stands, so it has to be fixed text such as
// SortsText gives.
void AppendDateLine(std::string& out, std::string_view date, std::string_view more = {}) {
  out.append("<p class=\"meta\">");
  AppendHtmlText(out, date.empty() ? "No date in the logs" : date);
  out.append(more);
  out.append("</p>\n");
}

// A name from the logs, as a link to `link` unless that is empty.
void AppendNameLinked(std::string& out, std::string_view name, const std::string& link) {
  if (link.empty()) return AppendHtmlText(out, name);
  out.append("<a href=\"");
  // The link stands between double quotes, so it is escaped like the name.
  AppendHtmlText(out, link);
  out.append("\">");
  AppendHtmlText(out, name);
  out.append("</a>");
}

// One list of the problems: each name with the last day it had anything,
// and a link to its page where it has one.
void AppendQuietList(std::string& out, std::string_view heading, std::string_view last_what,
                     const std::vector<PageHistory::Quiet>& items, const PageLinks* links,
                     std::string (*link)(const PageLinks*, std::string_view)) {
  // An empty list leaves out its heading too; AppendProblems has the sentence for when both lists
  // are empty.
  if (items.empty()) return;
  out.append("<h3>");
  out.append(heading);
  out.append("</h3>\n<ul>\n");
  for (const PageHistory::Quiet& q : items) {
    out.append("<li><strong>");
    // The function passed in decides between node and echo pages, so one routine serves both
    // lists. An empty result leaves the name as plain text.
    AppendNameLinked(out, q.name, link(links, q.name));
    out.append("</strong>, ");
    out.append(last_what);
    out.append(" ");
    AppendHtmlText(out, q.last_day.empty() ? "never" : q.last_day);
    out.append("</li>\n");
  }
  out.append("</ul>\n");
}

// The expected links that did not connect, each with the last day it did
// when the history knows one.
void AppendMissingLinks(std::string& out, const NeedsALook& look, const PageLinks* links) {
  // The order of these tests matters: when connections are unknown the missing list may be empty
  // as well, and that must not read as every link having connected.
  if (!look.links_expected) return;
  if (!look.connections_known) {
    out.append("<p>No node tally of the day to check the expected links against.</p>\n");
    return;
  }
  if (look.missing_links.empty()) {
    out.append("<p>Every expected link connected.</p>\n");
    return;
  }
  out.append("<h3>Expected links not connected</h3>\n<ul>\n");
  for (const MissingLink& link : look.missing_links) {
    out.append("<li><strong>");
    AppendNameLinked(out, link.node, NodePageLink(links, link.node));
    out.append("</strong>, ");
    if (link.last_day) {
      out.append("last connected ");
      out.append(link.last_day->Text());
    } else {
      // "Never seen" is a claim only a kept history can support; without one the line speaks of
      // the day alone.
      out.append(look.history_kept ? "never seen" : "no connection");
    }
    out.append("</li>\n");
  }
  out.append("</ul>\n");
}

void AppendQuietHours(std::string& out, const NeedsALook& look) {
  if (!look.hours_known || look.quiet_hours.empty()) return;
  out.append("<h3>Quiet hours</h3>\n<ul>\n");
  for (const QuietHourRun& run : look.quiet_hours) {
    out.append("<li><strong>");
    // A run of hours 2 to 5, busy on 20 of 25 days, reads "02:00 to 05:59", then "at least 20 of
    // 25 days before".
    out.append(HourRunText(run));
    out.append("</strong>, no session; sessions there on at least ");
    out.append(std::to_string(run.busy_days));
    out.append(" of ");
    out.append(std::to_string(run.days));
    out.append(" days before</li>\n");
  }
  out.append("</ul>\n");
}

void AppendProblems(std::string& out, const Section& s, const PageHistory* history,
                    const NeedsALook* look, const PageLinks* links) {
  AppendSectionStart(out, s, "alerts");
  // Either pointer may be null, as the section is shown for a history or for a finding alone. The
  // order is expected links, the history's lists, quiet hours.
  if (look != nullptr) AppendMissingLinks(out, *look, links);
  if (history != nullptr) {
    if (history->silent_links.empty() && history->quiet_echoes.empty()) {
      out.append("<p>No silent links and no quiet echoes.</p>\n");
    }
    AppendQuietList(out, "Silent links", "last connected", history->silent_links, links,
                    NodePageLink);
    AppendQuietList(out, "Quiet echoes", "last mail", history->quiet_echoes, links, EchoPageLink);
  }
  if (look != nullptr) AppendQuietHours(out, *look);
  out.append("</section>\n");
}

// Charts and tables stand in pairs: side by side on a wide screen, one
// above the other on a narrow one.
void AppendPairStart(std::string& out) { out.append("<div class=\"pair\">\n"); }
void AppendPairEnd(std::string& out) { out.append("</div>\n"); }

void AppendDayCharts(std::string& out, const PageHistory& history) {
  AppendPairStart(out);
  // The braced list keeps both charts alive until the loop ends.
  for (const DayChart& chart : {EchomailDaysChart(history), ConnectionDaysChart(history)}) {
    out.append("<div class=\"chart-box\">");
    AppendDayChart(out, chart);
    out.append("</div>\n");
  }
  AppendPairEnd(out);
}

void AppendBarChartBox(std::string& out, const BarChart& chart) {
  // A chart without groups would still draw an empty axis, so the box is dropped and the table
  // stands alone in its pair.
  if (chart.groups.empty()) return;
  out.append("<div class=\"chart-box\">");
  AppendBarChart(out, chart);
  out.append("</div>\n");
}

// The text follows the date directly, hence the leading comma. Incoming and name together give ",
// sorted by incoming messages, then by echo name"; with no sort applied it is empty.
std::string SortsText(const EchoSorts& sorts) {
  std::string text;
  auto add = [&text](bool applied, std::string_view what) {
    if (!applied) return;
    text.append(text.empty() ? ", sorted by " : ", then by ");
    text.append(what);
  };
  add(sorts.by_incoming, "incoming messages");
  add(sorts.by_network, "network");
  add(sorts.by_dupes, "dupe messages");
  add(sorts.by_outgoing, "outgoing messages");
  add(sorts.by_name, "echo name");
  return text;
}

}  // namespace

std::string WebPage(const WebPageInput& in) {
  // An object with nothing to say counts the same as a null pointer.
  const bool look = in.needs_a_look != nullptr && in.needs_a_look->shown();
  // A history alone is enough, even an empty one, since the section then states that nothing is
  // silent or quiet.
  const Section problems{"problems", "Needs a look", in.history != nullptr || look};
  // Unlike the problems, the charts need at least one day.
  const Section days{"days", "Last 30 days", in.history != nullptr && !in.history->days.empty()};
  const Section hours{"hours", "Sessions by hour",
                      in.history != nullptr && AnyHoursRecorded(*in.history)};
  const Section echo{"echomail", "Echomail", in.echo != nullptr};
  const Section nodes{"nodes", "Nodes", in.nodes != nullptr};
  const Section mailers{"mailers", "Mailers", in.mailers != nullptr};
  const Section networks{"networks", "Other networks", in.addresses != nullptr};

  std::string out;
  AppendHead(out, in);
  out.append("<body>\n");
  // This order must match the order of the bodies below, or the navigation would list the sections
  // differently from the page.
  AppendHeader(out, in, {problems, days, hours, echo, nodes, mailers, networks});
  out.append("<main>\n");
  if (problems.shown) {
    // When only the history opened the section, the object with nothing to say is withheld.
    AppendProblems(out, problems, in.history, look ? in.needs_a_look : nullptr, in.links);
  }
  if (days.shown) {
    AppendSectionStart(out, days);
    AppendDayCharts(out, *in.history);
    out.append("</section>\n");
  }
  if (hours.shown) {
    AppendSectionStart(out, hours);
    AppendPairStart(out);
    out.append("<div class=\"chart-box\">");
    AppendHeatMap(out, *in.history);
    out.append("</div>\n");
    AppendHoursTable(out, *in.history);
    AppendPairEnd(out);
    out.append("</section>\n");
  }
  if (echo.shown) {
    AppendSectionStart(out, echo);
    AppendDateLine(out, in.echo->date, SortsText(in.echo->sorts));
    AppendPairStart(out);
    AppendBarChartBox(out, BusiestEchoesChart(*in.echo));
    AppendEchoTable(out, *in.echo, in.links);
    AppendPairEnd(out);
    out.append("</section>\n");
  }
  if (nodes.shown) {
    AppendSectionStart(out, nodes);
    AppendDateLine(out, in.nodes->date);
    AppendPairStart(out);
    AppendBarChartBox(out, NodeTrafficChart(*in.nodes));
    AppendNodeTable(out, *in.nodes, in.links);
    AppendPairEnd(out);
    out.append("</section>\n");
  }
  if (mailers.shown) {
    AppendSectionStart(out, mailers);
    AppendDateLine(out, in.mailers->date);
    AppendMailerTable(out, *in.mailers);
    out.append("</section>\n");
  }
  if (networks.shown) {
    AppendSectionStart(out, networks);
    AppendDateLine(out, in.addresses->date);
    AppendAddressTable(out, *in.addresses);
    out.append("</section>\n");
  }
  // Sections made from the history do not count here: a run can show old days and still have made
  // no report.
  if (!echo.shown && !nodes.shown && !mailers.shown && !networks.shown) {
    out.append("<p>This run made no report.</p>\n");
  }
  // The footer and its paragraph stay open for AppendPageEnd to finish.
  out.append("</main>\n<footer><p>");
  AppendPageEnd(out, in.page.program);
  return out;
}

}  // namespace hubtally
