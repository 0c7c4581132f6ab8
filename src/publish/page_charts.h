// The charts the web page draws from the run's reports and its day history:
// what each shows and how its items are chosen.
#pragma once

#include <cstddef>

#include "publish/page_history.h"
#include "publish/svg_chart.h"
#include "report/echo_report.h"
#include "report/node_report.h"

namespace hubtally {

// How many echoes or nodes a bar chart shows; the tables list them all.
inline constexpr size_t kChartItems = 12;
// How many days the history charts show, the latest last.
inline constexpr size_t kHistoryDays = 30;

// The echoes with the most messages in and out together (the report's order
// among equals), with their inbound, outbound and duplicate counts.
BarChart BusiestEchoesChart(const EchoReport& report);

// The nodes with the most bytes in and out together (the report's order
// among equals), with their bytes in and out.
BarChart NodeTrafficChart(const NodeReport& report);

// The last days of the history: echomail, and connections.
DayChart EchomailDaysChart(const PageHistory& history);
DayChart ConnectionDaysChart(const PageHistory& history);

}  // namespace hubtally
