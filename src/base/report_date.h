// The date a report prints comes from a host log: from a line that begins
// with "+", the characters after its first two ("+ 2019.10.21 11:43:50 ..."
// gives "2019.10.21" when ten are taken, "2019.1" when six are). Each mode
// says how many characters it takes and which lines it looks at; this is the
// one scan they share.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/text_field.h"

namespace hubtally {

class PlusLineDate {
 public:
  // Starts from `date` (the date already known, or empty) and takes `width`
  // characters from each "+" line.
  explicit PlusLineDate(size_t width, std::string date = {})
      : width_(width), date_(std::move(date)) {}

  // Looks at the next line: one beginning with "+" replaces the date with its
  // characters 3 to 2 + width (fewer when the line is shorter, none when it
  // has fewer than three). Returns whether the scan goes on, that is whether
  // the date is still empty.
  bool Look(std::string_view line) {
    if (BeginsWith(line, "+")) date_.assign(line.substr(std::min<size_t>(2, line.size()), width_));
    return date_.empty();
  }

  const std::string& date() const { return date_; }

 private:
  size_t width_;
  std::string date_;
};

// What a log's lines mean to a date scan, gathered while the log is read for
// another purpose, so that a later mode's scan needs no reading of its own:
// the first line (the only one a scan that starts with a date looks at,
// unless it empties the date) and the first later "+" line that gives a
// date (where every scan that still has none stops).
class DateLines {
 public:
  explicit DateLines(size_t width) : width_(width) {}

  // Every line of the log, in order.
  void Look(std::string_view line) {
    if (lines_ == 0) {
      first_.assign(line.substr(0, 2 + width_));
    } else if (!later_ && BeginsWith(line, "+") && line.size() > 2) {
      later_.emplace(line.substr(0, 2 + width_));
    }
    ++lines_;
  }
  // Whether a later line can still matter.
  bool Complete() const { return lines_ > 0 && later_.has_value(); }

  // Shows `scan` what the whole log would have: the same date results.
  void ShowTo(PlusLineDate& scan) const {
    if (lines_ == 0 || !scan.Look(first_) || !later_) return;
    scan.Look(*later_);
  }

 private:
  size_t width_;
  size_t lines_ = 0;
  std::string first_;
  std::optional<std::string> later_;
};

}  // namespace hubtally
