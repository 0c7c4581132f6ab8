// A table of the trends report, fitted to the page's 78 columns whatever
// its names and numbers. Each column is as wide as its usual width, wider
// where its texts need it: every text but the last of a line is followed by
// at least one space, and every count is grouped in thousands. When a line
// would pass the page, the table gives up room in this order:
//   1. the padding of the name columns, then of the others;
//   2. the names, cut to no fewer than 15 characters ending in "...";
//   3. the numbers too long for their column, shortened to thousands,
//      millions, ... with a unit letter (K, M, G, T, P, E): the widest
//      columns first (all of one width together), a character at a time.
// The largest 64-bit numbers fit six to a line that way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "report/report_file.h"

namespace hubtally {

class FittedTable {
 public:
  enum class Kind {
    kName,    // a name from the logs or the history; may be cut
    kText,    // one of the report's own texts (a day, a kind); never cut
    kCount,   // a number, grouped in thousands
    kChange,  // a difference, grouped, signed: "+3", "-1,024", "0"
  };
  struct Column {
    std::string heading;
    Kind kind = Kind::kText;
    size_t width = 0;  // the usual width, spaces after the text included; none for the last
  };
  // A text for a name or text column, a number for a count or change column.
  using Cell = std::variant<std::string, int64_t>;

  explicit FittedTable(std::vector<Column> columns) : columns_(std::move(columns)) {}

  // A heading over the columns from `first` on, in a line above the headings.
  void GroupHeading(size_t first, std::string text) { groups_.push_back({first, std::move(text)}); }
  void Row(std::vector<Cell> cells) { rows_.push_back({std::move(cells), false}); }
  // The report's rule line between two rows (before the totals).
  void Rule() { rows_.push_back({{}, true}); }

  // The heading lines, the rule under them, then the rows.
  void Write(ReportFile& out) const;

 private:
  struct Group {
    size_t first;
    std::string text;
  };
  struct Line {
    std::vector<Cell> cells;
    bool rule;
  };
  // How the columns come out on the page.
  struct Layout {
    std::vector<size_t> need;   // each column's widest text, its heading included
    std::vector<size_t> width;  // spaces after the text included; the last: its widest text
    std::vector<size_t> room;   // how many characters each column's texts may take
    size_t Over() const;        // how far the widest line passes the page
  };

  Layout Fit() const;
  void GiveUpPadding(Layout& layout) const;
  void CutNames(Layout& layout) const;
  void ShortenNumbers(Layout& layout) const;
  // Column i's text of `cell`, in at most `room` characters where it can.
  std::string TextOf(size_t i, const Cell& cell, size_t room) const;
  size_t Widest(size_t i, size_t room) const;
  // Column i's width once its widest text is `need`.
  size_t WidthFor(size_t i, size_t need) const {
    return i + 1 == columns_.size() ? need : need + 1;
  }
  std::string LineOf(const Layout& layout, const std::vector<std::string>& texts) const;

  std::vector<Column> columns_;
  std::vector<Group> groups_;
  std::vector<Line> rows_;
};

// `value` grouped in thousands in at most `room` characters: whole when it
// fits, otherwise in the smallest unit of K, M, G, T, P and E that fits
// (rounded, half away from zero), or in E whatever the room. With `signed_change`
// a positive value gets a "+".
std::string NumberInRoom(int64_t value, size_t room, bool signed_change);

}  // namespace hubtally
