// The five sorts of the echomail report, each one or two exchange passes over
// the table's entry numbers (exchange_sort.h). Pass B of a two-pass sort
// exchanges only entries of equal pass-A key; pass A has just grouped those
// entries, so the passes run as RankedExchangePass with a rule that also
// never exchanges entries of different groups in their grouped order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/echo_store.h"

namespace hubtally {

// The keys the passes compare, made once per entry.
struct EchoSortKeys {
  std::vector<int32_t> in, out, dupe;
  std::vector<std::string> name, network;  // network upper-cased
};

EchoSortKeys MakeEchoSortKeys(const std::vector<ECHORECORD>& table);

// E3: most duplicates first; equal duplicates by most incoming.
void SortByDupes(std::vector<uint32_t>& order, const EchoSortKeys& k);
// E1: most incoming first.
void SortByIncoming(std::vector<uint32_t>& order, const EchoSortKeys& k);
// E5: echo names ascending.
void SortByName(std::vector<uint32_t>& order, const EchoSortKeys& k);
// E4: most outgoing first; equal outgoing by most incoming.
void SortByOutgoing(std::vector<uint32_t>& order, const EchoSortKeys& k);
// E2: networks ascending, ASCII case ignored; within a network most incoming.
void SortByNetwork(std::vector<uint32_t>& order, const EchoSortKeys& k);

}  // namespace hubtally
