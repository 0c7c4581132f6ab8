// The start every page of the board shares, up to its <body>: UTF-8, a
// width for phones, the policy that lets nothing load or run, both colour
// schemes, the title and the style sheet inline; and the end they share.
#pragma once

#include <string>
#include <string_view>

#include "base/program_identity.h"

namespace hubtally {

// The head of a page titled "BOARD: what" ("what" alone without a board
// name), both texts escaped; `more_style` follows the shared style sheet.
void AppendPageHead(std::string& out, std::string_view board_name, std::string_view what,
                    std::string_view more_style = {});

// The last paragraph of the footer, the program and its version and
// platform, and the end of the page; it follows the footer's "<p>".
void AppendPageEnd(std::string& out, const ProgramIdentity& program);

}  // namespace hubtally
