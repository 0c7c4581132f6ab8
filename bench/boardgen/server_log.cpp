/*
 * Writes the log of a server handling many callers at once, with the lines of different sessions
 * interleaved. A session's whole script is drawn when the caller connects and parked in a slot;
 * each tick then lets busy slots write at most one line each. That keeps every session's own lines
 * in order while mixing them with the others. The prefix made from service and slot number is what
 * ties a line to its session.
 */
#include <array>
#include <string>
#include <vector>

#include "writers.h"

namespace boardgen {
namespace {

constexpr int kBinkpSlots = 15;
// One pool serves all services but BINKP, so a slot number here is unique across them: HTTP 2 and
// FTP 2 are never active together.
constexpr int kOtherSlots = 10;
const char* kDays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
const char* kFailures[] = {"Timeout waiting for remote", "Remote closed the connection",
                           "Invalid frame received", "Connection reset by peer",
                           "Remote is not a binkp mailer"};
const char* kPaths[] = {"/",
                        "/index.html",
                        "/files/",
                        "/files/nodelist.zip",
                        "/echolist.txt",
                        "/favicon.ico",
                        "/robots.txt",
                        "/doors/",
                        "/wp-login.php"};

struct ScriptLine {
  char lead;  // '+' or '!'
  std::string text;
};

// A connection in progress: the lines it has still to write.
struct Session {
  std::string prefix;  // "BINKP 3 " or "HTTP 2 "
  std::vector<ScriptLine> lines;
  size_t next = 0;
  // A slot with no lines, as at the start, or with all its lines written counts as free.
  bool active() const { return next < lines.size(); }
};

std::string FileName(Rng& rng) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name;
  for (int k = 0; k < 8; ++k) name.push_back(kHex[rng.Below(16)]);
  return name + "." + kDays[rng.Below(7)] + std::to_string(rng.Below(10));
}

std::string Grouped(int64_t value) {
  std::string digits = std::to_string(value), out;
  for (size_t k = 0; k < digits.size(); ++k) {
    // A comma goes in where the digits still to come are a multiple of three: in 12345 that is at
    // k = 2, giving 12,345.
    if (k > 0 && (digits.size() - k) % 3 == 0) out.push_back(',');
    out.push_back(digits[k]);
  }
  return out;
}

// Appends two lines per file and reports the counts through sent and received, which the caller
// needs for its closing line.
void Transfers(Rng& rng, std::vector<ScriptLine>& lines, int& sent, int& received) {
  sent = rng.Chance(0.45) ? rng.Between(1, 4) : 0;
  received = rng.Chance(0.3) ? rng.Between(1, 3) : 0;
  for (int k = 0; k < sent; ++k) {
    // The size is formatted once, so both lines of a file show the same figure.
    std::string file = FileName(rng), size = Grouped(rng.LogUniform(200, 2000000));
    lines.push_back({'+', "Sending: " + file + " (" + size + " bytes)"});
    lines.push_back({'+', "Sent " + file + " " + size + " bytes in 1s, " + size + " cps"});
  }
  for (int k = 0; k < received; ++k) {
    std::string file = FileName(rng), size = Grouped(rng.LogUniform(200, 2000000));
    lines.push_back({'+', "Receiving: " + file + " (" + size + " bytes)"});
    // The checksum is a decimal number below 99999999, without leading zeros.
    lines.push_back(
        {'+', "Received " + file + " OK, CRC32 " + std::to_string(rng.Next() % 99999999)});
  }
}

std::vector<ScriptLine> BinkpSession(const Universe& u, Rng& rng) {
  std::vector<ScriptLine> lines;
  lines.push_back({'+', "Connect from " + RandomIp(rng) + " (port " +
                            std::to_string(rng.Between(1024, 65535)) + ")"});
  // One caller in ten fails before saying who it is, so no node is drawn and the session closes
  // with zero counts.
  if (rng.Chance(0.1)) {
    lines.push_back({'+', "Hostname unknown"});
    lines.push_back({'!', kFailures[rng.Below(std::size(kFailures))]});
    lines.push_back({'+', "Session ended (0 sent, 0 rcvd, 0 skip)"});
    return lines;
  }
  // The draw is weighted toward low indexes, so a few nodes make many of the calls.
  const Node& node = u.nodes[u.caller.Draw(rng)];
  lines.push_back({'+', "Hostname " + node.host});
  lines.push_back({'+', "System " + node.system});
  lines.push_back({'+', "SysOp " + node.sysop});
  lines.push_back({'+', "Location " + node.location});
  // About half the nodes have no flags; their sessions leave this line out.
  if (!node.flags.empty()) lines.push_back({'+', "Nodelist flags " + node.flags});
  lines.push_back({'+', "Mailer " + node.mailer});
  lines.push_back({'+', "ADR " + node.announced});
  lines.push_back({'+', "Authenticating " + node.address + "@" + u.networks[node.network].domain});
  lines.push_back(
      {'+', rng.Chance(0.7) ? "Using CRAM-MD5 authentication" : "Using plain-text password"});
  if (!node.secure) lines.push_back({'+', "Unsecured session"});
  int sent = 0, received = 0;
  Transfers(rng, lines, sent, received);
  lines.push_back({'+', "Session ended (" + std::to_string(sent) + " sent, " +
                            std::to_string(received) + " rcvd, 0 skip)"});
  return lines;
}

std::vector<ScriptLine> OtherSession(Rng& rng, std::string& service) {
  // HTTP is listed twice to give it two chances in six.
  static const char* kServices[] = {"HTTP", "HTTP", "FTP", "SSH", "TELNET", "NNTP"};
  service = kServices[rng.Below(std::size(kServices))];
  std::vector<ScriptLine> lines;
  lines.push_back({'+', "Connect from " + RandomIp(rng)});
  if (service == "HTTP") {
    int gets = rng.Between(1, 3);
    for (int k = 0; k < gets; ++k)
      lines.push_back({'+', std::string("GET ") + kPaths[rng.Below(std::size(kPaths))] + " 200"});
  } else if (service == "FTP") {
    // Both arms name ScriptLine because a conditional expression cannot take bare braced lists.
    lines.push_back(rng.Chance(0.4) ? ScriptLine{'!', "Login failed for user admin"}
                                    : ScriptLine{'+', "User anonymous logged in"});
  } else {
    lines.push_back({'+', "No login, dropping caller"});
  }
  lines.push_back({'+', "Session closed"});
  return lines;
}

void StartupLines(LogFile& out, const Clock& clock) {
  for (const char* text :
       {"Server startup v2.1.0 (Linux/64)", "BINKP server listening on port 24554 (15 max)",
        "TELNET server listening on port 23 (10 max)", "SSH server listening on port 22 (10 max)",
        "HTTP server listening on port 80 (20 max)", "FTP server listening on port 21 (8 max)",
        "NNTP server listening on port 119 (5 max)"}) {
    out.Stamp(clock) << text;
    out.EndLine();
  }
}

// Starts a session in the lowest free slot, as the server hands them out.
template <size_t N>
void StartIn(std::array<Session, N>& slots, const std::string& service,
             std::vector<ScriptLine> lines) {
  // If every slot is busy the loop ends without storing the session, and the caller leaves no
  // trace in the log.
  for (size_t k = 0; k < N; ++k) {
    if (slots[k].active()) continue;
    slots[k] = {service + " " + std::to_string(k + 1) + " ", std::move(lines), 0};
    return;
  }
}

template <size_t N>
void Advance(std::array<Session, N>& slots, Rng& rng, LogFile& out, const Clock& clock) {
  // Starting at a random slot and wrapping round keeps low slots from always writing first within
  // a tick.
  size_t first = rng.Below(N);
  for (size_t k = 0; k < N; ++k) {
    Session& s = slots[(first + k) % N];
    // A busy slot writes with a chance of 0.3 per tick, so a script of ten lines takes about 33
    // ticks.
    if (!s.active() || !rng.Chance(0.3)) continue;
    const ScriptLine& line = s.lines[s.next++];
    out.Stamp(clock, line.lead) << s.prefix << line.text;
    out.EndLine();
  }
}

}  // namespace

void WriteServerLog(const Universe& u, Rng& rng, LogFile& out, uint64_t budget, Clock clock) {
  std::array<Session, kBinkpSlots> binkp;
  std::array<Session, kOtherSlots> other;
  StartupLines(out, clock);
  // Sessions still active when the budget is reached are cut off in mid-script. The startup lines
  // are written even for a budget of 0.
  while (out.bytes() < budget) {
    if (rng.Chance(0.12)) StartIn(binkp, "BINKP", BinkpSession(u, rng));
    if (rng.Chance(0.03)) {
      std::string service;
      // Kept apart from the StartIn call because it fills in service, which StartIn reads.
      std::vector<ScriptLine> lines = OtherSession(rng, service);
      StartIn(other, service, std::move(lines));
    }
    Advance(binkp, rng, out, clock);
    Advance(other, rng, out, clock);
    // A tick lasts 0 to 2 seconds, so lines from several ticks can share one stamp.
    clock.Advance(rng.Below(3));
  }
}

}  // namespace boardgen
