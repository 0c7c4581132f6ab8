#include "report/exchange_sort.h"

namespace hubtally {
namespace {

// Counts over places 0..n-1: add at a place, count the places before one, and
// find the place with a given number of counted places before it.
class Fenwick {
 public:
  explicit Fenwick(std::size_t n) : tree_(n + 1, 0) {}

  // Every place counted once.
  void FillOnes() {
    for (std::size_t i = 1; i < tree_.size(); ++i) tree_[i] = static_cast<uint32_t>(i & (~i + 1));
  }
  void Add(std::size_t place, uint32_t delta) {
    for (std::size_t i = place + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
  }
  // Counted places before `place`.
  uint32_t Before(std::size_t place) const {
    uint32_t sum = 0;
    for (std::size_t i = place; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
  }
  // The counted place with `k` counted places before it.
  std::size_t Find(uint32_t k) const {
    std::size_t at = 0, step = 1;
    while (step * 2 < tree_.size()) step *= 2;
    for (; step > 0; step /= 2) {
      if (at + step < tree_.size() && tree_[at + step] <= k) {
        at += step;
        k -= tree_[at];
      }
    }
    return at;
  }

 private:
  std::vector<uint32_t> tree_;
};

// The order in which the pass leaves the c entries of one key. Before each
// entry x_k (table order) joins the back of the queue nothing changes; after
// it, turns[k] entries of larger keys each move the queue's front to its
// back. Worked backwards: the queue is always a rotation of the final order
// of the entries not yet placed, starting at `first` among them.
void PlaceEqualEntries(const uint32_t* entries, const uint32_t* turns, std::size_t c,
                       uint32_t* out) {
  Fenwick free_places(c);
  free_places.FillOnes();
  std::size_t first = 0;
  for (std::size_t k = c; k >= 1; --k) {
    std::size_t back = (first + k - 1 - turns[k - 1] % k) % k;  // where x_k stands
    std::size_t place = free_places.Find(static_cast<uint32_t>(back));
    out[place] = entries[k - 1];
    free_places.Add(place, static_cast<uint32_t>(-1));
    first = k > 1 ? back % (k - 1) : 0;
  }
}

}  // namespace

void ExchangePassByRanks(std::vector<uint32_t>& order, const std::vector<uint32_t>& rank) {
  const std::size_t n = order.size();
  if (n < 2) return;
  // The places of each key's entries, ascending, keys one after another.
  uint32_t keys = *std::max_element(rank.begin(), rank.end()) + 1;
  std::vector<uint32_t> start(keys + 1, 0);
  for (uint32_t e : order) ++start[rank[e] + 1];
  for (uint32_t k = 0; k < keys; ++k) start[k + 1] += start[k];
  std::vector<uint32_t> places(n), fill(start.begin(), start.end() - 1);
  for (std::size_t p = 0; p < n; ++p) places[fill[rank[order[p]]]++] = static_cast<uint32_t>(p);

  // From the largest key down: the entries of larger keys are counted in
  // `larger` by place, so the turns between two entries of a key are a
  // difference of counts.
  std::vector<uint32_t> out(n), entries, turns;
  Fenwick larger(n);
  uint32_t counted = 0;
  std::size_t written = 0;
  for (uint32_t key = keys; key-- > 0;) {
    const uint32_t* at = places.data() + start[key];
    std::size_t c = start[key + 1] - start[key];
    entries.resize(c);
    turns.resize(c);
    for (std::size_t k = 0; k < c; ++k) {
      entries[k] = order[at[k]];
      uint32_t to = k + 1 < c ? larger.Before(at[k + 1]) : counted;
      turns[k] = to - larger.Before(at[k] + 1);
    }
    PlaceEqualEntries(entries.data(), turns.data(), c, out.data() + written);
    written += c;
    for (std::size_t k = 0; k < c; ++k) larger.Add(at[k], 1);
    counted += static_cast<uint32_t>(c);
  }
  order = std::move(out);
}

}  // namespace hubtally
