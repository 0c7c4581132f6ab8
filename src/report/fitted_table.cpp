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
  const std::string sign = value < 0 ? "-" : signed_change && value > 0 ? "+" : "";
  // The magnitude as unsigned, so that the most negative value has one too.
  const uint64_t magnitude =
      value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string text = (value > 0 && signed_change ? "+" : "") + GroupedNumber(value);
  if (text.size() <= room) return text;
  uint64_t scale = 1;
  for (char unit : kUnits) {
    scale *= 1000;
    uint64_t shown = magnitude / scale;
    if (magnitude % scale >= scale - magnitude % scale) ++shown;  // half or more rounds up
    text = sign + GroupedNumber(static_cast<int64_t>(shown)) + unit;
    if (text.size() <= room) break;
  }
  return text;
}

void FittedTable::Write(ReportFile& out) const {
  const size_t count = columns_.size();
  const size_t last = count - 1;
  // How many characters each column's texts may take.
  std::vector<size_t> room(count, kNoLimit);
  auto text_of = [&](size_t i, const Cell& cell) {
    const Kind kind = columns_[i].kind;
    if (IsNumber(kind)) {
      const int64_t* value = std::get_if<int64_t>(&cell);
      return value ? NumberInRoom(*value, room[i], kind == Kind::kChange) : std::string();
    }
    const std::string* text = std::get_if<std::string>(&cell);
    if (!text) return std::string();
    if (kind == Kind::kName && text->size() > room[i]) {
      return text->substr(0, room[i] - kCutMarker.size()) + std::string(kCutMarker);
    }
    return *text;
  };
  // The widest text of column i, its heading included.
  auto widest = [&](size_t i) {
    size_t most = columns_[i].heading.size();
    for (const Line& row : rows_) {
      if (i < row.cells.size()) most = std::max(most, text_of(i, row.cells[i]).size());
    }
    return most;
  };
  std::vector<size_t> need(count), width(count);
  auto gap = [&](size_t i) -> size_t { return i == last ? 0 : 1; };
  for (size_t i = 0; i < count; ++i) {
    need[i] = widest(i);
    width[i] = i == last ? need[i] : std::max(columns_[i].width, need[i] + 1);
  }
  auto over = [&] {
    size_t line = 1;
    for (size_t w : width) line += w;
    return line > kPageWidth ? line - kPageWidth : 0;
  };
  // 1. The padding, the name columns' first.
  for (bool names : {true, false}) {
    for (size_t i = 0; i < last; ++i) {
      if ((columns_[i].kind == Kind::kName) != names) continue;
      width[i] -= std::min(over(), width[i] - (need[i] + 1));
    }
  }
  // 2. The names, cut.
  for (size_t i = 0; i < count && over() > 0; ++i) {
    const size_t shortest = std::max(kShortestName, columns_[i].heading.size());
    if (columns_[i].kind != Kind::kName || need[i] <= shortest) continue;
    room[i] = std::max(shortest, need[i] - std::min(need[i], over()));
    need[i] = widest(i);
    width[i] = need[i] + gap(i);
  }
  // 3. The numbers, shortened: the widest columns first, all of that width
  // together, so that equal numbers side by side read alike.
  std::vector<bool> shortest(count, false);
  while (over() > 0) {
    size_t widest_need = 0;
    for (size_t i = 0; i < count; ++i) {
      if (IsNumber(columns_[i].kind) && !shortest[i]) widest_need = std::max(widest_need, need[i]);
    }
    if (widest_need == 0) break;
    for (size_t i = 0; i < count; ++i) {
      if (!IsNumber(columns_[i].kind) || shortest[i] || need[i] != widest_need) continue;
      if (need[i] <= columns_[i].heading.size()) {
        shortest[i] = true;
        continue;
      }
      room[i] = need[i] - 1;
      need[i] = widest(i);
      if (need[i] >= widest_need) shortest[i] = true;
      width[i] = need[i] + gap(i);
    }
  }

  auto line_of = [&](auto text_at) {
    std::string line = " ";
    for (size_t i = 0; i < count; ++i) {
      std::string text = text_at(i);
      if (i == last) {
        line.append(text);
      } else {
        AppendPadded(line, text, width[i]);
      }
    }
    return line;
  };
  if (!groups_.empty()) {
    std::string line = " ";
    size_t start = 1, column = 0;
    for (const Group& group : groups_) {
      for (; column < group.first && column < count; ++column) start += width[column];
      if (line.size() < start) line.append(start - line.size(), ' ');
      if (line.back() != ' ') line.push_back(' ');
      line.append(group.text);
    }
    out.Line(line);
  }
  out.Line(line_of([&](size_t i) { return columns_[i].heading; }));
  WriteRule(out);
  for (const Line& row : rows_) {
    if (row.rule) {
      WriteRule(out);
      continue;
    }
    out.Line(line_of(
        [&](size_t i) { return i < row.cells.size() ? text_of(i, row.cells[i]) : std::string(); }));
  }
}

}  // namespace hubtally
