// Names from the host's logs set into the metrics file as label values.
// Label values are UTF-8 text between double quotes, and every series must
// keep a set of labels of its own, so two names that differ in a single byte
// must never come out the same.
#pragma once

#include <string>
#include <string_view>

namespace hubtally {

// Appends `name` as a label value, without its quotes. The value a collector
// reads back is the name written as a C string literal writes it: a
// backslash doubled, and each byte that begins no well-formed UTF-8
// character, or that belongs to a control character (U+0000 to U+001F,
// U+007F to U+009F), as \x and two upper-case hex digits; every other
// character as it is. The text format then escapes that value's backslashes
// and double quotes (a line feed never remains to be escaped).
void AppendLabelValue(std::string& out, std::string_view name);

}  // namespace hubtally
