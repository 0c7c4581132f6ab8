#include "collect/mailer_collector.h"

#include "base/marker_scan.h"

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
  MarkerScan mailer(kMailerMarker);  // most lines name no mailer: searched ahead
  bool dating = date != nullptr;
  std::string_view line;
  while (log.Next(line)) {
    if (dating) dating = date->Look(line);
    if (mailer.In(log, line)) CountMailerLine(line, store);
  }
}

}  // namespace hubtally
