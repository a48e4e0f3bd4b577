// The pack part installer on a crafted archive, in a folder of its own:
// beside the pack folder lies a folder the archive must never reach, and
// inside the pack folder links point out to it (to the folder and to a
// file in it).  Whatever the archive holds: nothing outside the pack
// folder changes, no link is made or changed, and an archive the installer
// takes has every file it carries in place with its bytes (the last entry
// of a name winning).
//
// Input: byte 0 bit 0 whether the part's folders are cleared first; the
// rest is the archive.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "frontend/hdpack_parts.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

namespace fs = std::filesystem;

namespace {

struct Place {
    char type;  // f file, d folder, l link
    std::string content;  // a file's bytes, a link's target
    bool operator==(const Place&) const = default;
};
using Tree = std::map<std::string, Place>;

// The places below `root`; `whole` says whether every one could be listed.
Tree tree_of(const fs::path& root, bool* whole = nullptr) {
    Tree tree;
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string key = p.lexically_relative(root).string();
        const fs::file_status st = fs::symlink_status(p, ec);
        if (fs::is_symlink(st)) {
            tree[key] = {'l', fs::read_symlink(p, ec).string()};
        } else if (fs::is_directory(st)) {
            tree[key] = {'d', {}};
        } else {
            tree[key] = {'f', zt::read_file(p.string())};
        }
    }
    if (whole) *whole = !ec;
    return tree;
}

struct Folders {
    fs::path root, pack, outside, archive;
};

const Folders& folders() {
    static const Folders f = [] {
        Folders made;
        made.root = fs::path(fuzz::scratch_folder()) / "zip";
        made.pack = made.root / "hdtex";
        made.outside = made.root / "outside";
        made.archive = made.root / "part.zip";
        fs::create_directories(made.outside / "deeper");
        fuzz::write_file((made.outside / "secret.txt").string(), "not the pack's");
        fuzz::write_file((made.outside / "deeper" / "a.png").string(), "outside art");
        return made;
    }();
    return f;
}

// The pack folder as an installed pack leaves it, with two links out.
void fresh_pack(const Folders& f) {
    std::error_code ec;
    fs::remove_all(f.pack, ec);
    fs::create_directories(f.pack / "tiles" / "stage1", ec);
    fuzz::write_file((f.pack / "index.tsv").string(), "tiles\n");
    fuzz::write_file((f.pack / "tiles" / "stage1" / "old.png").string(), "old art");
    fs::create_directory_symlink("../outside", f.pack / "out", ec);
    fs::create_symlink("../outside/secret.txt", f.pack / "secret.txt", ec);
    fs::create_directory_symlink("../../outside", f.pack / "tiles" / "stage2", ec);
}

// One place of the pack folder made again as `place` says.
bool make_place(const fs::path& path, const Place& place) {
    std::error_code ec;
    if (place.type == 'd') return fs::create_directory(path, ec) && !ec;
    if (place.type == 'f') return fuzz::write_file(path.string(), place.content);
    fs::create_symlink(place.content, path, ec);
    return !ec;
}

// The pack folder put back from `after` (every place listed) to `before`:
// what the archive added or changed is removed, and what it removed or
// changed made again, parents first.  False when something failed.
bool put_back_pack(const Folders& f, const Tree& before, const Tree& after) {
    std::error_code ec;
    std::vector<std::string> gone;
    for (auto it = after.rbegin(); it != after.rend(); ++it) {
        const auto was = before.find(it->first);
        if (was != before.end() && was->second == it->second) continue;
        fs::remove_all(f.pack / it->first, ec);  // a link goes, not what it points at
        if (ec) return false;
        gone.push_back(it->first + "/");
    }
    for (const auto& [path, place] : before) {
        const auto now = after.find(path);
        bool kept = now != after.end() && now->second == place;
        for (size_t i = 0; kept && i < gone.size(); ++i) kept = path.compare(0, gone[i].size(), gone[i]) != 0;
        if (!kept && !make_place(f.pack / path, place)) return false;
    }
    return true;
}

// The files an archive carries, the last entry of a name winning; empty
// when it cannot be read as the installer reads it.
std::map<std::string, std::string> carried(const std::string& bytes) {
    std::map<std::string, std::string> files;
    auto le16 = [&](size_t at) { return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8; };
    auto le32 = [&](size_t at) { return le16(at) | le16(at + 2) << 16; };
    if (bytes.size() < 22) return files;
    size_t end = bytes.size() - 22;
    while (le32(end) != 0x06054b50) {
        if (end == 0 || bytes.size() - end > 22 + 65535) return files;
        --end;
    }
    const uint32_t dir_size = le32(end + 12), dir_offset = le32(end + 16);
    for (size_t p = dir_offset; p + 46 <= size_t(dir_offset) + dir_size && le32(p) == 0x02014b50;) {
        const size_t n = le16(p + 28), extra = le16(p + 30), comment = le16(p + 32);
        const std::string name = bytes.substr(p + 46, n);
        const uint32_t size = le32(p + 20), local = le32(p + 42);
        if (!name.empty() && name.back() != '/') {
            const size_t start = size_t(local) + 30 + le16(local + 26) + le16(local + 28);
            files[name] = bytes.substr(start, size);
        }
        p += 46 + n + extra + comment;
    }
    return files;
}

std::vector<uint8_t> seed_of(bool clear, const std::vector<zt::ZipFile>& files) {
    const std::string zip = zt::make_zip(files);
    std::vector<uint8_t> s = {uint8_t(clear ? 1 : 0)};
    s.insert(s.end(), zip.begin(), zip.end());
    return s;
}

void write_seeds(const char* folder) {
    fuzz::write_seed(folder, "core", seed_of(false, {{"index.tsv", "tiles\n"}, {"tiles/a.png", "core art"}}));
    fuzz::write_seed(folder, "stage", seed_of(true, {{"tiles/stage1/", ""}, {"tiles/stage1/x.png", "xxxx"},
                                                     {"_spr/enemies/e.png", "eeee"}}));
    fuzz::write_seed(folder, "through_link", seed_of(false, {{"out/secret.txt", "overwritten"}}));
    fuzz::write_seed(folder, "climb", seed_of(false, {{"../outside/secret.txt", "overwritten"}}));
    fuzz::write_seed(folder, "deflated", seed_of(false, {{"a.png", "zz", 8}}));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::write_seeds_if_asked(write_seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const Folders& f = folders();
    // The folders as they start, listed once; an archive's changes to the
    // pack folder are undone after it (the whole folder is made again only
    // when that cannot be done).
    static bool made = false;
    static Tree outside, before;
    if (outside.empty()) {
        fresh_pack(f);
        outside = tree_of(f.outside);
        before = tree_of(f.pack);
        made = true;
    } else if (!made) {
        fresh_pack(f);
        made = true;
    }
    const std::string archive(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzz::check(fuzz::write_file(f.archive.string(), archive), "cannot write the archive");

    const bool taken = hdpack_unpack_zip(f.pack, f.archive.string(), data[0] & 1);

    fuzz::check(tree_of(f.outside) == outside, "the installer changed something outside the pack folder");
    std::error_code ec;
    size_t top = 0;
    for (fs::directory_iterator it(f.root, ec), end; !ec && it != end; it.increment(ec)) ++top;
    fuzz::check(top == 3, "the installer made something beside the pack folder");
    bool whole = false;
    const Tree after = tree_of(f.pack, &whole);
    for (const auto& [path, place] : after) {
        if (place.type != 'l') continue;
        const auto was = before.find(path);
        fuzz::check(was != before.end() && was->second.type == 'l' && was->second.content == place.content,
                    "the installer made or changed a link");
    }
    if (taken) {
        for (const auto& [name, bytes] : carried(archive)) {
            const auto at = after.find(name);
            fuzz::check(at != after.end() && at->second.type == 'f' && at->second.content == bytes,
                        "a taken archive's file is not in place with its bytes");
        }
    }
    made = after == before || (whole && put_back_pack(f, before, after));
    return 0;
}
