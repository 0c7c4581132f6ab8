#include "publish/label_value.h"

#include "publish/utf8.h"

namespace hubtally {
namespace {

// The byte as the value's \xNN, in the text format's escaping: \\xNN.
void AppendByteEscape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.append("\\\\x");
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0x0F]);
}

}  // namespace

void AppendLabelValue(std::string& out, std::string_view name) {
  while (!name.empty()) {
    size_t length = Utf8CharLength(name);
    if (length == 0 || IsControlChar(Utf8CodePoint(name, length))) {
      const size_t escaped = length == 0 ? 1 : length;
      for (size_t i = 0; i < escaped; ++i)
        AppendByteEscape(out, static_cast<unsigned char>(name[i]));
      name.remove_prefix(escaped);
      continue;
    }
    if (name[0] == '\\') {
      out.append("\\\\\\\\");  // the value's \\, each of its backslashes escaped
    } else if (name[0] == '"') {
      out.append("\\\"");
    } else {
      out.append(name.substr(0, length));
    }
    name.remove_prefix(length);
  }
}

}  // namespace hubtally
