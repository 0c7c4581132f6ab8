/*
 * Fills a log with alternating toss and scan runs until it holds the asked number of bytes. A toss
 * run writes bundles of packets and appends each accepted message to a shared list, which the scan
 * run that follows walks to write one export line per receiving link. Both runs advance the same
 * clock, while a single packet only reads it, so its lines share one stamp. Everything variable
 * comes from the one generator, so adding or reordering a draw changes all that follows.
 */
#include <string>
#include <vector>

#include "writers.h"

namespace boardgen {
namespace {

const char* kStartup = "Startup v2.1.0 2026/11/30 Linux/64 compiled 2026/11/30 11:42:07";
const char* kDays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};

// Both members are indexes, into `Universe::echoes` and `Universe::nodes`; the origin is kept so
// that the scan run can leave it out.
struct Imported {
  int echo;
  int origin;
};

// One packet from a node: its messages go to echoes of the node's network.
void TossPacket(const Universe& u, Rng& rng, LogFile& out, const Clock& clock, int& count,
                int& dupes, std::vector<Imported>& imported) {
  int origin = static_cast<int>(u.caller.Draw(rng));
  const Node& node = u.nodes[origin];
  const Network& net = u.networks[node.network];
  out.ShortStamp(clock) << "Importing ";
  out.Hex(rng.Next(), 8) << (rng.Chance(0.1) ? ".pkt (" : ".PKT (") << node.address << " to "
                         << net.hub_address << ')';
  out.EndLine();
  int messages = static_cast<int>(rng.LogUniform(1, 60));
  for (int m = 0; m < messages; ++m) {
    const std::vector<int>& pool = u.echoes_of[node.network];
    // The draw is a popularity rank within the network, and `pool` turns that rank into an index
    // into `u.echoes`.
    int echo = pool[u.echo_popularity[node.network].Draw(rng)];
    // A duplicate takes no import number and is not put in `imported`, so it is never exported.
    if (rng.Chance(0.02)) {
      out.ShortStamp(clock) << "Duplicate message found in " << u.echoes[echo].name;
      out.EndLine();
      ++dupes;
      continue;
    }
    std::string name = u.echoes[echo].name;
    if (rng.Chance(0.01)) {  // a tosser that writes the tag as the uplink sent it
      // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61); digits and punctuation stay as they
      // are. Only this copy changes, so the export lines keep the usual spelling.
      for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c | 0x20 : c);
    }
    out.ShortStamp(clock) << "Import #" << std::to_string(++count) << " to " << name;
    out.EndLine();
    imported.push_back({echo, origin});
  }
}

// The counters live for one run: import numbers start at 1 and go on across its packets and
// bundles.
void TossRun(const Universe& u, Rng& rng, LogFile& out, Clock& clock,
             std::vector<Imported>& imported) {
  for (const char* text : {kStartup, "Process: Importing EchoMail", "Waiting for BUSY nodes",
                           "Import from /home/bbs/echomail/in/"}) {
    out.ShortStamp(clock) << text;
    out.EndLine();
  }
  int count = 0, dupes = 0;
  int bundles = rng.Between(1, 6);
  for (int b = 0; b < bundles; ++b) {
    out.ShortStamp(clock) << "Extracting ";
    out.Hex(rng.Next(), 8) << '.' << kDays[rng.Below(7)] << static_cast<char>('0' + rng.Below(10));
    out.EndLine();
    int packets = rng.Between(1, 3);
    for (int p = 0; p < packets; ++p) TossPacket(u, rng, out, clock, count, dupes, imported);
    clock.Advance(rng.Below(2));
  }
  // Drawing from 10 to 99 keeps two digits after the "0.", so the time reads as hundredths.
  out.ShortStamp(clock) << "Results: " << std::to_string(count) << " echo, 0 netmail, "
                        << std::to_string(dupes) << " dupes, 0 bad in 0."
                        << std::to_string(rng.Between(10, 99)) << 's';
  out.EndLine();
}

// Every imported message goes out to the echo's other links.
void ScanRun(const Universe& u, Rng& rng, LogFile& out, Clock& clock,
             const std::vector<Imported>& imported) {
  out.ShortStamp(clock) << "Process: Exporting EchoMail";
  out.EndLine();
  out.ShortStamp(clock) << "Scanning " << std::to_string(u.echoes.size()) << " message bases";
  out.EndLine();
  int exported = 0;
  for (const Imported& message : imported) {
    const Echo& echo = u.echoes[message.echo];
    for (int link : echo.links) {
      // A message is not sent back to the node it came from: with links 3, 8 and 12 and origin 8,
      // two lines are written.
      if (link == message.origin) continue;
      const Node& node = u.nodes[link];
      out.ShortStamp(clock) << "Export " << echo.name << " to " << node.address << '@'
                            << u.networks[node.network].domain;
      out.EndLine();
      ++exported;
    }
  }
  clock.Advance(1);
  out.ShortStamp(clock) << "Results: " << std::to_string(exported)
                        << " echo, 0 netmail exported in 0." << std::to_string(rng.Between(10, 99))
                        << 's';
  out.EndLine();
  // The elements are all made `std::string` because a braced list in a range-for needs one common
  // type.
  for (std::string text :
       {std::string("Process: Linking Messages"),
        "Linked " + std::to_string(u.echoes.size()) + " message bases", std::string("Shutdown")}) {
    out.ShortStamp(clock) << text;
    out.EndLine();
  }
}

}  // namespace

// The budget is tested only between rounds, so the log ends with a complete scan run and may
// exceed the budget by up to one round. The clock is a copy, so the caller's does not move.
void WriteUtilityLog(const Universe& u, Rng& rng, LogFile& out, uint64_t budget, Clock clock) {
  std::vector<Imported> imported;
  while (out.bytes() < budget) {
    // Without this, the next scan would export the earlier rounds' messages again.
    imported.clear();
    TossRun(u, rng, out, clock, imported);
    ScanRun(u, rng, out, clock, imported);
    clock.Advance(rng.Between(60, 1800));
  }
}

}  // namespace boardgen
