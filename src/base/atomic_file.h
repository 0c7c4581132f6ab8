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

// A rename of `from` to `to`: 0, or the error number.
using RenameStep = int (*)(const char* from, const char* to);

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
