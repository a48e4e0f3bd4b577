// Files written whole or not at all: the bytes go into a temporary file
// beside the file, which takes the file's place by a rename once it is
// whole, so that a reader finds either the older file or the new one.
#pragma once

#include <cstddef>
#include <string>

// Writes `length` bytes as the file at `path`, through a temporary file of
// this write's own in the same folder and a rename: 0, or the reason (an
// errno value) the temporary file's making, a write, its close or the
// rename failed with.  The temporary file is unnamed while it is written
// where the file system allows it and otherwise has a fresh name of its
// own (".zarn2-" and 16 hexadecimal digits) that no other file or writer
// has; an unnamed one takes such a name only for the moment of the rename,
// so that no file but the one at `path` is ever removed or replaced.  A
// program killed while its temporary file has a name leaves that file
// behind.  A temporary this write made is removed when it fails, and an
// older file at `path` stays as it was.  The new file keeps
// the permissions of the regular file it replaces; a file new to `path`
// gets those of a plain create (0666 less the umask).  `path` itself is
// replaced: a link there becomes the file (os_replace_file, the rule the
// program's files follow, replaces the file a link leads to instead).
int os_write_whole(const std::string& path, const void* data, size_t length);

// Writes `length` bytes as the file at `path` by the rule every file the
// program replaces follows: 0, or the reason (an errno value).  A regular
// file is replaced whole or not at all (os_write_whole), so that a write
// that fails (a full disk) leaves the older file, or none, and no cut one;
// where `path` is a symbolic link, the file at the end of its links is
// replaced (made, for a dangling link) and the links stay.  A device or a
// pipe has no place to take: it is only written to, as it is (a pipe's
// write waits for a reader).
int os_replace_file(const std::string& path, const void* data, size_t length);

// Whether os_replace_file may write `path`, as far as the permissions seen
// now tell (nothing is made or changed): 0, or the reason.  A device or a
// pipe must be writable itself; a regular file, or none yet, needs a
// folder it may write in where the links end (EACCES, or ENOENT for a
// folder that is missing).  A folder at `path`, or where its links end,
// takes no file (EISDIR).
int os_replace_file_allowed(const std::string& path);

// The file a write through `path` reaches: the end of its chain of symbolic
// links (a relative link read from the link's own folder), which need not
// exist yet (a dangling link's target); `path` itself when it is no link.
// 0, or the reason: ELOOP past 40 links, or the errno of a link or a
// folder on the way that cannot be read.
int os_link_target(const std::string& path, std::string* target);

// From here on a write that would pass the process's file-size limit
// (`ulimit -f`) fails with EFBIG ("File too large") and is reported as any
// other failed write is, instead of ending the process with SIGXFSZ: the
// signal gets a handler that does nothing.  A signal the process was
// started with ignored stays ignored (such a write fails alike).  Programs
// it starts get the signal's default back when they exec, so they keep
// their own rule.
void os_fail_writes_past_size_limit();
