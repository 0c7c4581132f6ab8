// The board's statistics page: one self-contained HTML file (its style sheet
// and SVG charts inline, nothing loaded from elsewhere, no script) with the
// reports of the run as tables, in the rows and order of the .rpt files,
// charts of the busiest echoes and of the node traffic and, when a day
// history is kept, its problems at the top and its last 30 days as charts.
// It reads on a phone and a wide screen, in light and dark, in a text
// browser (the tables carry every number) and with a screen reader.
#pragma once

#include <string>

#include "publish/page_history.h"
#include "publish/page_links.h"
#include "report/address_report.h"
#include "report/echo_report.h"
#include "report/mailer_report.h"
#include "report/needs_a_look.h"
#include "report/node_report.h"
#include "report/page.h"

namespace hubtally {

// What the page shows: the board and program, and each report of a mode
// that ran (null for one that did not).
struct WebPageInput {
  const PageTexts& page;
  const EchoReport* echo = nullptr;
  const NodeReport* nodes = nullptr;
  const MailerReport* mailers = nullptr;
  const AddressReport* addresses = nullptr;
  const PageHistory* history = nullptr;
  const PageLinks* links = nullptr;  // the node and echo pages beside it, if any
  // What needs a look on the backup day: the expected links that did not
  // connect, the quiet hours; null, or one with nothing to say, for none.
  const NeedsALook* needs_a_look = nullptr;
};

// The whole page, UTF-8.
std::string WebPage(const WebPageInput& input);

}  // namespace hubtally
