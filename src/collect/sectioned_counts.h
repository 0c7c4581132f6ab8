// Node counts with the activity log's section starts between them, as the
// collectors of logs read in several passes make them: straight into the
// store and the activity log, or held back in order (held_sections.h).
#pragma once

#include <string_view>

#include "base/activity_log.h"
#include "collect/held_counts.h"
#include "collect/node_counts.h"
#include "store/node_store.h"

namespace hubtally {

// Counts with the activity log's section starts between them, as a collector
// that reads several logs, some in several passes, makes them. Each log
// starts with the words its new records are announced with.
class SectionedNodeCounts : public NodeCounts {
 public:
  virtual void StartLog(std::string_view name, NewNodeText new_node_text) = 0;
  virtual void StartSection(std::string_view heading) = 0;
  // Every count `held` holds, in order, as Add() would take them; `held` is
  // left empty.
  virtual void AddHeld(HeldCounts& held) = 0;
  // The log started last was read to its end: nothing more comes of it.
  virtual void EndLog() {}

 protected:
  ~SectionedNodeCounts() = default;
};

// Sections straight into the activity log, counts straight into the store.
class SectionsIntoStore final : public SectionedNodeCounts {
 public:
  SectionsIntoStore(NodeStore& store, ActivityLog& log) : store_(store), log_(log) {}

  void StartLog(std::string_view, NewNodeText new_node_text) override {
    new_node_text_ = new_node_text;
  }
  void StartSection(std::string_view heading) override { log_.SectionStart(heading); }
  void Add(std::string_view node, NodeCount what, int32_t amount) override {
    store_.Count(node, what, new_node_text_(what), amount);
  }
  void AddHeld(HeldCounts& held) override {
    held.Replay([&](const HeldCount& c) { Add(c.address, c.what, c.amount); });
  }

 private:
  NodeStore& store_;
  ActivityLog& log_;
  NewNodeText new_node_text_ = NoNewNodeText;
};

}  // namespace hubtally
