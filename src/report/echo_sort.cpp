#include "report/echo_sort.h"

#include "report/exchange_sort.h"

namespace hubtally {

EchoSortKeys MakeEchoSortKeys(const std::vector<ECHORECORD>& table) {
  EchoSortKeys keys;
  for (const ECHORECORD& e : table) {
    keys.in.push_back(e.E_ICOUNT);
    keys.out.push_back(e.E_OCOUNT);
    keys.dupe.push_back(e.E_DUPE);
    keys.name.push_back(e.E_NAME);
    keys.network.push_back(UPCASESTR(e.E_DOMAIN));
  }
  return keys;
}

// Pass A: E_DUPE of i < E_DUPE of j. Pass B: E_DUPE equal and E_ICOUNT of
// i < E_ICOUNT of j; after pass A the duplicates descend, so an entry at i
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

// Pass A: network of i > network of j. Pass B: networks equal and E_ICOUNT of
// i < E_ICOUNT of j; after pass A the networks ascend, so "larger network"
// can join the rule without ever holding.
void SortByNetwork(std::vector<uint32_t>& order, const EchoSortKeys& k) {
  RankedExchangePass(order, [&](uint32_t a, uint32_t b) { return k.network[a] > k.network[b]; });
  RankedExchangePass(order, [&](uint32_t a, uint32_t b) {
    return k.network[a] > k.network[b] || (k.network[a] == k.network[b] && k.in[a] < k.in[b]);
  });
}

}  // namespace hubtally
