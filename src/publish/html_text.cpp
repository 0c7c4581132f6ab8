#include "publish/html_text.h"

#include <algorithm>

#include "publish/utf8.h"

namespace hubtally {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";     // U+2026

// Appends the character at the start of `text` and returns its length in
// bytes (at least 1).
size_t AppendOneChar(std::string& out, std::string_view text) {
  const size_t length = Utf8CharLength(text);
  if (length == 0) {
    out.append(kReplacement);
    return 1;
  }
  if (length > 1) {
    if (IsControlChar(Utf8CodePoint(text, length))) {
      out.append(kReplacement);
    } else {
      out.append(text.substr(0, length));
    }
    return length;
  }
  switch (text[0]) {
    case '&':
      out.append("&amp;");
      break;
    case '<':
      out.append("&lt;");
      break;
    case '>':
      out.append("&gt;");
      break;
    case '"':
      out.append("&quot;");
      break;
    case '\'':
      out.append("&#39;");
      break;
    default:
      if (IsControlChar(static_cast<unsigned char>(text[0]))) {
        out.append(kReplacement);
      } else {
        out.push_back(text[0]);
      }
  }
  return 1;
}

// A byte that stands for itself in HTML text: printable ASCII that is no
// markup. Most of a page's texts are nothing else, and go in one append.
bool IsPlainByte(char c) {
  return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
}

}  // namespace

void AppendHtmlText(std::string& out, std::string_view text) {
  while (!text.empty()) {
    const size_t plain =
        static_cast<size_t>(std::find_if_not(text.begin(), text.end(), IsPlainByte) - text.begin());
    out.append(text.substr(0, plain));
    text.remove_prefix(plain);
    if (!text.empty()) text.remove_prefix(AppendOneChar(out, text));
  }
}

void AppendHtmlTextCut(std::string& out, std::string_view text, size_t max_chars) {
  size_t chars = 0;
  for (std::string_view rest = text; !rest.empty(); ++chars) {
    rest.remove_prefix(std::max<size_t>(1, Utf8CharLength(rest)));
  }
  if (chars <= max_chars) return AppendHtmlText(out, text);
  if (max_chars == 0) return;
  for (size_t shown = 1; shown < max_chars; ++shown) text.remove_prefix(AppendOneChar(out, text));
  out.append(kEllipsis);
}

}  // namespace hubtally
