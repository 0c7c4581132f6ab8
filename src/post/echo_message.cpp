#include "post/echo_message.h"

#include <algorithm>
#include <cstdlib>

#include "post/msgid_serial.h"

namespace hubtally {
namespace {

constexpr size_t kOriginLineLimit = 79;

// The bytes a posted line shows as "?": every control byte but the tab. A
// tosser reads three of them as structure (NUL ends the message, CR ends a
// line, 0x01 opens a kludge line), and the others reach the reader's
// terminal, where an escape byte starts a sequence that can clear the
// screen or retitle the window; the names in a report come from remote
// systems. Bytes from 0x80 up are characters of CP437 or UTF-8 and pass.
bool ShownAsQuestionMark(char c) {
  auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\t') || byte == 0x7F;
}

// The report's lines, each ended by CR instead of its line feed. A line
// that begins as a SEEN-BY line would be taken for one, and dropped or
// merged into the message's own, so it is shifted one space right.
void AppendLines(std::string& out, std::string_view part) {
  while (!part.empty()) {
    size_t feed = part.find('\n');
    std::string_view line = part.substr(0, feed);
    if (line.starts_with("SEEN-BY:")) out.push_back(' ');
    for (char c : line) out.push_back(ShownAsQuestionMark(c) ? '?' : c);
    out.push_back('\r');
    part.remove_prefix(feed == std::string_view::npos ? part.size() : feed + 1);
  }
}

// A text from the settings on a line of the message, shown as the report's
// lines are.
std::string LineSafe(std::string_view text) {
  std::string out(text);
  std::replace_if(out.begin(), out.end(), ShownAsQuestionMark, '?');
  return out;
}

std::string OriginLine(const EchoPoster& poster) {
  std::string address = " (" + AddressText(poster.address) + ")";
  std::string line = " * Origin: ";
  size_t room = kOriginLineLimit - std::min(kOriginLineLimit, line.size() + address.size());
  line += LineSafe(std::string_view(poster.board_name).substr(0, room));
  return line + address;
}

// A kludge line: the byte 0x01, the line, CR.
void AppendKludge(std::string& text, std::string_view line) {
  text += '\x01';
  text += line;
  text += '\r';
}

std::string NetNode(const FidoAddress& address) {
  return std::to_string(address.net) + "/" + std::to_string(address.node);
}

}  // namespace

std::vector<std::string_view> SplitAtLines(std::string_view text, size_t limit) {
  std::vector<std::string_view> parts;
  limit = std::max<size_t>(limit, 1);
  while (text.size() > limit) {
    size_t last_feed = text.rfind('\n', limit - 1);
    size_t cut = last_feed == std::string_view::npos ? limit : last_feed + 1;
    parts.push_back(text.substr(0, cut));
    text.remove_prefix(cut);
  }
  if (!text.empty() || parts.empty()) parts.push_back(text);
  return parts;
}

std::string SubjectOf(std::string_view name, std::string_view date, size_t part, size_t parts) {
  std::string subject(name);
  if (!date.empty()) {
    subject += ", ";
    for (char c : date) subject.push_back(c >= ' ' && c <= '~' ? c : '?');
  }
  std::string suffix;
  if (parts > 1) suffix = " (part " + std::to_string(part) + "/" + std::to_string(parts) + ")";
  subject.resize(std::min(subject.size(), kSubjectLimit - std::min(kSubjectLimit, suffix.size())));
  return subject + suffix;
}

std::string AddressText(const FidoAddress& address) {
  // Built by appending: g++ 12 warns falsely (-Wrestrict) of "." + a string.
  std::string text = std::to_string(address.zone);
  text += ':';
  text += NetNode(address);
  if (address.point != 0) {
    text += '.';
    text += std::to_string(address.point);
  }
  return text;
}

std::string UtcOffsetText(int minutes) {
  std::string text = minutes < 0 ? "-" : "";
  int magnitude = std::abs(minutes);
  std::string hours = std::to_string(magnitude / 60 % 100);
  std::string rest = std::to_string(magnitude % 60);
  text += std::string(2 - hours.size(), '0') + hours;
  text += std::string(2 - rest.size(), '0') + rest;
  return text;
}

std::string MessageText(const EchoPoster& poster, std::string_view part, uint32_t serial,
                        int utc_offset_minutes) {
  const std::string program = "hubtally " + LineSafe(poster.program_version);
  std::string text;
  text.reserve(part.size() + 512);
  text += "AREA:" + LineSafe(poster.echo) + "\r";
  AppendKludge(text, "MSGID: " + AddressText(poster.address) + " " + SerialText(serial));
  // The packed message holds the boss's net and node only; the point is here.
  if (poster.address.point != 0) AppendKludge(text, "FMPT " + std::to_string(poster.address.point));
  AppendKludge(text, "PID: " + program);
  AppendKludge(text, "TZUTC: " + UtcOffsetText(utc_offset_minutes));
  AppendKludge(text, poster.charset == Charset::kUtf8 ? "CHRS: UTF-8 4" : "CHRS: CP437 2");
  AppendLines(text, part);
  text += "--- " + program + "\r";
  text += OriginLine(poster) + "\r";
  // SEEN-BY and PATH name nodes, net/node. A point is in neither, and its
  // boss's net/node there would tell the point's own tosser that the boss
  // has seen the message: one that checks SEEN-BY never sends it on.
  if (poster.address.point == 0) {
    text += "SEEN-BY: " + NetNode(poster.address) + "\r";
    AppendKludge(text, "PATH: " + NetNode(poster.address));
  }
  return text;
}

std::vector<EchoMessage> EchoMessages(const EchoPoster& poster,
                                      const std::vector<ReportToPost>& reports,
                                      uint32_t first_serial, int utc_offset_minutes) {
  std::vector<EchoMessage> messages;
  uint32_t serial = first_serial;
  for (const ReportToPost& report : reports) {
    std::vector<std::string_view> parts = SplitAtLines(report.text);
    for (size_t i = 0; i < parts.size(); ++i) {
      messages.push_back({SubjectOf(report.name, report.date, i + 1, parts.size()),
                          MessageText(poster, parts[i], serial++, utc_offset_minutes)});
    }
  }
  return messages;
}

size_t MessageCount(const std::vector<ReportToPost>& reports) {
  size_t count = 0;
  for (const ReportToPost& report : reports) count += SplitAtLines(report.text).size();
  return count;
}

}  // namespace hubtally
