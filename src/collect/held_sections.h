// Counts held back in order with the activity log's section starts between
// them, for a mode whose logs were read before its turn: at its turn they
// reach the store and the activity log as reading the logs then would have
// written them. The counts wait in HeldCounts (memory up to a bound, then a
// temporary file); the sections are a short list beside them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/activity_log.h"
#include "collect/held_counts.h"
#include "collect/sectioned_counts.h"
#include "store/node_store.h"

namespace hubtally {

class HeldSections final : public SectionedNodeCounts {
 public:
  void StartLog(std::string_view name, NewNodeText new_node_text) override;
  void StartSection(std::string_view heading) override;
  void Add(std::string_view node, NodeCount what, int32_t amount) override;
  void AddHeld(HeldCounts& held) override;

  // The logs started, in order.
  std::vector<std::string> LogNames() const;

  // Writes what was held, then holds nothing: before each log's first
  // section open_log(name), which throws to stop the run where reading would
  // have; each section's heading to `log`; each count into `store`, with
  // the words of its log.
  template <class OpenLog>
  void CountInto(NodeStore& store, ActivityLog& log, OpenLog open_log);

 private:
  // A log's start, or a section's: the counts made after it, up to the next.
  struct Step {
    enum class Kind { kCountsOnly, kLog, kSection } kind;
    std::string text;  // the log's name or the section's heading
    NewNodeText new_node_text;
    uint64_t counts = 0;
  };
  // Counts made before any log or section starts (none, as the collectors
  // work) belong to this first step.
  static Step FirstStep() { return {Step::Kind::kCountsOnly, {}, NoNewNodeText}; }

  std::vector<Step> steps_ = {FirstStep()};
  HeldCounts counts_;
};

template <class OpenLog>
void HeldSections::CountInto(NodeStore& store, ActivityLog& log, OpenLog open_log) {
  auto step = steps_.begin();  // the next step to take
  uint64_t left = 0;           // counts left in the step taken last
  NewNodeText new_node_text = NoNewNodeText;
  auto take_step = [&] {
    if (step->kind == Step::Kind::kLog) open_log(step->text);
    if (step->kind == Step::Kind::kSection) log.SectionStart(step->text);
    new_node_text = step->new_node_text;
    left = step->counts;
    ++step;
  };
  // Every count was counted in the step it was added after, so the steps
  // hold exactly the counts replayed.
  counts_.Replay([&](const HeldCount& c) {
    while (left == 0 && step != steps_.end()) take_step();
    --left;
    store.Count(c.address, c.what, new_node_text(c.what), c.amount);
  });
  while (step != steps_.end()) take_step();
  steps_ = {FirstStep()};
}

}  // namespace hubtally
