// The date a report prints comes from a host log: from a line that begins
// with "+", the characters after its first two ("+ 2019.10.21 11:43:50 ..."
// gives "2019.10.21" when ten are taken, "2019.1" when six are). Each mode
// says how many characters it takes and which lines it looks at; this is the
// one scan they share.
#pragma once

#include <algorithm>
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

}  // namespace hubtally
