/*
 * Draws sessions by hour as an SVG heat map and writes the same counts as an HTML table. Both take
 * their days from DaysShown and their counts from CellSessions, so picture and table agree. The
 * map first finds its busiest cell, because the shade of each cell is a share of that number. Days
 * without recorded hours keep their column in the map but get no row in the table.
 */
#include "publish/heat_map.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <string_view>

#include "publish/html_text.h"

namespace hubtally {
namespace {

// Drawn in a box 400 units wide, as the other charts: a column of hour
// labels, then a cell 12 units wide for each of 30 days, 9 units high for
// each hour.
constexpr int kMapWidth = 400;
// 38 units of labels and 30 days of 12 units end at 398, just inside the width of 400. A change to
// one of these numbers has to keep that sum within kMapWidth.
constexpr int kMapLeft = 38;
constexpr int kMapTop = 30;
constexpr int kCellWidth = 12;
constexpr int kCellHeight = 9;
constexpr int kMapHours = 24;
// 30 + 24 * 9 = 246, the lower edge of the last hour's row; the dates and the axis label are
// placed down from here.
constexpr int kMapBottom = kMapTop + kMapHours * kCellHeight;
constexpr size_t kMapDays = 30;

// Always two digits, so 7 gives "07"; meant for 0 to 99, as higher digits are dropped.
std::string HourDigits(int n) {
  return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

void AppendMapNumber(std::string& out, int n) { out.append(std::to_string(n)); }

void AppendMapText(std::string& out, int x, int y, std::string_view attributes,
                   std::string_view text) {
  out.append("<text x=\"");
  AppendMapNumber(out, x);
  out.append("\" y=\"");
  AppendMapNumber(out, y);
  out.append("\" ");
  out.append(attributes);
  out.append(">");
  AppendHtmlText(out, text);
  out.append("</text>");
}

// The days the map shows: the last 30 it is given.
std::span<const PageHistory::HourDay> DaysShown(const PageHistory& history) {
  // A view into the history's own vector, not a copy: it holds only as long as the history is
  // there and its days are not changed.
  std::span<const PageHistory::HourDay> days(history.hour_days);
  return days.size() > kMapDays ? days.last(kMapDays) : days;
}

int64_t CellSessions(const PageHistory::HourDay& day, size_t hour) {
  return day.answered[hour] + day.polled[hour];
}

// How dark a cell is: faint for none, then from a fifth to full by its
// share of the busiest cell.
std::string CellOpacity(int64_t sessions, int64_t busiest) {
  // The test for zero also keeps the division from a busiest of 0. With 9 as the busiest, 1
  // session gives 0.2 + 0.8 / 9, written "0.29", and 9 sessions give "1.00". Starting at 0.2 keeps
  // a single session apart from an empty cell's 0.06.
  const double opacity = sessions <= 0 || busiest <= 0 ? 0.06
                                                       : 0.2 + 0.8 * static_cast<double>(sessions) /
                                                                   static_cast<double>(busiest);
  char text[16];
  auto [end, error] = std::to_chars(text, text + sizeof text, opacity, std::chars_format::fixed, 2);
  return error == std::errc() ? std::string(text, end) : "1";
}

// "5 sessions: 3 answered, 2 polls made"
std::string CellTitle(const PageHistory::HourDay& day, size_t hour) {
  // For 3 sessions answered and none polled at midnight this gives "2026-12-03 00:00 to 00:59: 3
  // sessions (3 answered, 0 polled)".
  const int64_t total = CellSessions(day, hour);
  return day.day + " " + HourDigits(static_cast<int>(hour)) + ":00 to " +
         HourDigits(static_cast<int>(hour)) + ":59: " + std::to_string(total) +
         (total == 1 ? " session (" : " sessions (") + std::to_string(day.answered[hour]) +
         " answered, " + std::to_string(day.polled[hour]) + " polled)";
}

}  // namespace

// False for a history with no days at all, too.
bool AnyHoursRecorded(const PageHistory& history) {
  return std::any_of(history.hour_days.begin(), history.hour_days.end(),
                     [](const PageHistory::HourDay& d) { return d.recorded; });
}

void AppendHeatMap(std::string& out, const PageHistory& history) {
  const std::span<const PageHistory::HourDay> days = DaysShown(history);
  // Taken over the days shown only, so a busy day that has dropped out of the 30 no longer makes
  // the others look faint.
  int64_t busiest = 0;
  for (const PageHistory::HourDay& d : days) {
    for (size_t h = 0; h < kMapHours; ++h) busiest = std::max(busiest, CellSessions(d, h));
  }
  out.append("<svg class=\"chart\" viewBox=\"0 0 ");
  AppendMapNumber(out, kMapWidth);
  out.append(" ");
  // The 44 units below the cells hold the dates, 16 down, and the axis label, 36 down; the height
  // comes to 290.
  AppendMapNumber(out, kMapBottom + 44);
  out.append(
      "\" role=\"img\" aria-labelledby=\"hours-title hours-desc\" "
      "xmlns=\"http://www.w3.org/2000/svg\"><title id=\"hours-title\">Sessions by hour"
      "</title><desc id=\"hours-desc\">Sessions answered and polls made in each hour of the "
      "day (down, 00 at the top) on each of the last days (across, the latest at the right); "
      "the darker a cell, the more sessions, against the busiest hour of ");
  AppendMapNumber(out, static_cast<int>(busiest));
  out.append(
      " sessions. A day without a column has no hours recorded. The table beside it holds the "
      "numbers.</desc>");
  AppendMapText(out, kMapWidth / 2, 18, "class=\"chart-title\" text-anchor=\"middle\"",
                "Sessions by hour");
  for (int h = 0; h < kMapHours; h += 3) {
    // The y of a text is its baseline: one unit above the lower edge of the hour's row, 38 for
    // 00:00.
    AppendMapText(out, kMapLeft - 4, kMapTop + h * kCellHeight + kCellHeight - 1,
                  "class=\"tick\" text-anchor=\"end\"", HourDigits(h) + ":00");
  }
  for (size_t k = 0; k < days.size(); ++k) {
    const PageHistory::HourDay& day = days[k];
    // The column follows the day's place in the span, not its date, so an unrecorded day still
    // takes up its 12 units.
    const int x = kMapLeft + static_cast<int>(k) * kCellWidth;
    // Every seventh day, counted back from the last, gets its date below,
    // ending at its column's right edge.
    if ((days.size() - 1 - k) % 7 == 0) {
      // "12-14" of "2026-12-14"
      const std::string_view label =
          std::string_view(day.day).substr(std::min<size_t>(5, day.day.size()));
      // A day text shorter than five characters gives an empty label; the std::min above keeps
      // substr from throwing on it.
      AppendMapText(out, x + kCellWidth, kMapBottom + 16, "class=\"tick\" text-anchor=\"end\"",
                    label);
    }
    // Skipped only after the date label, so an unrecorded day can still carry its date under the
    // blank column.
    if (!day.recorded) continue;
    for (size_t h = 0; h < kMapHours; ++h) {
      out.append("<rect class=\"s0\" x=\"");
      AppendMapNumber(out, x);
      out.append("\" y=\"");
      AppendMapNumber(out, kMapTop + static_cast<int>(h) * kCellHeight);
      out.append("\" width=\"");
      // One unit less than the column, and below one less than the row, leaves a thin gap between
      // cells.
      AppendMapNumber(out, kCellWidth - 1);
      out.append("\" height=\"");
      AppendMapNumber(out, kCellHeight - 1);
      out.append("\" fill-opacity=\"");
      out.append(CellOpacity(CellSessions(day, h), busiest));
      out.append("\" data-day=\"");
      AppendHtmlText(out, day.day);
      out.append("\" data-hour=\"");
      AppendMapNumber(out, static_cast<int>(h));
      out.append("\" data-sessions=\"");
      out.append(std::to_string(CellSessions(day, h)));
      out.append("\"><title>");
      AppendHtmlText(out, CellTitle(day, h));
      out.append("</title></rect>");
    }
  }
  // Centred on the cells' area, not on the whole image: (38 + 400) / 2 = 219.
  AppendMapText(out, (kMapLeft + kMapWidth) / 2, kMapBottom + 36,
                "class=\"axis-label\" text-anchor=\"middle\"", "Day");
  out.append("</svg>\n");
}

// Writes one row for each recorded day shown, oldest first if the history is in that order, with
// 24 cells under the 24 hour headings. The region takes its name from the caption's id, so the two
// ids have to stay the same.
void AppendHoursTable(std::string& out, const PageHistory& history) {
  out.append(
      "<div class=\"scroll\" role=\"region\" tabindex=\"0\" "
      "aria-labelledby=\"hours-table-caption\">"
      "<table id=\"hours-table\"><caption id=\"hours-table-caption\">Sessions by hour: sessions "
      "answered and polls made together</caption>\n<thead><tr><th scope=\"col\">Day</th>");
  for (int h = 0; h < kMapHours; ++h) {
    out.append("<th scope=\"col\" class=\"n\">");
    out.append(HourDigits(h));
    out.append("</th>");
  }
  out.append("</tr></thead>\n<tbody>\n");
  for (const PageHistory::HourDay& day : DaysShown(history)) {
    // Left out instead of filled with zeros, which would read as a day without sessions.
    if (!day.recorded) continue;
    out.append("<tr><th scope=\"row\">");
    AppendHtmlText(out, day.day);
    out.append("</th>");
    for (size_t h = 0; h < kMapHours; ++h) {
      out.append("<td class=\"n\">");
      out.append(std::to_string(CellSessions(day, h)));
      out.append("</td>");
    }
    out.append("</tr>\n");
  }
  out.append("</tbody>\n</table></div>\n");
}

}  // namespace hubtally
