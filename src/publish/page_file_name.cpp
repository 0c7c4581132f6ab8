#include "publish/page_file_name.h"

#include <array>

namespace hubtally {
namespace {

constexpr char kFileNameEscape = '-';
constexpr std::string_view kUpperHexDigits = "0123456789ABCDEF";

bool StandsForItselfInFileName(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void AppendEscapedByte(std::string& out, unsigned char byte) {
  out.push_back(kFileNameEscape);
  out.push_back(kUpperHexDigits[byte >> 4]);
  out.push_back(kUpperHexDigits[byte & 0x0F]);
}

// Names Windows keeps for its devices, whatever follows them after a dot
// and in either case: a file of such a name cannot be made or read there.
bool IsWindowsDeviceName(std::string_view base) {
  static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
  for (std::string_view device : kDevices) {
    if (base == device) return true;
  }
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
         base[3] >= '0' && base[3] <= '9';
}

// The file name's part before its suffix.
std::string FileNameBase(std::string_view name) {
  std::string base;
  base.reserve(name.size());
  for (char c : name) {
    if (StandsForItselfInFileName(c)) {
      base.push_back(c);
    } else {
      AppendEscapedByte(base, static_cast<unsigned char>(c));
    }
  }
  if (IsWindowsDeviceName(base)) {
    const auto first = static_cast<unsigned char>(base[0]);
    base.erase(0, 1);
    std::string escaped;
    AppendEscapedByte(escaped, first);
    base.insert(0, escaped);
  }
  return base;
}

int UpperHexValue(char c) {
  const size_t at = kUpperHexDigits.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The name a base reads as, or nothing when it is not made of the
// characters that stand for themselves and whole escapes.
std::optional<std::string> NameOfFileNameBase(std::string_view base) {
  std::string name;
  for (size_t i = 0; i < base.size(); ++i) {
    if (StandsForItselfInFileName(base[i])) {
      name.push_back(base[i]);
      continue;
    }
    if (base[i] != kFileNameEscape || base.size() - i < 3) return std::nullopt;
    const int high = UpperHexValue(base[i + 1]), low = UpperHexValue(base[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    name.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return name;
}

}  // namespace

std::optional<std::string> PageFileName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::string file = FileNameBase(name);
  if (file.size() + kPageSuffix.size() > kLongestFileName) return std::nullopt;
  file.append(kPageSuffix);
  return file;
}

bool IsPageFileName(std::string_view file) {
  if (!file.ends_with(kPageSuffix)) return false;
  const std::optional<std::string> name =
      NameOfFileNameBase(file.substr(0, file.size() - kPageSuffix.size()));
  // Only the one way the name is written: "-41" for "A" is no page's.
  return name && PageFileName(*name) == file;
}

void AppendUrlSegment(std::string& out, std::string_view segment) {
  for (char c : segment) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out.push_back(c);
    } else {
      const auto byte = static_cast<unsigned char>(c);
      out.push_back('%');
      out.push_back(kUpperHexDigits[byte >> 4]);
      out.push_back(kUpperHexDigits[byte & 0x0F]);
    }
  }
}

}  // namespace hubtally
