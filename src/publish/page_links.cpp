/*
 * Turns a node's or echo's name into a relative link such as "nodes/1-3A3641-2F88.html", or into
 * an empty string when there is no page to link.
 */
#include "publish/page_links.h"

#include <optional>

#include "publish/page_file_name.h"

namespace hubtally {
namespace {

std::string PageLinkInto(std::string_view folder, const std::set<std::string, std::less<>>& names,
                         std::string_view name) {
  // A name outside the set gets no link, even when PageFileName could make a file name for it.
  if (!names.contains(name)) return {};
  const std::optional<std::string> file = PageFileName(name);
  if (!file) return {};
  std::string link(folder);
  link.push_back('/');
  link.append(*file);
  return link;
}

}  // namespace

std::string NodePageLink(const PageLinks* links, std::string_view node) {
  return links == nullptr ? std::string() : PageLinkInto(kNodePagesFolder, links->nodes, node);
}

std::string EchoPageLink(const PageLinks* links, std::string_view echo) {
  return links == nullptr ? std::string() : PageLinkInto(kEchoPagesFolder, links->echoes, echo);
}

}  // namespace hubtally
