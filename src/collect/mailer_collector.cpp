/*
 * Cuts the mailer name out of a log line and counts it in the store, either for a single line or
 * for a whole log driven through a MailerCounter.
 */
#include "collect/mailer_collector.h"

namespace hubtally {
namespace {

constexpr std::string_view kMailerMarker = "Mailer ";

}  // namespace

void CountMailerLine(std::string_view line, MailerStore& store) {
  size_t at = line.find(kMailerMarker);
  if (at == std::string_view::npos) return;
  store.CountSighting(line.substr(at + kMailerMarker.size()));
}

void CountMailerLog(LineReader& log, MailerStore& store, PlusLineDate* date) {
  MailerCounter counter(store);
  bool dating = date != nullptr;
  std::string_view line;
  while (log.Next(line)) {
    // Look's answer replaces the flag, so after its first false the scan is shown no further line;
    // with a null date the flag starts false and the pointer is never followed.
    if (dating) dating = date->Look(line);
    counter.Line(log, line);
  }
}

}  // namespace hubtally
