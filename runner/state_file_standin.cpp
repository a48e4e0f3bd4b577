// Stand-in until runner state files exist: nothing can be loaded yet.
#include <cstdio>
#include <cstdlib>

#include "runner/state_file.h"

void state_file_load(const std::string& path) {
    std::fprintf(stderr, "[state] %s: state files cannot be loaded yet\n", path.c_str());
    std::exit(2);
}
