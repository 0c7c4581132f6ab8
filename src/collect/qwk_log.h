// The QWK poll log, qwkpoll.log: the messages exchanged with QWK networks,
// for the N mode. The QWK network's name stands where a node's address does.
//   "Exchanging Mail for"  the text after "for " (up to a space) becomes the
//                          current network
//   " OK: "                the size after "(" (up to a space) becomes the
//                          current size
//   " Imported"            a QWK import from the current network: the number
//                          after "Imported " messages, of the current size
//   " Exported " without "@" anywhere: a QWK export to the current network,
//                          the number after "Exported " messages; the size
//                          goes back to 0 (a new exchange keeps it)
// Numbers lose their commas.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "collect/held_counts.h"

namespace hubtally {

// The markers the QWK poll log's lines are classified by, by their bit.
enum QwkLogMark : uint32_t {
  kExchanging = 1 << 0,  // "Exchanging Mail for"
  kSizeLine = 1 << 1,    // " OK: "
  kImported = 1 << 2,    // " Imported"
  kExported = 1 << 3,    // " Exported "
  kAtSign = 1 << 4,      // "@"
};
inline constexpr std::array<std::string_view, 5> kQwkLogMarkers = {
    "Exchanging Mail for", " OK: ", " Imported", " Exported ", "@"};

// N's counting, a line at a time.
class QwkLogCounter {
 public:
  explicit QwkLogCounter(HeldNodeCounts& counts) : counts_(counts) {}

  void Line(std::string_view line, uint32_t marks);

 private:
  HeldNodeCounts& counts_;
  std::string current_;  // the QWK network exchanging mail
  int32_t size_ = 0;     // the last size line's size
};

// How the QWK poll log announces a network's new record.
std::string_view QwkLogNewNodeText(NodeCount what);

}  // namespace hubtally
