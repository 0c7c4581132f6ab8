#include "collect/mailer_collector.h"

#include <algorithm>

#include "collect/field.h"
#include "collect/line_reader.h"
#include "store/mailer_store.h"

namespace hubtally {
namespace {

constexpr std::string_view kMailerMarker = "Mailer ";

}  // namespace

bool TakeMailerDate(Run& run, std::string_view line) {
  if (!run.ECHODATE.empty()) return false;
  if (BeginsWith(line, "+")) run.ECHODATE.assign(line.substr(std::min<size_t>(2, line.size()), 10));
  return run.ECHODATE.empty();
}

void CountMailerLine(Run& run, MailerStore& store, std::string_view line) {
  size_t at = line.find(kMailerMarker);
  if (at == std::string_view::npos) return;
  std::string_view name = line.substr(at + kMailerMarker.size(), kMailerWidth);
  int32_t found = store.FINDMAILER(name);
  if (run.search.FOUNDFLAG == 1) {
    run.search.CURREC = found;
    store.EDITMAILERRECORD();
  } else {
    store.Append(MAILERLOG{std::string(name), 1});
  }
}

void MAILDATAMIS(Run& run, MailerStore& store, LineReader& MISLOG, bool scan_date) {
  MISLOG.Rewind();
  std::string_view line;
  while (MISLOG.Next(line)) {
    if (scan_date) scan_date = TakeMailerDate(run, line);
    CountMailerLine(run, store, line);
  }
}

}  // namespace hubtally
