#include "publish/page_head.h"

#include "base/program_identity.h"
#include "publish/html_text.h"
#include "publish/page_style.h"

namespace hubtally {
namespace {

// Nothing is loaded from elsewhere and nothing runs: the page's own policy
// says so, and a browser refuses anything else even if a name from a log
// ever got past the escaping.
constexpr std::string_view kPolicy = "default-src 'none'; style-src 'unsafe-inline'";

}  // namespace

void AppendPageHead(std::string& out, std::string_view board_name, std::string_view what,
                    std::string_view more_style) {
  out.append(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"");
  out.append(kPolicy);
  out.append("\">\n<meta name=\"color-scheme\" content=\"light dark\">\n<title>");
  if (!board_name.empty()) {
    AppendHtmlText(out, board_name);
    out.append(": ");
  }
  AppendHtmlText(out, what);
  out.append("</title>\n<style>");
  out.append(kPageStyle);
  out.append(more_style);
  out.append("</style>\n</head>\n");
}

void AppendPageEnd(std::string& out, const ProgramIdentity& program) {
  out.append(kProductName);
  out.append(" ");
  AppendHtmlText(out, program.version);
  out.append(" ");
  AppendHtmlText(out, program.platform);
  out.append("</p></footer>\n</body>\n</html>\n");
}

}  // namespace hubtally
