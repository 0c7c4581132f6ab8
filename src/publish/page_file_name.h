// The file names of the node and echo pages, made from names that remote
// systems chose (any bytes). A file name must stay inside its folder and be
// an ordinary file name on every file system a sysop may serve or copy the
// folder to, case-insensitive ones included; it must be the same for a
// name every night and never the same for two names. So:
//
//   - "A" to "Z", "0" to "9" and "_" stand for themselves;
//   - every other byte, lower-case letters and "-" itself included, is "-"
//     and its value in two upper-case hexadecimal digits ("a" is "-61",
//     "1:3641/88" is "1-3A3641-2F88");
//   - a name that would then read as a device name of Windows (CON, PRN,
//     AUX, NUL, COM0 to COM9, LPT0 to LPT9) has its first character
//     written the same way ("CON" is "-43ON");
//   - ".html" follows.
//
// A file name so made holds no lower-case letter, no "/", no "." but the
// one of its suffix and nothing that needs escaping in a URL or an HTML
// attribute; it never starts with "."; it reads back as exactly one name.
// An empty name, and one whose file name would pass 255 bytes (the longest
// a directory entry may be on the usual file systems; no name of a tally
// file comes near it: 150 at most), has no file name.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hubtally {

inline constexpr size_t kLongestFileName = 255;
inline constexpr std::string_view kPageSuffix = ".html";

// The page's file name for `name`, or nothing (see above).
std::optional<std::string> PageFileName(std::string_view name);

// Whether `file` is the file name of some name's page: the only entries of
// the page folders a run may remove.
bool IsPageFileName(std::string_view file);

// Appends `segment` as one segment of a URL path: bytes other than
// letters, digits and "-._~" are written as "%" and two hexadecimal digits.
void AppendUrlSegment(std::string& out, std::string_view segment);

}  // namespace hubtally
