/*
 * Writes two client-side logs: outbound BINKP polls and QWK mail exchanges over FTP. Each writer
 * repeats whole runs, from startup line to shutdown line, until the log reaches its byte budget.
 * The helpers share one clock by reference and move it forward as they write, so stamps never run
 * backwards within a log. Nothing is sent over a network; hosts, sizes and outcomes come from the
 * universe and the random stream.
 */
#include <string>
#include <utility>

#include "writers.h"

namespace boardgen {
namespace {

const char* kStartup = "Startup v2.1.0 2026/11/30 Linux/64 compiled 2026/11/30 11:42:07";
const char* kDays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
const char* kRefusals[] = {"Connection refused", "Connection timed out", "No route to host"};

void Line(LogFile& out, const Clock& clock, std::string_view text, char lead = '+') {
  out.Stamp(clock, lead) << text;
  out.EndLine();
}

void Transfer(Rng& rng, LogFile& out, Clock& clock, bool sending) {
  std::string file;
  // Builds a name of eight hex digits, a weekday and one digit, such as 0A1B2C3D.MO4.
  for (int k = 0; k < 8; ++k) file.push_back("0123456789ABCDEF"[rng.Below(16)]);
  file += std::string(".") + kDays[rng.Below(7)] + std::to_string(rng.Below(10));
  int64_t size = rng.LogUniform(300, 1500000);
  out.Stamp(clock) << (sending ? "- Sending: " : "- Receiving: ") << file << " (";
  out.Grouped(size) << " bytes)";
  out.EndLine();
  clock.Advance(rng.Below(3));
  if (sending) {
    out.Stamp(clock) << "- Sent " << file << ", ";
    // The rate repeats the size, as if the transfer had taken one second, whatever the clock did.
    out.Grouped(size) << " cps";
  } else {
    out.Stamp(clock) << "- Received " << file << " OK, CRC32 ";
    // Eight digits keep just the low 32 bits of the 64-bit draw, the width of a CRC32.
    out.Hex(rng.Next(), 8);
  }
  out.EndLine();
}

void Poll(const Universe& u, Rng& rng, LogFile& out, Clock& clock) {
  // u.polled holds indexes into u.nodes, and a node listed there more than once is polled more
  // often.
  const Node& node = u.nodes[rng.Pick(u.polled)];
  out.Stamp(clock) << "Polling BINKP node " << node.address << " (" << node.host << ":24554)";
  out.EndLine();
  out.Stamp(clock) << "- Connecting to " << node.host << ":24554";
  out.EndLine();
  clock.Advance(rng.Below(2));
  // A failed poll ends here, with no session lines; the caller goes on to the next queued node.
  if (rng.Chance(0.06)) {
    out.Stamp(clock, '!') << "- Unable to connect: " << kRefusals[rng.Below(3)];
    out.EndLine();
    return;
  }
  out.Stamp(clock) << "- Connected by IPV4 to " << RandomIp(rng);
  out.EndLine();
  // Holds pointers into the node, so the strings are not copied; the universe outlives the call.
  const std::pair<const char*, const std::string*> details[] = {{"- System ", &node.system},
                                                                {"- SysOp ", &node.sysop},
                                                                {"- Location ", &node.location},
                                                                {"- Mailer ", &node.mailer},
                                                                {"- ADR ", &node.announced}};
  for (const auto& [label, text] : details) {
    out.Stamp(clock) << label << *text;
    out.EndLine();
  }
  Line(out, clock, "- Authenticated via CRAM-MD5");
  // Half the sessions send nothing. The loops below run exactly these counts, so the closing line
  // agrees with the transfers listed above it.
  int sent = rng.Chance(0.5) ? rng.Between(1, 3) : 0;
  int received = rng.Chance(0.6) ? rng.Between(1, 4) : 0;
  for (int k = 0; k < sent; ++k) Transfer(rng, out, clock, true);
  for (int k = 0; k < received; ++k) Transfer(rng, out, clock, false);
  out.Stamp(clock) << "- Session ended (" << std::to_string(sent) << " sent, "
                   << std::to_string(received) << " rcvd, 0 skip)";
  out.EndLine();
}

void Exchange(const Universe& u, Rng& rng, LogFile& out, Clock& clock) {
  const std::string& name = rng.Pick(u.qwk_networks);
  std::string host = "qwk.";
  // Setting bit 0x20 lowers ASCII capitals and leaves small letters alone: CoveNet gives
  // qwk.covenet.
  for (char c : name) host.push_back(static_cast<char>(c | 0x20));
  Line(out, clock, kStartup);
  Line(out, clock, "Exchanging Mail for " + name);
  Line(out, clock, "- Connecting to " + host + ".net:21 (FTP)");
  clock.Advance(rng.Below(3));
  // A failed connection skips the session but still reaches the Shutdown line, so each run is
  // closed.
  if (rng.Chance(0.05)) {
    Line(out, clock, std::string("- Unable to connect: ") + kRefusals[1], '!');
  } else {
    Line(out, clock, "- Logged in as HUB42");
    if (rng.Chance(0.8)) {
      Line(out, clock, "- Downloading HUB42.QWK");
      out.Stamp(clock) << "- OK: HUB42.QWK (";
      out.Grouped(rng.LogUniform(2000, 900000)) << " bytes)";
      out.EndLine();
      Line(out, clock, "- Imported " + std::to_string(rng.Between(1, 300)) + " messages");
    } else {
      Line(out, clock, "- No QWK packet waiting");
    }
    if (rng.Chance(0.45)) {
      Line(out, clock, "- Exported " + std::to_string(rng.Between(1, 40)) + " messages");
      Line(out, clock, "- Uploading HUB42.REP");
      out.Stamp(clock) << "- OK: HUB42.REP (";
      out.Grouped(rng.LogUniform(500, 60000)) << " bytes)";
      out.EndLine();
    }
    Line(out, clock, "- Disconnected");
  }
  Line(out, clock, "Shutdown");
}

}  // namespace

// The budget is tested only between runs, so the log ends on a complete run and may pass the
// budget by up to one run. A budget of 0 writes nothing. The clock is a copy, so the caller's
// stays as it was.
void WritePollLog(const Universe& u, Rng& rng, LogFile& out, uint64_t budget, Clock clock) {
  while (out.bytes() < budget) {
    Line(out, clock, kStartup);
    int queued = rng.Between(1, 3);
    Line(out, clock, "Scanning outbound: " + std::to_string(queued) + " nodes queued");
    for (int k = 0; k < queued; ++k) Poll(u, rng, out, clock);
    Line(out, clock, "Shutdown");
    clock.Advance(300);
  }
}

void WriteQwkLog(const Universe& u, Rng& rng, LogFile& out, uint64_t budget, Clock clock) {
  while (out.bytes() < budget) {
    Exchange(u, rng, out, clock);
    clock.Advance(rng.Between(600, 3600));
  }
}

}  // namespace boardgen
