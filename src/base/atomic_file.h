// Files that other programs read (a web server, a metrics collector, a
// tosser) are never seen half-written: the bytes go to a temporary file in
// the target's directory, are flushed to disk, and the temporary file is
// then renamed onto the target in one step. On any failure the temporary
// file is removed and the target stays as it was.
#pragma once

#include <string>
#include <string_view>

namespace hubtally {

enum class Existing {
  kReplace,  // an existing target is replaced
  kKeep,     // an existing target is never replaced: the write fails with EEXIST
};

// Writes `contents` as the file `path` (mode 0666 less the umask). Returns 0
// or the error number of the step that failed.
//
// With kReplace, a `path` that is a symbolic link is written through, so a
// link from a web root or a collector's directory keeps serving the new
// file: the temporary file goes to the directory of the link's target and
// is renamed over the target; the link stays as it is. A chain of links is
// followed to its end (ELOOP past 40 links, as the kernel counts), and a
// dangling link's target is created, as a shell's ">" would create it.
// With kKeep, a link at `path` is an existing entry like any other (EEXIST).
int WriteFileAtomically(const std::string& path, std::string_view contents,
                        Existing existing = Existing::kReplace);

// For files written again by the hundred on every run (the node and echo
// pages), where replacing a file costs more than writing it: whole or not at
// all like WriteFileAtomically with kReplace (through a link at `path`; a
// new file gets 0666 less the umask), but the file it replaces is kept
// beside it under a hidden name (PreviousName), which the next write of the
// name writes over and swaps into place in one step (renameat2 with
// RENAME_EXCHANGE). No file is then made or freed, which on ext4 is most of
// what replacing one costs. Not flushed to disk: after a power cut the file
// may hold less than was written, until the next write. A file system that
// cannot swap two names gets the kept file renamed over the file (and a new
// one made the next time); `exchange` can be set so that every machine runs
// the way such a file system takes. Returns 0 or the error number of the
// step that failed; the file then stays as it was.
//
// A file at the name that already holds exactly `contents`, with the mode a
// write gives it, is left as it is (read, not written): a run that makes the
// same pages again (a second run on the same day) then costs a read of each
// instead of its writing, and a web server's Last-Modified of the page stays
// the time its bytes last changed.
// A rename of `from` to `to`: 0, or the error number.
using RenameStep = int (*)(const char* from, const char* to);
// The kernel's swap of two names (renameat2 with RENAME_EXCHANGE): 0, or
// the error number (EINVAL where the file system cannot).
int ExchangeNames(const char* from, const char* to);
int WriteFileKeepingPrevious(const std::string& path, std::string_view contents,
                             RenameStep exchange = ExchangeNames);

// The hidden name beside the file `name` under which WriteFileKeepingPrevious
// keeps what it replaced: ".NAME.previous".
std::string PreviousName(std::string_view name);

// The file a write of `path` with kReplace replaces: `path` itself, or the
// end of the chain of symbolic links it starts (a relative link read from
// the link's own directory, as the kernel reads it). Sets `path` to it and
// returns 0, or ELOOP past 40 links, or the error of a link that cannot be
// read.
int FollowLinks(std::string& path);

// The kernel's rename that refuses to replace (renameat2 with
// RENAME_NOREPLACE); a file system that lacks it answers EINVAL.
int RenameRefusingToReplace(const char* from, const char* to);

// The last step of kKeep: gives the finished `file` the `name`, unless an
// entry holds it (EEXIST). `rename` comes first; when it answers that the
// file system cannot refuse, a hard link is made instead, and `file` keeps
// its own name too. The rename can be set so that every machine runs the
// way a file system without it takes.
int PlaceWithoutReplacing(const std::string& file, const std::string& name,
                          RenameStep rename = RenameRefusingToReplace);

}  // namespace hubtally
