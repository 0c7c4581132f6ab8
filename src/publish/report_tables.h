// The four reports as tables of the web page: the rows of each .rpt file in
// its order, every number as the report prints it but true (where a .rpt
// count wrapped at 32 bits, the table shows what was counted), a caption,
// column headers and row headers for screen readers, and a frame that
// scrolls sideways on a narrow screen instead of squeezing the columns. With
// `links`, an echo or node that has a page of its own links to it.
#pragma once

#include <string>

#include "publish/page_links.h"
#include "report/address_report.h"
#include "report/echo_report.h"
#include "report/mailer_report.h"
#include "report/node_report.h"

namespace hubtally {

void AppendEchoTable(std::string& out, const EchoReport& report, const PageLinks* links = nullptr);
void AppendNodeTable(std::string& out, const NodeReport& report, const PageLinks* links = nullptr);
void AppendMailerTable(std::string& out, const MailerReport& report);
void AppendAddressTable(std::string& out, const AddressReport& report);

}  // namespace hubtally
