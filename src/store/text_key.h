// Hashing for text-keyed indexes that are searched with string_views, so a
// search builds no string.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace hubtally {

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace hubtally
