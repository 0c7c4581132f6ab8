// Pieces of the node collectors' reading scheme that several collectors share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/number.h"
#include "base/text_field.h"
#include "store/node_store.h"

namespace hubtally {

// A transfer line's size: after the first "(" up to a space, commas removed.
inline int32_t TransferSize(std::string_view line) {
  return ReadGroupedNumber(NodeLogField(line, "(", " "));
}

// Keeps the current address. Only its first 15 characters can ever be
// counted against, so no more is kept.
inline void SetCurrentAddress(std::string& current, std::string_view address) {
  current.assign(address.substr(0, kNodeNameWidth));
}

}  // namespace hubtally
