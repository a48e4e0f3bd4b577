#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zt {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zarn2-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

namespace {

// The names in the folder open as `fd` (closed here), but "." and "..", each
// with whether it is a folder.
std::vector<std::pair<std::string, bool>> entries_of(int fd) {
    std::vector<std::pair<std::string, bool>> entries;
    DIR* d = fdopendir(fd);
    if (!d) {
        close(fd);
        return entries;
    }
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        const bool folder = fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        entries.emplace_back(name, folder);
    }
    closedir(d);
    return entries;
}

int open_folder_at(int at, const std::string& name) {
    return openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Removes what is in the folder `name` of `at`, then the folder itself.
void remove_tree_at(int at, const std::string& name) {
    const int fd = open_folder_at(at, name);
    if (fd >= 0) {
        const int keep = dup(fd);
        for (const auto& [entry, folder] : entries_of(fd)) {
            if (folder)
                remove_tree_at(keep, entry);
            else
                unlinkat(keep, entry.c_str(), 0);
        }
        close(keep);
    }
    unlinkat(at, name.c_str(), AT_REMOVEDIR);
}

void paths_below_at(int at, const std::string& name, const std::string& prefix, std::vector<std::string>& paths) {
    const int fd = open_folder_at(at, name);
    if (fd < 0) return;
    const int keep = dup(fd);
    for (const auto& [entry, folder] : entries_of(fd)) {
        paths.push_back(prefix + entry);
        if (folder) paths_below_at(keep, entry, prefix + entry + "/", paths);
    }
    close(keep);
}

// The names of the folders of a path of exactly `length` characters after
// `start` characters (slashes between them, none before the first when
// `start` is 0), each at most 200 bytes and none empty.
std::vector<std::string> folder_names(size_t start, size_t length) {
    if (length < start + (start ? 2 : 1)) throw std::invalid_argument("no room for a folder");
    std::vector<std::string> names;
    size_t at = start;
    while (at < length) {
        const size_t slash = at ? 1 : 0;
        size_t name = std::min<size_t>(200, length - at - slash);
        // Leave room for the next folder's slash and at least one letter.
        if (length - at - slash - name == 1) --name;
        names.push_back(std::string(name, 'd'));
        at += slash + name;
    }
    return names;
}

}  // namespace

TempDir::~TempDir() {
    // Folder by folder, so that folders deeper than a path may reach go too.
    remove_tree_at(AT_FDCWD, path_.string());
}

std::filesystem::path TempDir::write(std::string_view name, std::string_view bytes) const {
    auto p = path_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
}

std::filesystem::path long_folder(const std::filesystem::path& base, size_t length) {
    std::string path = base.string();
    for (const std::string& name : folder_names(path.size(), length)) path += '/' + name;
    std::filesystem::create_directories(path);
    return path;
}

std::string deep_folder(const std::filesystem::path& base, size_t length) {
    std::string path;
    int at = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const std::string& name : folder_names(0, length)) {
        path += (path.empty() ? "" : "/") + name;
        if (at < 0 || mkdirat(at, name.c_str(), 0700) != 0) throw std::runtime_error("deep_folder: mkdirat failed");
        const int next = open_folder_at(at, name);
        close(at);
        at = next;
    }
    if (at >= 0) close(at);
    return path;
}

std::vector<std::string> paths_below(const std::filesystem::path& folder) {
    std::vector<std::string> paths;
    paths_below_at(AT_FDCWD, folder.string(), "", paths);
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace zt
