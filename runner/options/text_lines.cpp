#include "runner/options/text_lines.h"

#include <cstdio>
#include <cstdlib>
#include <sys/types.h>

bool read_lines(const std::string& path, std::vector<std::string>& lines) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char* buffer = nullptr;
    size_t capacity = 0;
    ssize_t got;
    while ((got = getline(&buffer, &capacity, f)) > 0) lines.emplace_back(buffer, size_t(got));
    std::free(buffer);
    std::fclose(f);
    return true;
}
