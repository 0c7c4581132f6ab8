/*
 * Sets rows of texts and numbers in aligned columns and narrows those columns when a line would
 * pass the page. Rows are held until Write, since a column's width depends on its widest text over
 * all of them, and Fit then settles one Layout for the heading and row lines. Measuring and
 * writing both go through TextOf with the column's room, so the widths match what is printed.
 */
#include "report/fitted_table.h"

#include <algorithm>
#include <string_view>

#include "report/page.h"

namespace hubtally {
namespace {

// A name is cut to no fewer characters than an address of the node tally
// holds, so a node's name is never cut.
constexpr size_t kShortestName = 15;
constexpr std::string_view kCutMarker = "...";
constexpr std::string_view kUnits = "KMGTPE";
constexpr size_t kNoLimit = static_cast<size_t>(-1);

bool IsNumber(FittedTable::Kind kind) {
  return kind == FittedTable::Kind::kCount || kind == FittedTable::Kind::kChange;
}

}  // namespace

std::string NumberInRoom(int64_t value, size_t room, bool signed_change) {
  const std::string plus = value > 0 && signed_change ? "+" : "";
  std::string text = plus + GroupedNumber(value);
  if (text.size() <= room) return text;
  const std::string sign = value < 0 ? "-" : plus;
  // The magnitude as unsigned, so that the most negative value has one too.
  const uint64_t magnitude =
      value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  uint64_t scale = 1;
  // Each unit is rounded afresh from the full magnitude: 1,234,499 in 5 characters is too long as
  // 1,234K and becomes 1M. Rounding up can lengthen the text, as 999,500 does to 1,000K, and the
  // next unit is tried.
  for (char unit : kUnits) {
    scale *= 1000;
    uint64_t shown = magnitude / scale;
    if (magnitude % scale >= scale - magnitude % scale) ++shown;  // half or more rounds up
    text = sign + GroupedNumber(static_cast<int64_t>(shown)) + unit;
    if (text.size() <= room) break;
  }
  return text;
}

size_t FittedTable::Layout::Over() const {
  size_t line = 1;  // the space every line starts with
  for (size_t w : width) line += w;
  // The test keeps the unsigned subtraction from wrapping when the line is shorter than the page.
  return line > kPageWidth ? line - kPageWidth : 0;
}

std::string FittedTable::TextOf(size_t i, const Cell& cell, size_t room) const {
  const Kind kind = columns_[i].kind;
  if (IsNumber(kind)) {
    // A cell that holds a text in a number column gives null here and comes out empty.
    const int64_t* value = std::get_if<int64_t>(&cell);
    return value ? NumberInRoom(*value, room, kind == Kind::kChange) : std::string();
  }
  const std::string* text = std::get_if<std::string>(&cell);
  if (!text) return std::string();
  if (kind == Kind::kName && text->size() > room) {
    // The marker counts towards the room, which must be at least its 3 characters or the
    // subtraction wraps; CutNames sets no less than 15.
    return text->substr(0, room - kCutMarker.size()) + std::string(kCutMarker);
  }
  return *text;
}

size_t FittedTable::Widest(size_t i, size_t room) const {
  size_t most = columns_[i].heading.size();
  for (const Line& row : rows_) {
    if (i < row.cells.size()) most = std::max(most, TextOf(i, row.cells[i], room).size());
  }
  return most;
}

FittedTable::Layout FittedTable::Fit() const {
  Layout layout;
  for (size_t i = 0; i < columns_.size(); ++i) {
    layout.room.push_back(kNoLimit);
    layout.need.push_back(Widest(i, kNoLimit));
    layout.width.push_back(
        std::max(WidthFor(i, layout.need[i]), i + 1 == columns_.size() ? 0 : columns_[i].width));
  }
  if (layout.Over() > 0) GiveUpPadding(layout);
  if (layout.Over() > 0) CutNames(layout);
  if (layout.Over() > 0) ShortenNumbers(layout);
  return layout;
}

// The usual widths' spaces past a column's widest text: the name columns' first.
void FittedTable::GiveUpPadding(Layout& layout) const {
  for (bool names : {true, false}) {
    for (size_t i = 0; i < columns_.size(); ++i) {
      if ((columns_[i].kind == Kind::kName) != names) continue;
      // Over is worked out anew for each column, so nothing more is taken once the line fits.
      layout.width[i] -= std::min(layout.Over(), layout.width[i] - WidthFor(i, layout.need[i]));
    }
  }
}

void FittedTable::CutNames(Layout& layout) const {
  for (size_t i = 0; i < columns_.size() && layout.Over() > 0; ++i) {
    const size_t shortest = std::max(kShortestName, columns_[i].heading.size());
    if (columns_[i].kind != Kind::kName || layout.need[i] <= shortest) continue;
    layout.room[i] = std::max(shortest, layout.need[i] - std::min(layout.need[i], layout.Over()));
    layout.need[i] = Widest(i, layout.room[i]);
    layout.width[i] = WidthFor(i, layout.need[i]);
  }
}

// The widest number columns first, all of that width together, so that
// equal numbers side by side read alike; a character at a time.
void FittedTable::ShortenNumbers(Layout& layout) const {
  std::vector<bool> shortest(columns_.size(), false);
  while (layout.Over() > 0) {
    size_t widest = 0;
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (IsNumber(columns_[i].kind) && !shortest[i]) widest = std::max(widest, layout.need[i]);
    }
    if (widest == 0) return;
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (!IsNumber(columns_[i].kind) || shortest[i] || layout.need[i] != widest) continue;
      // A heading is never cut, and a number cannot always lose one more character.
      if (widest > columns_[i].heading.size()) {
        // One character less room can free several: 1,234,567 needs 9, and in a room of 8 it
        // becomes 1,235K, which needs 6.
        layout.room[i] = widest - 1;
        layout.need[i] = Widest(i, layout.room[i]);
        layout.width[i] = WidthFor(i, layout.need[i]);
      }
      // A column that got no narrower is finished. Each round narrows or finishes at least one, so
      // the loop ends.
      if (layout.need[i] >= widest) shortest[i] = true;
    }
  }
}

std::string FittedTable::LineOf(const Layout& layout, const std::vector<std::string>& texts) const {
  std::string line = " ";
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i + 1 == texts.size()) {
      line.append(texts[i]);
    } else {
      AppendPadded(line, texts[i], layout.width[i]);
    }
  }
  return line;
}

void FittedTable::Write(ReportFile& out) const {
  const Layout layout = Fit();
  if (!groups_.empty()) {
    std::string line = " ";
    // Both carry over from group to group, so groups must come in ascending order of their first
    // column to stand over it.
    size_t start = 1, column = 0;
    for (const Group& group : groups_) {
      for (; column < group.first && column < columns_.size(); ++column) {
        start += layout.width[column];
      }
      if (line.size() < start) line.append(start - line.size(), ' ');
      if (line.back() != ' ') line.push_back(' ');
      line.append(group.text);
    }
    out.Line(line);
  }
  std::vector<std::string> texts;
  for (const Column& c : columns_) texts.push_back(c.heading);
  out.Line(LineOf(layout, texts));
  WriteRule(out);
  for (const Line& row : rows_) {
    if (row.rule) {
      WriteRule(out);
      continue;
    }
    for (size_t i = 0; i < columns_.size(); ++i) {
      // A row with fewer cells than columns gets blanks, which also clear the previous row's
      // texts.
      texts[i] = i < row.cells.size() ? TextOf(i, row.cells[i], layout.room[i]) : std::string();
    }
    out.Line(LineOf(layout, texts));
  }
}

}  // namespace hubtally
