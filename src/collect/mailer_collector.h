// MAILDATAMIS: the mailer programs that connecting systems named in one
// server log, counted into maillist.dat. A line names one when it holds
// "Mailer "; the name is everything after the first "Mailer " to the end of
// the line, cut to 50 characters.
#pragma once

#include <string_view>

#include "control/run.h"

namespace hubtally {

class LineReader;
class MailerStore;

// Reads MISLOG from its first line to its last. With `scan_date`, the mailer
// mode's date scan is made during the same reading (nothing counted depends
// on the date): see TakeMailerDate.
void MAILDATAMIS(Run& run, MailerStore& store, LineReader& MISLOG, bool scan_date);

// Counts the mailer that `line` names, if it names one.
void CountMailerLine(Run& run, MailerStore& store, std::string_view line);

// The mailer mode's date scan, one line at a time: while ECHODATE is empty, a
// line beginning with "+" sets it to the line's characters 3 to 12. A date
// set earlier in the run stays. Returns whether the scan goes on.
bool TakeMailerDate(Run& run, std::string_view line);

}  // namespace hubtally
