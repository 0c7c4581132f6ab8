// Where a node collector's counts go: straight into the node store, or held
// back in order for a later moment (held_counts.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "store/node_store.h"

namespace hubtally {

class NodeCounts {
 public:
  // One count of `what` against `node` with its `amount`.
  virtual void Add(std::string_view node, NodeCount what, int32_t amount) = 0;

 protected:
  ~NodeCounts() = default;
};

// The text a log's new node record is announced with, by the kind of count
// that made it: each log words its own.
using NewNodeText = std::string_view (*)(NodeCount what);

// The words of counts made before any log said how it announces new
// records: none.
inline std::string_view NoNewNodeText(NodeCount) { return {}; }

// Counts that go straight into the store, announced in the log's own words.
class CountsIntoStore final : public NodeCounts {
 public:
  CountsIntoStore(NodeStore& store, NewNodeText new_node_text)
      : store_(store), new_node_text_(new_node_text) {}

  void Add(std::string_view node, NodeCount what, int32_t amount) override {
    store_.Count(node, what, new_node_text_(what), amount);
  }

 private:
  NodeStore& store_;
  NewNodeText new_node_text_;
};

}  // namespace hubtally
