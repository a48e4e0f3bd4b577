// A folder of its own for one test, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zt {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    // Writes a file below the folder (parent folders made as needed) and
    // returns its path.
    std::filesystem::path write(std::string_view name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

// Makes a folder below `base` whose path has exactly `length` characters,
// from as many nested folders as it takes, each name at most 200 bytes (a
// name may have 255), and returns it.  `length` must leave room for one
// folder after `base` and its slash.
std::filesystem::path long_folder(const std::filesystem::path& base, size_t length);

// Makes, below the folder `base`, nested folders whose path from `base`
// has exactly `length` characters, each made from the one before it so that
// the path may pass the system's limit on a path (4,095 characters), and
// returns that relative path.  The same rules as long_folder.
std::string deep_folder(const std::filesystem::path& base, size_t length);

// Everything anywhere below `folder` (files and folders), as paths from
// `folder`, sorted; found from folder to folder, so that no path's length
// matters.
std::vector<std::string> paths_below(const std::filesystem::path& folder);

// The whole content of a file, or an empty string when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// The names in a folder (not below it), sorted; empty when it cannot be read.
std::vector<std::string> names_in(const std::filesystem::path& folder);

}  // namespace zt
