/*
 * Keeps the calls as steps, each with the number of counts made after it, while the counts
 * themselves wait in one shared sequence.
 */
#include "collect/held_sections.h"

namespace hubtally {

void HeldSections::StartLog(std::string_view name, NewNodeText new_node_text) {
  steps_.push_back({Step::Kind::kLog, std::string(name), new_node_text});
}

void HeldSections::StartSection(std::string_view heading) {
  // A section takes over the words of the step before it.
  steps_.push_back({Step::Kind::kSection, std::string(heading), steps_.back().new_node_text});
}

void HeldSections::Add(std::string_view node, NodeCount what, int32_t amount) {
  counts_.Add(node, what, amount);
  ++steps_.back().counts;
}

void HeldSections::AddHeld(HeldCounts& held) {
  // Read before MoveTo, which leaves `held` empty.
  steps_.back().counts += held.size();
  held.MoveTo(counts_);
}

std::vector<std::string> HeldSections::LogNames() const {
  std::vector<std::string> names;
  for (const Step& step : steps_) {
    if (step.kind == Step::Kind::kLog) names.push_back(step.text);
  }
  return names;
}

}  // namespace hubtally
