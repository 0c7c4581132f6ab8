// The web page's style sheet, set inline into its head: a readable column on
// a wide screen, tables that scroll sideways on a phone, and two colour
// schemes, light and dark, chosen by the reader's system
// (prefers-color-scheme). The charts take their colours from it.
#pragma once

#include <string_view>

namespace hubtally {

extern const std::string_view kPageStyle;

// What the node and echo pages add to it: the back links, the list of
// facts, and the lines of their charts.
extern const std::string_view kNamePageStyle;

}  // namespace hubtally
