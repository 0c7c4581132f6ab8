/*
 * Answers the two informational options from text built into the program, without reading a file
 * or a setting. The command line is first matched exactly against the two options; on a match the
 * text goes to the given stream, which is then flushed to learn whether it got out. The caller
 * receives an exit status when the command line was answered and an empty optional when the run
 * should go on. Because the streams are passed in, a test can hand over string streams or one that
 * refuses its writes.
 */
#include "app/info_options.h"

#include "app/standard_output.h"

namespace hubtally {

// The program's version is the one part filled in; the rest is a single literal that the compiler
// joins from adjacent strings, so a line without its own \n would run into the next. The stream is
// neither flushed nor checked here: a caller that must know whether the text arrived does that
// itself, as AnswerInfoOption does.
void WriteUsage(const ProgramIdentity& program, std::ostream& out) {
  // The tests hold the lines to 80 characters and look for a setting as a new line, two spaces,
  // the key and a space. Setting descriptions start after 19 characters, fixed by NetworkExclude=:
  // 2 + 15 + 2. A key of 16 characters still fits with one space; a longer one needs the column
  // moved.
  out << "Usage: hubtally [D<days>] [E|E1..E5] [N] [M] [T] [L]\n"
         "       hubtally H|?\n"
         "       hubtally history import [--replace]\n"
         "       hubtally history report [D<days>]\n"
         "       hubtally history show node ADDRESS [D<days>]\n"
         "       hubtally history show echo NAME [D<days>]\n"
         "       hubtally --help|--version\n"
         "\n"
         "Tallies the mail logs of the host BBS and writes 78-column reports, from the run\n"
         "directory (the working directory, which holds qvx.ini).\n"
         "\n"
         "Modes (whole words, either case, any order; they always run E, N, M, T, L):\n"
         "  E, E1   echomail report echorpt.rpt, sorted by incoming messages\n"
         "  E2      ... sorted by network, then incoming\n"
         "  E3      ... by duplicates, then incoming\n"
         "  E4      ... by outgoing messages, then incoming\n"
         "  E5      ... by echo name\n"
         "  N       node connection summary noderpt.rpt\n"
         "  M       mailer report mailrpt.rpt\n"
         "  T       other network listing onetrpt.rpt\n"
         "  L       log backup: the host's *.log files moved into a dated directory\n"
         "  D<n>    the number of days of information the reports are meant to hold\n"
         "  H, ?    the help screen; nothing runs\n"
         "No argument at all shows the help screen; an argument that matches nothing is\n"
         "ignored.\n"
         "\n"
         "History commands (with History= set):\n"
         "  history import [--replace]  records the L mode's day directories: the modes\n"
         "                              a day lacks (--replace: all four again)\n"
         "  history report [D<days>]    writes the trends report trendrpt.rpt only\n"
         "  history show node ADDRESS [D<days>]\n"
         "  history show echo NAME [D<days>]\n"
         "                              prints one node's or echo's last days (90 without\n"
         "                              D<days>) as a table on standard output\n"
         "A run records its backup day only with L, once L has moved every log, as the\n"
         "import records that day directory; a run without L records nothing.\n"
         "\n"
         "Options (each alone on the command line):\n"
         "  --help     this text\n"
         "  --version  the program's name and version\n"
         "\n"
         "qvx.ini, in the run directory: one key=value a line; paths are relative to the\n"
         "run directory unless absolute; a key absent or empty leaves its output off.\n"
         "  BBS=             the board name in the report headings\n"
         "  Sysop=           the sysop's name\n"
         "  LogPath=         where a normal run moves the activity log; a prefix (logs/)\n"
         "  OrvaneLogs=      the host's log directory; a prefix (/bbs/logs/)\n"
         "  NetAddress=      a board's own address, zone:net/node@domain; a line each\n"
         "  EchoExclude=     an echo left out of the echomail report; a line each\n"
         "  NetworkExclude=  a network whose echoes are left out of it; a line each\n"
         "  History=         the day history database\n"
         "  WebPage=         the statistics web page, written by every run of a data mode;\n"
         "                   with History=, a page per node and echo beside it\n"
         "  Metrics=         the Prometheus textfile, written at the end of every run of a\n"
         "                   data mode\n"
         "  Link=            a link expected to connect every day, as the node report\n"
         "                   writes it; a line each\n"
         "  Threads=         the threads that read the host logs, 1 to 64 (the cores)\n"
         "  PostEcho=        the echo the reports are posted to as a mail packet\n"
         "  PostDir=         the directory the packet goes to\n"
         "  PostFrom=        the packet's sender (the sysop's name when empty)\n"
         "  PostTo=          the packet's addressee (All when empty)\n"
         "  PostPassword=    the packet password, at most 8 characters\n"
         "  PostCharset=     CP437 (when empty) or UTF-8\n"
         "\n"
         "Exit status: 0 after a normal run, the help screen or an option; 1 after an\n"
         "error or an output that could not be written; 2 after a history command line\n"
         "that means nothing; 128 + the signal's number after a stop by SIGTERM, SIGINT\n"
         "or SIGHUP (143, 130, 129).\n"
         "\n"
         "hubtally "
      << program.version << "; the manual page: man hubtally\n";
}

// The comparison is byte for byte, so "--HELP", "--help " and "-h" are not answered. An empty
// result differs from status 0: the caller has to ask whether there is a value, not whether the
// value is zero.
std::optional<int> AnswerInfoOption(const std::vector<std::string>& arguments,
                                    const ProgramIdentity& program, std::ostream& out,
                                    std::ostream& err) {
  // The count is tested before the first element is read, since an empty list has no arguments[0].
  if (arguments.size() != 1) return std::nullopt;
  if (arguments[0] == "--help") {
    WriteUsage(program, out);
  } else if (arguments[0] == "--version") {
    // The line ends in '\n' and not std::endl, which leaves the flush to the end of the function,
    // where its failure is turned into a status.
    out << "hubtally (" << kProductName << ") " << program.version << '\n';
  } else {
    // Leaving before the flush keeps both streams untouched for an argument that belongs to the
    // normal run.
    return std::nullopt;
  }
  // Stream output may sit in a buffer, so a full disk can show up as late as the flush; the status
  // has to wait for it.
  return FlushStandardOutput(out, err) ? 0 : 1;
}

}  // namespace hubtally
