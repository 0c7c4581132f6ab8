// hubtally_boardgen: writes the run directory of a busy hub whose host logs
// hold about the given number of megabytes (10^6 bytes), reproducibly from a
// seed:
//
//   hubtally_boardgen DIR [--mb 100] [--seed 1]
//
// DIR/qvx.ini, DIR/logs/ (the activity log's target) and DIR/orvane/logs/
// with mutil.log, mis.log, mis.1.log to mis.3.log, fidopoll.log and
// qwkpoll.log, in the shares a busy hub's logs have.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "log_file.h"
#include "universe.h"
#include "writers.h"

namespace {

using boardgen::Clock;
using boardgen::LogFile;
using boardgen::Rng;
using boardgen::Universe;

using Writer = void (*)(const Universe&, Rng&, LogFile&, uint64_t, Clock);

struct Share {
  const char* name;
  double fraction;
  Writer write;
  int64_t start;  // seconds after 2026-01-01 at which the log begins
};

constexpr Share kShares[] = {
    {"mutil.log", 0.18, boardgen::WriteUtilityLog, 29 * 86400},
    {"mis.3.log", 0.15, boardgen::WriteServerLog, 0},
    {"mis.2.log", 0.15, boardgen::WriteServerLog, 60 * 86400},
    {"mis.1.log", 0.15, boardgen::WriteServerLog, 120 * 86400},
    {"mis.log", 0.15, boardgen::WriteServerLog, 180 * 86400},
    {"fidopoll.log", 0.20, boardgen::WritePollLog, 29 * 86400},
    {"qwkpoll.log", 0.02, boardgen::WriteQwkLog, 29 * 86400},
};

void WriteConfig(const std::string& path, const Universe& u, uint64_t seed, double mb) {
  std::ofstream ini(path);
  ini << "; qvx.ini of a generated busy hub (hubtally_boardgen --seed " << seed << " --mb " << mb
      << ")\n[Board]\nBBS=" << u.bbs_name << "\nSysop=" << u.sysop
      << "\nLogPath=logs/\nOrvaneLogs=orvane/logs/\n\n[Networks]\n";
  for (const auto& net : u.networks)
    ini << "NetAddress=" << net.hub_address << '@' << net.domain << '\n';
  ini << "\n[Report]\n";
  for (const auto& echo : u.exclude_echoes) ini << "EchoExclude=" << echo << '\n';
  for (const auto& net : u.exclude_networks) ini << "NetworkExclude=" << net << '\n';
  if (!ini) {
    std::cerr << "boardgen: cannot write " << path << '\n';
    std::exit(1);
  }
}

int Usage() {
  std::cerr << "usage: hubtally_boardgen DIR [--mb MEGABYTES] [--seed N]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string dir = argv[1];
  double mb = 100;
  uint64_t seed = 1;
  for (int k = 2; k + 1 < argc; k += 2) {
    std::string flag = argv[k];
    if (flag == "--mb") {
      mb = std::atof(argv[k + 1]);
    } else if (flag == "--seed") {
      seed = std::strtoull(argv[k + 1], nullptr, 10);
    } else {
      return Usage();
    }
  }
  if (argc % 2 != 0 || mb <= 0) return Usage();

  std::filesystem::create_directories(dir + "/orvane/logs");
  std::filesystem::create_directories(dir + "/logs");
  Rng rng(seed);
  Universe universe = boardgen::MakeUniverse(rng);
  WriteConfig(dir + "/qvx.ini", universe, seed, mb);
  uint64_t salt = 0;
  for (const Share& share : kShares) {
    // Each log draws from its own stream, so no log depends on another's size.
    Rng stream(seed * 0x9E3779B97F4A7C15ull + ++salt);
    LogFile out(dir + "/orvane/logs/" + share.name);
    share.write(universe, stream, out, static_cast<uint64_t>(mb * 1e6 * share.fraction),
                Clock{share.start});
  }
  return 0;
}
