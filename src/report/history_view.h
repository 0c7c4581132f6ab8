// What `hubtally history show` prints: one node's or one echo's days in the
// day history, in 78 columns, as its page beside the web page shows them:
// its name, the days shown, its first and last day seen and its days with
// traffic, then its rows as a table (oldest first) with their totals. Names
// are bytes a remote system chose: on a terminal each control character
// (bytes 0 to 31 and 127) shows as "?", so that none can move the cursor or
// set the terminal, and a name too long for the line is cut with "...".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/name_history.h"

namespace hubtally {

// A fact of a node or an echo that its page and this view both show.
struct NameFact {
  std::string_view what;  // "First seen"
  std::string text;
};

// Its facts in the order shown: an echo's network first, then the first and
// last day seen, and the days with traffic of the `days_recorded` days.
std::vector<NameFact> NameFacts(const NodeHistory& node, size_t days_recorded);
std::vector<NameFact> NameFacts(const EchoHistory& echo, size_t days_recorded);

// The view of `node` over `range`, of which `days_recorded` days hold the
// node tally.
std::string NodeHistoryView(const NodeHistory& node, DayRange range, size_t days_recorded);
// The same of an echo, with the echomail tally's days.
std::string EchoHistoryView(const EchoHistory& echo, DayRange range, size_t days_recorded);

// `text` as a terminal shows it safely: control characters as "?".
std::string TerminalText(std::string_view text);

}  // namespace hubtally
