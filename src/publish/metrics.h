// The metrics file: what the last run counted, in the Prometheus text
// format, for node_exporter's textfile collector. Every value is a gauge
// (each run counts afresh from the logs present) and a true count, where
// the tally files and reports wrap at 32 bits; each family has its HELP and
// TYPE lines; the families of a mode that did not run are left out.
//
//   hubtally_echo_messages{echo,network,kind="imported|exported|dupes"}
//       each echo the echomail report lists
//   hubtally_node_connections{node}
//   hubtally_node_messages{node,direction="in|out"}
//   hubtally_node_bytes{node,direction="in|out"}
//       each node as the node report names it; rows that share a name there
//       (the QWK networks, all 999:999/999) add up into one series
//   hubtally_mailer_seen{mailer}
//       each mailer the mailer report lists
//   hubtally_address_seen{zone,net,node,network}
//       every address and network announced, one series each
//   hubtally_link_expected{node}
//       1 for each expected link (Link=), so that an alert can ask
//       `hubtally_link_expected unless on(node) hubtally_node_connections > 0`;
//       with the N mode's families only
//   hubtally_sessions{hour="00".."23",kind="answered|polled"}
//       the N mode's sessions by the hour of their stamps, with a day history
//   hubtally_quiet_hour_slots
//       the hours of the backup day the quiet-hours rule names, with a day
//       history whose trends report was made
//   hubtally_last_run_timestamp_seconds, hubtally_last_run_success (1 for a run
//   that is to end with exit status 0),
//   hubtally_run_duration_seconds
//       every run
//
// Label values are written as label_value.h says, so every series keeps a
// set of labels of its own whatever bytes the names hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/echo_report.h"
#include "report/mailer_report.h"
#include "report/node_report.h"
#include "store/address_store.h"
#include "store/session_hours.h"

namespace hubtally {

// What the file tells: the reports and list of the modes that ran (null for
// one that did not), and how the run ended.
struct MetricsInput {
  const EchoReport* echo = nullptr;
  const NodeReport* nodes = nullptr;
  const MailerReport* mailers = nullptr;
  const std::vector<AddressTally>* addresses = nullptr;
  bool success = false;         // a normal end with every output written
  int64_t end_time = 0;         // when the run ended, in seconds since 1970
  double duration_seconds = 0;  // from the program's start to its end
  const std::vector<std::string>* expected_links = nullptr;  // Link=
  const SessionHours* session_hours = nullptr;                // none: the family left out
  std::optional<int32_t> quiet_hours;                         // none: the family left out
};

// The whole file.
std::string MetricsText(const MetricsInput& input);

}  // namespace hubtally
