// The four node collectors. Each counts its host log's lines into the node
// store under one reading scheme: some lines start a group and set the
// current address; every line is then tested for each of the collector's
// other line kinds, in order; fields are cut with NodeLogField.
//
// The counters take the log a line at a time, each line the one the log's
// reader served last, so that one reading of a log can feed several modes;
// the Count... functions read a whole log, already open, from its first
// line to its last.
#pragma once

#include <array>
#include <string>

#include "base/activity_log.h"
#include "base/line_classifier.h"
#include "base/line_reader.h"
#include "base/marker_scan.h"
#include "base/report_date.h"
#include "collect/held_counts.h"
#include "collect/node_counts.h"
#include "collect/sectioned_counts.h"
#include "store/node_store.h"

namespace hubtally {

// The node report's date: 6 characters of the utility log's first "+" line.
inline constexpr size_t kNodeDateWidth = 6;

// The utility log: messages imported from the node whose packet is being
// tossed, and exported to the node an export line names.
class UtilityLogNodeCounter {
 public:
  explicit UtilityLogNodeCounter(NodeCounts& counts) : counts_(counts) {}

  void Line(const LineReader& log, std::string_view line);
  // The node report's date, from the first "+" line counted.
  const std::string& date() const { return date_.date(); }

 private:
  NodeCounts& counts_;
  std::string current_;  // the origin of the packet being tossed
  MarkerScan importing_{"Importing "}, packet_lower_{".pkt "}, packet_upper_{".PKT "};
  MarkerScan import_{"Import "}, import_from_{"Import from"}, export_{"Export "};
  PlusLineDate date_{kNodeDateWidth};
  bool dating_ = true;
};

// How the utility log announces a node's new record.
std::string_view UtilityLogNewNodeText(NodeCount what);

// The server logs: the sessions of the fifteen server instances. In each
// log, pass 1 counts as it reads; the counts of passes 2 to 15 are held and
// follow, each pass in a section of its own (" Reading the MIS.LOG file for
// node# n"), when the log is finished.
class ServerLogCounter {
 public:
  explicit ServerLogCounter(SectionedNodeCounts& out) : out_(out) {}

  // Before a log's first line (the first log's too): the counting starts
  // afresh, pass 1's section first.
  void StartLog(std::string_view name);
  void Line(const LineReader& log, std::string_view line);
  // After the log's last line: the held passes, in pass order.
  void Finish();

  static constexpr int32_t kInstances = 15;

  // The markers a line is looked through for, by their bit in what the
  // search finds: the instance key, then the line kinds.
  enum Marker : uint32_t {
    kKey = 1,
    kAuthenticating = 2,
    kUnsecured = 4,
    kReceiving = 8,
    kSending = 16
  };

 private:
  static constexpr size_t kPassSlots = kInstances + 1;  // indexed by the pass number, 1 to 15

  void Count(int pass, NodeCount what, std::string_view address, int32_t amount);

  SectionedNodeCounts& out_;
  LineClassifier<5> markers_{
      {" BINKP ", "Authenticating ", "Unsecured session", "Receiving: ", "Sending: "}};
  uint32_t in_group_ = 0;                        // bit n: pass n is inside a group
  std::array<std::string, kPassSlots> current_;  // each pass's current address
  std::array<HeldCounts, kPassSlots> later_;     // the counts of passes 2 to 15
};

// How the server log announces a node's new record.
std::string_view ServerLogNewNodeText(NodeCount what);

// The poll log: the host's own polls and their transfer sizes.
class PollLogCounter {
 public:
  explicit PollLogCounter(NodeCounts& counts) : counts_(counts) {}

  void Line(const LineReader& log, std::string_view line);

 private:
  NodeCounts& counts_;
  std::string current_;  // the node being polled
  // The line kinds, by their bit in what `kinds_` finds.
  enum Kind : uint32_t { kPoll = 1, kReceiving = 2, kSending = 4 };
  LineClassifier<3> kinds_{{" Polling BINKP node ", "Receiving: ", "Sending: "}};
};

// Whole logs, already open, from the first line to the last. Each returns
// when the log is read; the server log is closed then.
std::string CountUtilityLogNodes(LineReader& utility_log, NodeStore& store);
void CountServerLog(LineReader& server_log, NodeStore& store, ActivityLog& log);
void CountPollLog(LineReader& poll_log, NodeStore& store);

// How the poll log announces a node's new record.
std::string_view PollLogNewNodeText(NodeCount what);

// The QWK poll log: messages exchanged with QWK networks.
void CountQwkLog(LineReader& qwk_log, NodeStore& store);

}  // namespace hubtally
