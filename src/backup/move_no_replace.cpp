/*
 * Moves an entry with a rename that refuses a taken name, and falls back where that refusal is
 * unsupported. MoveWithoutReplacing passes the kernel's rename to MoveWithoutReplacingThrough,
 * which tries the fallback for the unsupported answers alone and returns any other result as it
 * is. The fallback renames directories after a check and links everything else. Results are 0 or
 * an errno value.
 */
#include "backup/move_no_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace hubtally {
namespace {

// The errors by which a kernel or a file system says it cannot honour the
// no-replace flag.
bool NoReplaceUnsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Links are not followed, so a dangling link counts as taking the name.
bool EntryExists(int dir, const char* name) {
  struct stat st;
  return ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool IsDirectory(int dir, const char* name) {
  struct stat st;
  return ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

int RenameDirectoryToFreeName(int from_dir, const char* from, int to_dir, const char* to) {
  if (EntryExists(to_dir, to)) return EEXIST;
  return ::renameat(from_dir, from, to_dir, to) == 0 ? 0 : errno;
}

}  // namespace

int LinkThenUnlink(int from_dir, const char* from, int to_dir, const char* to) {
  // linkat itself answers EEXIST for a taken name, and with flags 0 it links a symbolic link
  // rather than its target.
  if (::linkat(from_dir, from, to_dir, to, 0) != 0) return errno;
  if (::unlinkat(from_dir, from, 0) == 0) return 0;
  // Kept now because the clean-up call may overwrite errno.
  int error = errno;
  ::unlinkat(to_dir, to, 0);
  return error;
}

int MoveOnFileSystemThatCannotRefuse(int from_dir, const char* from, int to_dir, const char* to) {
  if (IsDirectory(from_dir, from)) return RenameDirectoryToFreeName(from_dir, from, to_dir, to);
  return LinkThenUnlink(from_dir, from, to_dir, to);
}

int RenameRefusingToReplace(int from_dir, const char* from, int to_dir, const char* to) {
  return ::renameat2(from_dir, from, to_dir, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
}

int MoveWithoutReplacingThrough(MoveFunction rename, int from_dir, const char* from, int to_dir,
                                const char* to) {
  int error = rename(from_dir, from, to_dir, to);
  // EINVAL also answers a directory moved into itself; the fallback's own
  // rename then fails the same way.
  if (!NoReplaceUnsupported(error)) return error;
  return MoveOnFileSystemThatCannotRefuse(from_dir, from, to_dir, to);
}

int MoveWithoutReplacing(int from_dir, const char* from, int to_dir, const char* to) {
  return MoveWithoutReplacingThrough(RenameRefusingToReplace, from_dir, from, to_dir, to);
}

}  // namespace hubtally
