// What the day history answers about a stretch of days: sums per echo and
// per node, totals per day, and the names that went silent or appeared. The
// trends report is made of these, and a page can be fed from them too.
// Ranges are whole days, first and last included; a day without a record is
// simply absent from every answer. Sums stop at the ends of the 64-bit range
// (base/saturating.h): only a history written by hand reaches them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/calendar_day.h"
#include "store/history_store.h"

namespace hubtally {

struct DayRange {
  CalendarDay first;
  CalendarDay last;
};

// One echo's counts over a range; its network is the one of its last day.
struct EchoSum {
  std::string echo;
  std::string network;
  int64_t imported = 0;
  int64_t exported = 0;
  int64_t dupes = 0;
};

struct NodeSum {
  std::string node;
  int64_t connections = 0;
  int64_t messages_in = 0;
  int64_t messages_out = 0;
  int64_t bytes_in = 0;
  int64_t bytes_out = 0;
};

// One recorded day's totals: echomail over every echo, connections over
// every node (zero where the mode was not recorded that day).
struct DayTotals {
  CalendarDay day;
  int64_t imported = 0;
  int64_t exported = 0;
  int64_t dupes = 0;
  int64_t connections = 0;
};

// A node or echo that had traffic in the look-back and none in the window.
struct GoneQuiet {
  std::string name;
  std::string network;   // an echo's network on its last day; empty for a node
  CalendarDay last_day;  // the last day it had traffic
  int64_t before = 0;    // its connections, or messages, in the look-back
};

// A name whose first day in the whole history lies in the window.
struct FirstSeen {
  std::string name;
  CalendarDay first_day;
};

// Sums per echo and per node over the range, in ascending byte order of the names.
std::vector<EchoSum> SumEchoes(HistoryStore& store, DayRange range);
std::vector<NodeSum> SumNodes(HistoryStore& store, DayRange range);

// The sums over two ranges, `earlier` wholly before `later`, as one range's:
// counts added, an echo's network the later range's where the echo is in it.
std::vector<EchoSum> AddEchoSums(const std::vector<EchoSum>& earlier,
                                 const std::vector<EchoSum>& later);
std::vector<NodeSum> AddNodeSums(const std::vector<NodeSum>& earlier,
                                 const std::vector<NodeSum>& later);

// One entry per day of the range that holds any record, in day order.
std::vector<DayTotals> TotalsPerDay(HistoryStore& store, DayRange range);

// Days of the range for which `mode` is recorded.
int32_t DaysRecorded(HistoryStore& store, HistoryMode mode, DayRange range);

// Whether any day before `day` holds a record.
bool AnyDayRecordedBefore(HistoryStore& store, CalendarDay day);

// Nodes with connections in `look_back` and none in `window` (silent links);
// echoes with messages imported or exported in `look_back` and none in
// `window` (quiet echoes). In ascending byte order of the names.
std::vector<GoneQuiet> SilentLinks(HistoryStore& store, DayRange look_back, DayRange window);
std::vector<GoneQuiet> QuietEchoes(HistoryStore& store, DayRange look_back, DayRange window);

// The same in two steps, the look-back's and the window's, which may be
// read at different times: the nodes with connections and the echoes with
// messages in `look_back`, each as it is listed once it has gone quiet (in
// ascending byte order of the names); then those of them with no traffic in
// `window`.
std::vector<GoneQuiet> LinksHeardIn(HistoryStore& store, DayRange look_back);
std::vector<GoneQuiet> EchoesHeardIn(HistoryStore& store, DayRange look_back);
std::vector<GoneQuiet> LinksSilentIn(HistoryStore& store, const std::vector<GoneQuiet>& heard,
                                     DayRange window);
std::vector<GoneQuiet> EchoesQuietIn(HistoryStore& store, const std::vector<GoneQuiet>& heard,
                                     DayRange window);

// Nodes, mailers and announced networks first recorded within `window`, in
// order of their first day, then of the names.
std::vector<FirstSeen> NewNodes(HistoryStore& store, DayRange window);
std::vector<FirstSeen> NewMailers(HistoryStore& store, DayRange window);
std::vector<FirstSeen> NewNetworks(HistoryStore& store, DayRange window);

}  // namespace hubtally
