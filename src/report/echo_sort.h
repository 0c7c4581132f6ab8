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

// The sorts the command line chose (E1 to E5). Several may be chosen; they
// are applied in the fixed order E3, E1, E5, E4, E2, each to the table as the
// one before left it, so the last one applied decides the order.
struct EchoSorts {
  bool by_incoming = false;  // E, E1
  bool by_network = false;   // E2
  bool by_dupes = false;     // E3
  bool by_outgoing = false;  // E4
  bool by_name = false;      // E5

  bool Any() const { return by_incoming || by_network || by_dupes || by_outgoing || by_name; }
};

// The sorts a report applies and heads: those chosen, or by incoming
// messages when none is.
EchoSorts SortsApplied(EchoSorts chosen);

// The table in the order the chosen sorts leave it.
std::vector<EchoTally> SortEchoes(std::vector<EchoTally> table, const EchoSorts& sorts);

// The keys the passes compare, made once per entry.
struct EchoSortKeys {
  std::vector<int32_t> in, out, dupe;
  std::vector<std::string> name, network;  // network upper-cased
};

EchoSortKeys MakeEchoSortKeys(const std::vector<EchoTally>& table);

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
