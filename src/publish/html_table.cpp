/*
 * Writes the shared markup of a page's tables piece by piece onto a string. A caller starts with
 * AppendTableStart, adds rows, and then closes either with AppendTableEnd or with the foot's
 * start, its rows and the foot's end. The same columns go to the start and to each row, so that
 * headings and cells agree on which are numbers.
 */
#include "publish/html_table.h"

#include "publish/html_text.h"

namespace hubtally {

void AppendTableStart(std::string& out, std::string_view id, std::string_view caption,
                      std::span<const TableColumn> columns) {
  out.append("<div class=\"scroll\" role=\"region\" tabindex=\"0\" aria-labelledby=\"");
  out.append(id);
  // The caption's id is the table's id and "-caption"; the region's label above refers to it.
  out.append("-caption\"><table id=\"");
  out.append(id);
  out.append("\"><caption id=\"");
  out.append(id);
  out.append("-caption\">");
  AppendHtmlText(out, caption);
  out.append("</caption>\n<thead><tr>");
  for (const TableColumn& c : columns) {
    out.append(c.number ? "<th scope=\"col\" class=\"n\">" : "<th scope=\"col\">");
    out.append(c.heading);
    out.append("</th>");
  }
  out.append("</tr></thead>\n<tbody>\n");
}

void AppendTableRow(std::string& out, std::span<const TableColumn> columns,
                    std::initializer_list<std::string_view> cells, std::string_view href) {
  out.append("<tr>");
  auto column = columns.begin();
  bool first = true;
  for (std::string_view cell : cells) {
    // Cells beyond the last column are still written, as plain text cells.
    const bool number = column != columns.end() && column->number;
    if (first) {
      out.append(number ? "<th scope=\"row\" class=\"n\">" : "<th scope=\"row\">");
    } else {
      out.append(number ? "<td class=\"n\">" : "<td>");
    }
    // Only the row's heading cell is linked, and an empty href means no link.
    const bool link = first && !href.empty();
    if (link) {
      out.append("<a href=\"");
      AppendHtmlText(out, href);
      out.append("\">");
    }
    AppendHtmlText(out, cell);
    if (link) out.append("</a>");
    out.append(first ? "</th>" : "</td>");
    first = false;
    if (column != columns.end()) ++column;
  }
  out.append("</tr>\n");
}

// Closes the body, so the body's rows must all be written by now.
void AppendTableFootStart(std::string& out) { out.append("</tbody>\n<tfoot>"); }
void AppendTableFootEnd(std::string& out) { out.append("</tfoot>\n</table></div>\n"); }
void AppendTableEnd(std::string& out) { out.append("</tbody>\n</table></div>\n"); }

}  // namespace hubtally
