#include "app/report_posting.h"

#include <algorithm>
#include <cstdint>

#include "base/backup_day.h"
#include "base/run_error.h"
#include "base/whole_file.h"
#include "post/msgid_serial.h"
#include "post/packet_address.h"
#include "post/packet_format.h"
#include "post/packet_writer.h"
#include "post/report_packet.h"
#include "report/address_report.h"
#include "report/echo_report.h"
#include "report/mailer_report.h"
#include "report/node_report.h"
#include "report/trends_report.h"

namespace hubtally {
namespace {

constexpr const char* kDefaultTo = "All";
// The sender when neither PostFrom= nor Sysop= names one.
constexpr const char* kDefaultFrom = "hubtally";

bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return upper(x) == upper(y);
  });
}

// A tag is one word: no space, no control byte.
bool IsTag(std::string_view echo) {
  return std::none_of(echo.begin(), echo.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 0x7F;
  });
}

// A path of the settings, relative to the run directory unless absolute.
std::string InRunDirectory(const RunContext& run, const std::string& path) {
  if (path.starts_with('/') || run.run_dir.empty()) return path;
  return run.run_dir + "/" + path;
}

// Reads the reports back; false, having said why, when one cannot be read.
bool ReadReports(const RunContext& run, const std::vector<WrittenReport>& written,
                 std::vector<ReportToPost>& reports, std::string& problem) {
  for (const WrittenReport& report : written) {
    ReportToPost& read = reports.emplace_back(ReportToPost{report.name, report.date, {}});
    if (int error = ReadWholeFile(InRunDirectory(run, report.file), read.text); error != 0) {
      problem = "the report " + report.file + " could not be read back: " + ErrorText(error);
      return false;
    }
  }
  return true;
}

std::string StateFileProblem(std::string_view what, int error) {
  return "the MSGID serial file " + std::string(kMsgidSerialFile) + " could not be " +
         std::string(what) + ": " + ErrorText(error);
}

// The packet of `reports` written into PostDir=; its path, or why not.
//
// hubtally.msgid takes the serials and the backup day before the packet is
// renamed into place, so a run killed between the two has kept the day
// without posting it: the day's reports are not posted, but a later run never
// posts them a second time. A second packet could not be called back once
// tossed; a missing one the sysop can post by hand. The packet is made
// before, so that only its write lies between the two. When it cannot be
// written, the file is given back the day it held; the serials stay used.
bool WriteReportPacket(const RunContext& run, const std::vector<ReportToPost>& reports,
                       const MsgidState& state, CalendarDay day, std::time_t now,
                       std::string& path, std::string& problem) {
  const Settings& settings = run.settings;
  const EchoPoster poster = PosterOf(settings, run.page.program);
  const auto count = static_cast<uint32_t>(MessageCount(reports));
  const uint32_t first = NextSerial(state.last_serial, now);
  const uint32_t last = first + (count - 1);
  const PostTime time = LocalPostTime(now);
  std::vector<EchoMessage> messages = EchoMessages(poster, reports, first, time.utc_offset_minutes);
  std::string packet = ReportPacket(poster, settings.post.password, messages, time.local);

  const std::string state_file = InRunDirectory(run, kMsgidSerialFile);
  if (int error = WriteMsgidState(state_file, last, day); error != 0) {
    problem = StateFileProblem("written", error);
    return false;
  }
  WrittenPacket written = WritePacket(InRunDirectory(run, settings.post.dir), packet, first);
  if (written.error != 0) {
    problem = "the packet could not be written into PostDir=" + settings.post.dir + ": " +
              ErrorText(written.error);
    if (int error = WriteMsgidState(state_file, last, state.posted_day); error != 0) {
      problem += "; and " + StateFileProblem("set back", error) + ", so it keeps " + day.Text() +
                 " as posted";
    }
    return false;
  }
  path = written.path;
  return true;
}

}  // namespace

std::vector<WrittenReport> ReportsOfThisRun(const RunOutcome& outcome) {
  std::vector<WrittenReport> reports;
  if (outcome.echo) {
    reports.push_back({"Echomail report", outcome.echo->report.date, kEchoReportFile});
  }
  if (outcome.nodes) {
    reports.push_back({"Node connection summary", outcome.nodes->report.date, kNodeReportFile});
  }
  if (outcome.mailers) {
    reports.push_back({"Mailer report", outcome.mailers->report.date, kMailerReportFile});
  }
  if (outcome.addresses) {
    reports.push_back(
        {"Other network listing", outcome.addresses->report.date, kAddressReportFile});
  }
  return reports;
}

WrittenReport TrendsReportWritten(CalendarDay last_day) {
  return {"Trends report", last_day.Text(), kTrendsReportFile};
}

std::string PostSettingsProblem(const Settings& settings) {
  const PostSettings& post = settings.post;
  if (!IsTag(post.echo)) return "PostEcho= holds a space or a control character";
  if (post.dir.empty()) return "PostDir= is empty; it names the directory the packet goes to";
  if (settings.own_addresses.empty()) return "no NetAddress= gives the board's address";
  const OwnAddress& own = settings.own_addresses.front();
  if (!ReadPacketAddress(own.value)) {
    return "the first NetAddress= (" + own.value +
           ") is no packet address: zone:net/node[.point][@domain], zone 1 to 65535, net, node "
           "and point 0 to 65535";
  }
  if (post.password.size() > kPasswordLimit) return "PostPassword= is longer than 8 characters";
  if (!post.charset.empty() && !SameLetters(post.charset, "CP437") &&
      !SameLetters(post.charset, "UTF-8")) {
    return "PostCharset= is neither CP437 nor UTF-8";
  }
  return {};
}

EchoPoster PosterOf(const Settings& settings, const ProgramIdentity& program) {
  const PostSettings& post = settings.post;
  EchoPoster poster;
  poster.echo = post.echo;
  poster.address = ReadPacketAddress(settings.own_addresses.front().value).value_or(FidoAddress{});
  poster.board_name = settings.board_name;
  poster.from = !post.from.empty()        ? post.from
                : !settings.sysop.empty() ? settings.sysop
                                          : kDefaultFrom;
  poster.to = !post.to.empty() ? post.to : kDefaultTo;
  poster.charset = SameLetters(post.charset, "UTF-8") ? Charset::kUtf8 : Charset::kCp437;
  poster.program_version = program.version;
  return poster;
}

void PostReports(const RunContext& run, const std::vector<WrittenReport>& reports,
                 CalendarDay backup_day, OutputProblems& problems, std::time_t now) {
  if (run.settings.post.echo.empty() || reports.empty()) return;
  std::string problem = PostSettingsProblem(run.settings);
  if (problem.empty()) {
    const MsgidState state = ReadMsgidState(InRunDirectory(run, kMsgidSerialFile));
    if (state.posted_day == backup_day) {
      run.log.Line(" Reports not posted: those of backup day " + backup_day.Text() +
                   " were posted already");
      return;
    }
    std::vector<ReportToPost> texts;
    std::string path;
    if (ReadReports(run, reports, texts, problem) &&
        WriteReportPacket(run, texts, state, backup_day, now, path, problem)) {
      run.log.Line(" Reports posted to " + run.settings.post.echo + " in packet ", path);
      return;
    }
  }
  problems.Report("Could not post the reports: " + problem,
                  " ERROR: Could not post the reports: " + problem);
}

void PostReports(const RunContext& run, const std::vector<WrittenReport>& reports,
                 OutputProblems& problems, std::time_t now) {
  PostReports(run, reports, *CalendarDay::FromBackupDay(DayBefore(now)), problems, now);
}

}  // namespace hubtally
