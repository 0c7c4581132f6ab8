/*
 * Cuts an address line into its announced addresses and tallies them for one log, to be added to
 * the store later. A cursor moves through the line, and the seekers and number memos carry answers
 * from one address to the next, which works because the cursor never goes back. The tally finds
 * repeats through an index that exists only until the list is sealed.
 */
#include "collect/address_list.h"

#include <algorithm>
#include <array>

#include "base/number.h"
#include "base/text_field.h"
#include "store/record_codec.h"

namespace hubtally {
namespace {

constexpr std::string_view kCut = "ADR ";

std::string_view AfterCut(std::string_view line) {
  size_t at = line.find(kCut);
  return at == std::string_view::npos ? std::string_view() : line.substr(at + kCut.size());
}

}  // namespace

size_t AddressLine::Seeker::Find(size_t from) {
  from = std::min(from, text_.size());
  // No set byte lies between from_ and found_, so the kept answer holds for every start in that
  // range: in "1:2/3 4:5/6@net" the at sign found from 0 is at 11, and a search from 6 returns 11
  // unscanned.
  if (!known_ || from < from_ || from > found_) {
    size_t at = from;
    while (at < text_.size() && !InSet(text_[at])) ++at;
    found_ = at;
    from_ = from;
    known_ = true;
  }
  return found_;
}

size_t AddressLine::Seeker::PastRun(size_t at) {
  if (at != run_at_) {
    run_at_ = at;
    size_t end = std::min(at, text_.size());
    while (end < text_.size() && InSet(text_[end])) ++end;
    run_end_ = end;
  }
  return run_end_;
}

AddressLine::AddressLine(std::string_view line)
    : s_(AfterCut(line)),
      colon_(s_, ':'),
      slash_(s_, '/'),
      node_end_(s_, '.', '@'),
      at_sign_(s_, '@'),
      space_(s_, ' ') {}

std::string_view AddressLine::Take(Seeker& seeker, size_t& x) {
  size_t from = std::min(x, s_.size());
  size_t end = seeker.Find(from);
  x = end < s_.size() ? seeker.PastRun(end) : s_.size();
  return s_.substr(from, end - from);
}

int32_t AddressLine::Read(NumberAt& memo, size_t from, std::string_view text) {
  // The same start means the same text: the delimiter search from there is the same.
  if (memo.from != from) {
    memo.from = from;
    memo.value = ReadWholeNumber(text);
  }
  return memo.value;
}

bool AddressLine::Next(AnnouncedAddress& out) {
  if (start_ >= s_.size()) return false;
  size_t x = start_;
  out.zone = ReadWholeNumber(Take(colon_, x));
  // Kept before Take moves x, since the memo is keyed by where the text starts.
  size_t net_from = x;
  out.net = Read(net_, net_from, Take(slash_, x));
  size_t node_from = x;
  out.node = Read(node_, node_from, Take(node_end_, x));
  // Searched from the start of the rest, not from x, which may already lie past the at sign.
  size_t at = at_sign_.Find(start_);
  x = at < s_.size() ? at + 1 : start_;
  out.network = Take(space_, x);
  out.first = first_;
  first_ = false;
  // x is past start_ here: past the "@", or past the first byte of a rest
  // without one. So the rest always shrinks.
  start_ = x;
  return true;
}

void AddressList::CountLine(std::string_view line) {
  AddressLine addresses(line);
  AnnouncedAddress a;
  while (addresses.Next(a)) {
    const std::string_view network = a.network.substr(0, kNetworkNameWidth);
    std::array<uint8_t, 12> numbers;
    PutInt32LE(numbers.data() + 0, a.zone);
    PutInt32LE(numbers.data() + 4, a.net);
    PutInt32LE(numbers.data() + 8, a.node);
    // The numbers fill a fixed 12 bytes, so the network that follows cannot be confused with them.
    key_.assign(numbers.begin(), numbers.end());
    key_.append(network);
    if (std::optional<RecordIndex> k = index_.Find(key_)) {
      ++entries_[static_cast<size_t>(*k - 1)].seen;
      continue;
    }
    entries_.push_back({a.zone, a.net, a.node, std::string(network), 1, a.first});
    // Taken after the push, the size is the new entry's place counted from 1, hence the - 1 on
    // lookup.
    index_.Add(key_, static_cast<RecordIndex>(entries_.size()));
  }
}

void AddressList::CountInto(AddressStore& store) const {
  for (const Entry& e : entries_) {
    store.CountAnnouncement(e.zone, e.net, e.node, e.network, e.first_on_line, e.seen);
  }
}

// Counting a line after this would append known addresses again, as the emptied index no longer
// finds them.
void AddressList::Seal() {
  index_ = FirstRecordIndex();
  key_ = std::string();
  entries_.shrink_to_fit();
}

}  // namespace hubtally
