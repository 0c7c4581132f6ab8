// Posting the run's reports into an echo (PostEcho= and the Post keys after
// it): the reports this run wrote, read back from their files, go out as
// one packet into PostDir=, where the host's tosser imports it. Off while
// PostEcho= is empty. Every failure, the settings' included, is an output
// problem: nothing is written, the run goes on and ends with exit status 1.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "app/modes.h"
#include "app/output_problems.h"
#include "app/settings.h"
#include "base/calendar_day.h"
#include "base/program_identity.h"
#include "post/echo_message.h"

namespace hubtally {

// Keeps the last MSGID serial used and the backup day posted, in the run
// directory; written only when PostEcho= is set.
inline constexpr const char* kMsgidSerialFile = "hubtally.msgid";

// A report this run wrote: the name and date of its subject, and its file.
struct WrittenReport {
  std::string name;
  std::string date;
  std::string file;  // relative to the run directory
};

// The reports of the data modes that ran, in mode order (E, N, M, T).
std::vector<WrittenReport> ReportsOfThisRun(const RunOutcome& outcome);

// The trends report, written after the data modes, over the days up to `last_day`.
WrittenReport TrendsReportWritten(CalendarDay last_day);

// Why the settings cannot post (one sentence), or empty when they can.
std::string PostSettingsProblem(const Settings& settings);

// Who posts and where, from settings that PostSettingsProblem accepts.
EchoPoster PosterOf(const Settings& settings, const ProgramIdentity& program);

// Posts `reports`, those of `backup_day`, when PostEcho= is set and there is
// a report to post, unless hubtally.msgid says that the reports of that day
// were posted already: at most one packet a backup day. The activity log
// names the packet written or says why none was; `problems` hears of a
// failure.
void PostReports(const RunContext& run, const std::vector<WrittenReport>& reports,
                 CalendarDay backup_day, OutputProblems& problems,
                 std::time_t now = std::time(nullptr));

// The same for the backup day of the moment `now`: the day before it.
void PostReports(const RunContext& run, const std::vector<WrittenReport>& reports,
                 OutputProblems& problems, std::time_t now = std::time(nullptr));

}  // namespace hubtally
