// Texts from the host's logs and qvx.ini (echo, node, mailer and network
// names, the board name) set into the web page. They are bytes a remote
// system chose: whatever they hold, they show as text, never as markup, and
// the page stays well-formed UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hubtally {

// Appends `text` as HTML text, good both as element content and as a quoted
// attribute value: & < > " and ' become character references; a byte that
// begins no well-formed UTF-8 character, and a control character (U+0000 to
// U+001F, U+007F to U+009F), each become U+FFFD, the replacement character,
// so a name written in another character set shows with a mark for each
// byte that cannot be read.
void AppendHtmlText(std::string& out, std::string_view text);

// The same for at most `max_chars` characters (a byte shown as U+FFFD counts
// as one): a longer text is cut there and ends with "…". For chart labels,
// where the table carries the whole name.
void AppendHtmlTextCut(std::string& out, std::string_view text, size_t max_chars);

}  // namespace hubtally
