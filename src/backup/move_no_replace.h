// Moving one directory entry without ever replacing another. The backup
// moves the host's logs into a day directory that may already hold copies
// from an earlier backup the same day; a move that lands on a taken name
// must fail and leave both entries as they were, with no window in which a
// concurrent writer could be clobbered either.
#pragma once

namespace hubtally {

// Moves `from` (relative to the directory descriptor `from_dir`) to `to`
// (relative to `to_dir`) by renaming, never by copying. Returns 0, EEXIST
// when an entry named `to` already exists (nothing moved), or the error
// number of the failed move (nothing moved either).
using MoveFunction = int (*)(int from_dir, const char* from, int to_dir, const char* to);

// The move the backup uses: an atomic rename that refuses to replace
// (RenameRefusingToReplace), and on a file system that cannot refuse in the
// rename, MoveOnFileSystemThatCannotRefuse.
int MoveWithoutReplacing(int from_dir, const char* from, int to_dir, const char* to);

// The kernel's rename that refuses to replace (renameat2 with
// RENAME_NOREPLACE). A file system that lacks it answers EINVAL, and a
// kernel that lacks it ENOSYS or EOPNOTSUPP.
int RenameRefusingToReplace(int from_dir, const char* from, int to_dir, const char* to);

// MoveWithoutReplacing with `rename` in the place of the kernel's rename, so
// that every machine can run the way a file system without it takes (the
// tests give a rename that answers as such a file system does): when
// `rename` answers that the file system cannot refuse,
// MoveOnFileSystemThatCannotRefuse moves the entry instead.
int MoveWithoutReplacingThrough(MoveFunction rename, int from_dir, const char* from, int to_dir,
                                const char* to);

// The move on a file system that cannot refuse in the rename: a file is
// hard-linked to its new name and then unlinked from the old one
// (LinkThenUnlink); a directory, which cannot be hard-linked, is renamed
// after a check that the name is free (the only thing such a rename could
// replace is an empty directory made in between, so nothing is lost even
// then).
int MoveOnFileSystemThatCannotRefuse(int from_dir, const char* from, int to_dir, const char* to);

// The fallback for anything but a directory: link, then unlink the old name.
// When the unlink fails the new link is removed again, so the entry stays in
// exactly one place.
int LinkThenUnlink(int from_dir, const char* from, int to_dir, const char* to);

}  // namespace hubtally
