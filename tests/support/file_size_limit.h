// A disk that fills, for a write made in the test program itself: a limit
// on the size of the files a process may make (RLIMIT_FSIZE), past which a
// write fails with "File too large" (EFBIG), as one onto a full disk fails
// with its own reason.
#pragma once

#include <cstdint>
#include <functional>

namespace zt {

// From here on this process may not make a file grow past `limit` bytes: a
// write past it fails, instead of ending the process (SIGXFSZ is ignored).
// For a process that ends after the write (a child, a death test's
// statement): the limit is never lifted.  False when it cannot be set.
bool limit_file_size(uint64_t limit);

// Runs `write` in a child process (zt::run_in_child) under
// limit_file_size(limit): what `write` returned, or -1 when the child did
// not end by itself or the limit could not be set.
int run_with_file_size_limit(uint64_t limit, const std::function<int()>& write);

}  // namespace zt
