// Stand-in until runner state files exist: nothing can be loaded or saved yet.
#include <cstdio>
#include <cstdlib>

#include "runner/state_file.h"

void state_file_load(const std::string& path) {
    std::fprintf(stderr, "[state] %s: state files cannot be loaded yet\n", path.c_str());
    std::exit(2);
}

void state_file_save(const std::string& path) {
    std::fprintf(stderr, "[state] cannot write %s: state files cannot be saved yet\n", path.c_str());
    std::exit(2);
}
