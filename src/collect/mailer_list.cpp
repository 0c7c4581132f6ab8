/*
 * Tallies one log's mailers in memory in the order first named, then hands each name with its
 * total to a store.
 */
#include "collect/mailer_list.h"

namespace hubtally {

void MailerList::CountLine(std::string_view line) {
  const size_t at = line.find(kMailerMarker);
  if (at == std::string_view::npos) return;
  const std::string_view mailer = line.substr(at + kMailerMarker.size(), kMailerNameWidth);
  // The index counts places from 1 and entries_ from 0: a name found as 3 is entries_[2].
  if (std::optional<RecordIndex> k = index_.Find(mailer)) {
    ++entries_[static_cast<size_t>(*k - 1)].seen;
    return;
  }
  entries_.push_back({std::string(mailer), 1});
  index_.Add(std::string(mailer), static_cast<RecordIndex>(entries_.size()));
}

void MailerList::CountInto(MailerStore& store) const {
  for (const Entry& entry : entries_) store.CountSighting(entry.mailer, entry.seen);
}

// Call it after the last CountLine: with the index emptied, a name already listed would no longer
// be found and would get a second entry.
void MailerList::Seal() {
  index_ = FirstRecordIndex();
  entries_.shrink_to_fit();
}

}  // namespace hubtally
