/*
 * Reads line-based text files as whole lines, each kept with its line end. read_lines_while
 * streams the file through getline with one reused buffer, and read_lines collects lines through
 * it. read_lines_until_quit reads the whole file through outside_read and splits it afterwards.
 */
#include "runner/options/text_lines.h"

#include <cstdio>
#include <cstdlib>
#include <sys/types.h>

#include "runner/startup/outside_files.h"

bool read_lines_while(const std::string& path, const std::function<bool(const std::string& line)>& take) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char* buffer = nullptr;
    size_t capacity = 0;
    ssize_t got;
    std::string line;
    // getline gives -1 at end of file or on error, and either ends the walk; the file still counts
    // as opened.
    while ((got = getline(&buffer, &capacity, f)) > 0) {
        line.assign(buffer, size_t(got));
        if (!take(line)) break;
    }
    std::free(buffer);
    std::fclose(f);
    return true;
}

bool read_lines(const std::string& path, std::vector<std::string>& lines) {
    return read_lines_while(path, [&](const std::string& line) {
        lines.push_back(line);
        return true;
    });
}

LinesRead read_lines_until_quit(const std::string& path, std::vector<std::string>& lines) {
    std::string text;
    // A read that fails ends the file there, as it ends read_lines.
    switch (outside_read(path, text)) {
    case OutsideRead::cannot_open: return LinesRead::cannot_open;
    case OutsideRead::given_up: return LinesRead::given_up;
    case OutsideRead::whole:
    case OutsideRead::failed: break;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without "\n" is kept as it stands: "a\nb" gives "a\n" and "b".
        end = end == std::string::npos ? text.size() : end + 1;
        lines.emplace_back(text, start, end - start);
        start = end;
    }
    return LinesRead::read;
}
