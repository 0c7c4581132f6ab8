// A chart's coordinate as the SVG of the pages writes it: the value rounded
// to one decimal (to nearest, a value halfway between two going to the even
// one, as std::to_chars rounds), and without the ".0" of a whole number:
// "12", "12.5", "-116". The charts of the node and echo pages write tens of
// thousands of them a run, so the usual sizes are written without going
// through the general formatting; what std::to_chars with one decimal would
// write is the result either way.
#pragma once

#include <string>

namespace hubtally {

void AppendCoordinate(std::string& out, double value);

}  // namespace hubtally
