#include "report/echo_sort.h"

#include "base/text_field.h"
#include "report/exchange_sort.h"

namespace hubtally {

EchoSorts SortsApplied(EchoSorts chosen) {
  if (!chosen.Any()) chosen.by_incoming = true;
  return chosen;
}

std::vector<EchoTally> SortEchoes(std::vector<EchoTally> table, const EchoSorts& sorts) {
  EchoSortKeys keys = MakeEchoSortKeys(table);
  std::vector<uint32_t> order = TableOrder(table.size());
  if (sorts.by_dupes) SortByDupes(order, keys);
  if (sorts.by_incoming) SortByIncoming(order, keys);
  if (sorts.by_name) SortByName(order, keys);
  if (sorts.by_outgoing) SortByOutgoing(order, keys);
  if (sorts.by_network) SortByNetwork(order, keys);
  return Reordered(std::move(table), order);
}

EchoSortKeys MakeEchoSortKeys(const std::vector<EchoTally>& table) {
  EchoSortKeys keys;
  for (const EchoTally& e : table) {
    keys.in.push_back(e.imported);
    keys.out.push_back(e.exported);
    keys.dupe.push_back(e.dupes);
    keys.name.push_back(e.echo);
    keys.network.push_back(ToUpperAscii(e.network));
  }
  return keys;
}

// Pass A: dupes of i < dupes of j. Pass B: dupes equal and imported of i <
// imported of j; after pass A the duplicates descend, so an entry at i
// never has fewer duplicates than one at j, and "fewer duplicates" can join
// the rule without ever holding.
void SortByDupes(std::vector<uint32_t>& order, const EchoSortKeys& k) {
  RankedExchangePass(order, [&](uint32_t a, uint32_t b) { return k.dupe[a] < k.dupe[b]; });
  RankedExchangePass(order, [&](uint32_t a, uint32_t b) {
    return k.dupe[a] < k.dupe[b] || (k.dupe[a] == k.dupe[b] && k.in[a] < k.in[b]);
  });
}

void SortByIncoming(std::vector<uint32_t>& order, const EchoSortKeys& k) {
  RankedExchangePass(order, [&](uint32_t a, uint32_t b) { return k.in[a] < k.in[b]; });
}

void SortByName(std::vector<uint32_t>& order, const EchoSortKeys& k) {
  RankedExchangePass(order, [&](uint32_t a, uint32_t b) { return k.name[a] > k.name[b]; });
}

// As SortByDupes, with the outgoing count.
void SortByOutgoing(std::vector<uint32_t>& order, const EchoSortKeys& k) {
  RankedExchangePass(order, [&](uint32_t a, uint32_t b) { return k.out[a] < k.out[b]; });
  RankedExchangePass(order, [&](uint32_t a, uint32_t b) {
    return k.out[a] < k.out[b] || (k.out[a] == k.out[b] && k.in[a] < k.in[b]);
  });
}

// Pass A: network of i > network of j. Pass B: networks equal and imported
// of i < imported of j; after pass A the networks ascend, so "larger network"
// can join the rule without ever holding.
void SortByNetwork(std::vector<uint32_t>& order, const EchoSortKeys& k) {
  RankedExchangePass(order, [&](uint32_t a, uint32_t b) { return k.network[a] > k.network[b]; });
  RankedExchangePass(order, [&](uint32_t a, uint32_t b) {
    return k.network[a] > k.network[b] || (k.network[a] == k.network[b] && k.in[a] < k.in[b]);
  });
}

}  // namespace hubtally
