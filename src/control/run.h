// Everything the program keeps for the whole run, in one object passed by
// reference: the configuration, the run flags, the date texts, the shared
// search state of the tally stores and the activity log. The upper-case names
// are the design's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "control/activity_log.h"

namespace hubtally {

inline constexpr const char* kPROG = "QVX OrvaneBBS Multi Tool";

// One of the board's own network addresses, as configured.
struct NETADDRESSRECORD {
  int32_t ZONE = 0;
  int32_t NET = 0;
  int32_t NODE = 0;
  std::string DOMAIN;  // at most 8 characters
  // Written forms the lookups compare against, made once when read.
  std::string address_text;  // zone ":" net "/" node
  std::string zone_text;     // zone
};

// The search state shared by all four stores (one store is in use at a time).
struct SearchState {
  int32_t FOUNDFLAG = 0;
  int32_t FOUNDREC = 0;
  int32_t CURREC = 0;
};

struct Run {
  // Configuration (qvx.ini).
  std::string BBSNAME;
  std::string SYSOP;
  std::string LOGSPATH;    // own log directory, a plain prefix
  std::string ORVANELOGS;  // host's log directory, a plain prefix
  std::vector<NETADDRESSRECORD> NETADDRESS;
  std::vector<std::string> ECHOEXCLUDE;
  std::vector<std::string> NETWORKEXCLUDE;

  // Run flags (command line).
  bool ECHOBOOL = false, NODEBOOL = false, MAILBOOL = false, ONETBOOL = false, LOGBOOL = false;
  bool ESORTMESS = false, ESORTNET = false, ESORTDUPE = false, ESORTOUT = false, ESORTECHO = false;
  int32_t REPORTDATE = 0;

  // Start-up texts.
  std::string VER;
  std::string SYSOS;
  std::string RUNPATH;
  std::string program_path;  // argv[0], as invoked
  std::vector<std::string> arguments;

  // Dates.
  std::string ECHODATE;
  std::string NODEDATE;
  std::string LYEAR, LMONTH, LDAY;
  std::string LOGPATH;  // the backup day directory

  // Echomail totals and the current network name.
  int32_t TOTALIN = 0, TOTALOUT = 0, TOTALDUPE = 0;
  std::string TEMPDOMAIN;

  // Driver counters and the shared search state.
  int32_t COUNTER = 1;
  int32_t MISNODE = 0;
  int32_t LASTREC = 0;
  SearchState search;

  ActivityLog LOGFILE;
};

}  // namespace hubtally
