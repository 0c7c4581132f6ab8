// Names in the host's logs are bytes in no known character set; the web page
// and the metrics file are UTF-8. This tells where a well-formed UTF-8
// character starts, so that both can pass such characters through and make
// every other byte safe in their own way.
#pragma once

#include <cstddef>
#include <string_view>

namespace hubtally {

// The length (1 to 4) of the well-formed UTF-8 character at the start of
// `text`, or 0 when there is none there: an empty text, a stray continuation
// byte, an overlong form, a surrogate, a code point past U+10FFFF, or a
// sequence cut short.
size_t Utf8CharLength(std::string_view text);

// The code point of the well-formed character of `length` bytes at the start
// of `text` (`length` as Utf8CharLength gave it).
char32_t Utf8CodePoint(std::string_view text, size_t length);

// A control character: U+0000 to U+001F or U+007F to U+009F. Neither a page
// nor a label value shows one as it is.
inline bool IsControlChar(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace hubtally
