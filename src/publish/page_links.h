// The node and echo pages a run wrote beside the web page, which the web
// page links from each node and echo it lists. The pages live in two
// folders beside the web page, each file named by PageFileName.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace hubtally {

inline constexpr std::string_view kNodePagesFolder = "nodes";
inline constexpr std::string_view kEchoPagesFolder = "echoes";

struct PageLinks {
  std::set<std::string, std::less<>> nodes;   // the names of the pages in nodes/
  std::set<std::string, std::less<>> echoes;  // the names of the pages in echoes/
};

// The link from the web page to the page of `node` or `echo`: empty when
// there is none (no links, or no page of that name).
std::string NodePageLink(const PageLinks* links, std::string_view node);
std::string EchoPageLink(const PageLinks* links, std::string_view echo);

}  // namespace hubtally
