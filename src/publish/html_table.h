// The tables of the web page and of the node and echo pages: a caption,
// column headers and row headers for screen readers, numbers set to the
// right in figures of one width, and a frame that scrolls sideways on a
// narrow screen instead of squeezing the columns.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace hubtally {

// A column of a table: its header, and whether it holds numbers.
struct TableColumn {
  std::string_view heading;
  bool number = true;
};

// The frame, the table (`id`, for its caption's id too), its caption (text
// from anywhere: escaped) and its column headers; the body begins.
void AppendTableStart(std::string& out, std::string_view id, std::string_view caption,
                      std::span<const TableColumn> columns);

// One row: the first cell heads the row and, with an `href`, links there;
// the cells are texts from the logs or numbers, escaped alike.
void AppendTableRow(std::string& out, std::span<const TableColumn> columns,
                    std::initializer_list<std::string_view> cells, std::string_view href = {});

// The body ends and the foot (its rows, the totals, follow) begins.
void AppendTableFootStart(std::string& out);
// The end of a table with a foot, and of one without.
void AppendTableFootEnd(std::string& out);
void AppendTableEnd(std::string& out);

}  // namespace hubtally
