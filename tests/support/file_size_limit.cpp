/*
 * Sets a soft RLIMIT_FSIZE with SIGXFSZ ignored, so oversize writes fail with EFBIG, and runs a
 * write under it in a forked child so the test process itself keeps no limit.
 */
#include "tests/support/file_size_limit.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>

#include "tests/support/child_memory.h"

namespace zt {

bool limit_file_size(uint64_t limit) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    if (getrlimit(RLIMIT_FSIZE, &r) != 0) return false;
    // The soft limit may not exceed the hard one, so it is clamped to rlim_max.
    r.rlim_cur = std::min(rlim_t(limit), r.rlim_max);
    return setrlimit(RLIMIT_FSIZE, &r) == 0;
}

int run_with_file_size_limit(uint64_t limit, const std::function<int()>& write) {
    // The result crosses the pipe as decimal text, or "none" when the limit could not be set.
    const ChildRun run = run_in_child([&] { return limit_file_size(limit) ? std::to_string(write()) : "none"; });
    if (!run.finished || run.result == "none") return -1;
    return std::atoi(run.result.c_str());
}

}  // namespace zt
