// Unpacking a pack part: a ZIP archive whose entries are all stored
// (uncompressed), so the reader only walks the central directory and copies
// bytes.  The archive was verified by its SHA-256 before, but the names in
// it still decide where bytes go, so every entry is checked before anything
// is removed or written, and every file is reached through folders opened
// one by one without following links: nothing lands outside the pack folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <set>

#include "frontend/hdpack_parts.h"

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;    // PK 05 06
constexpr uint32_t kEntrySignature = 0x02014b50;  // PK 01 02
constexpr uint32_t kLocalSignature = 0x04034b50;  // PK 03 04
constexpr size_t kEndRecord = 22;
constexpr size_t kEndSearch = kEndRecord + 65535;  // the record plus the longest comment
constexpr size_t kEntryHead = 46;
constexpr size_t kLocalHead = 30;
constexpr size_t kCopyBlock = 1 << 20;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A file descriptor closed with its owner.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(Fd&& o) noexcept : fd(o.fd) { o.fd = -1; }
    Fd& operator=(Fd&& o) noexcept {
        std::swap(fd, o.fd);
        return *this;
    }
    ~Fd() {
        if (fd >= 0) close(fd);
    }
    bool ok() const { return fd >= 0; }
};

bool read_at(int fd, uint64_t offset, uint8_t* out, size_t size) {
    while (size) {
        const ssize_t got = pread(fd, out, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        offset += static_cast<uint64_t>(got);
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool write_all(int fd, const uint8_t* data, size_t size) {
    while (size) {
        const ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

struct Entry {
    std::string name;  // as stored, every byte of it
    uint32_t local_offset = 0;
    uint32_t size = 0;  // compressed size: the bytes copied
    uint16_t method = 0;
    uint64_t data_start = 0;
};

// An empty name and a folder entry ("name/") carry no file.
bool carries_file(const Entry& e) { return !e.name.empty() && e.name.back() != '/'; }

// The "/"-separated components of a name, without the final "/" of a folder entry.
std::vector<std::string_view> components(std::string_view name) {
    if (!name.empty() && name.back() == '/') name.remove_suffix(1);
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t slash = name.find('/');
        parts.push_back(name.substr(0, slash));
        if (slash == std::string_view::npos) break;
        name.remove_prefix(slash + 1);
    }
    return parts;
}

// A name that stays inside the pack folder: no "..", no root or drive, no
// NUL byte anywhere in its stored length, no empty or "." component.
bool safe_name(std::string_view name) {
    if (name.empty()) return true;  // skipped when unpacking
    if (name.find('\0') != std::string_view::npos) return false;
    if (name.find("..") != std::string_view::npos) return false;
    if (name[0] == '/' || name[0] == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    for (std::string_view part : components(name)) {
        if (part.empty() || part == ".") return false;
    }
    return true;
}

// The central directory's entries, each with its data checked to lie inside
// the file.  False for anything that is not such an archive.
bool read_entries(int fd, uint64_t file_size, std::vector<Entry>& entries) {
    const size_t tail_size = static_cast<size_t>(std::min<uint64_t>(file_size, kEndSearch));
    if (tail_size < kEndRecord) return false;
    std::vector<uint8_t> tail(tail_size);
    if (!read_at(fd, file_size - tail_size, tail.data(), tail_size)) return false;
    size_t at = tail_size - kEndRecord;
    while (le32(&tail[at]) != kEndSignature) {
        if (at == 0) return false;
        --at;
    }
    const uint32_t dir_size = le32(&tail[at + 12]);
    const uint32_t dir_offset = le32(&tail[at + 16]);
    if (uint64_t(dir_offset) + dir_size > file_size) return false;

    std::vector<uint8_t> dir(dir_size);
    if (!read_at(fd, dir_offset, dir.data(), dir_size)) return false;
    for (size_t p = 0; dir_size - p >= kEntryHead && le32(&dir[p]) == kEntrySignature;) {
        const uint8_t* head = &dir[p];
        const size_t n = le16(head + 28), extra = le16(head + 30), comment = le16(head + 32);
        if (p + kEntryHead + n + extra + comment > dir_size) return false;
        Entry e;
        e.method = le16(head + 10);
        e.size = le32(head + 20);
        e.local_offset = le32(head + 42);
        e.name.assign(reinterpret_cast<const char*>(head + kEntryHead), n);
        entries.push_back(std::move(e));
        p += kEntryHead + n + extra + comment;
    }

    for (Entry& e : entries) {
        if (!safe_name(e.name)) return false;
        if (!carries_file(e)) continue;
        if (e.method != 0) return false;  // only stored entries: nothing is inflated here
        uint8_t local[kLocalHead];
        if (uint64_t(e.local_offset) + kLocalHead > file_size) return false;
        if (!read_at(fd, e.local_offset, local, kLocalHead) || le32(local) != kLocalSignature) return false;
        e.data_start = uint64_t(e.local_offset) + kLocalHead + le16(local + 26) + le16(local + 28);
        if (e.data_start + e.size > file_size) return false;
    }
    return true;
}

Fd open_folder_at(int dir, std::string_view name) {
    return Fd(openat(dir, std::string(name).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Removes name inside dir with everything below it.  A link is removed as a
// link; nothing it points to is touched.  Errors are ignored.
void remove_tree_at(int dir, const std::string& name) {
    struct stat st;
    if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        unlinkat(dir, name.c_str(), 0);
        return;
    }
    Fd folder = open_folder_at(dir, name);
    if (!folder.ok()) return;
    std::vector<std::string> children;
    if (DIR* listing = fdopendir(dup(folder.fd))) {
        while (dirent* d = readdir(listing)) {
            const std::string_view child = d->d_name;
            if (child != "." && child != "..") children.emplace_back(child);
        }
        closedir(listing);
    }
    for (const std::string& child : children) remove_tree_at(folder.fd, child);
    unlinkat(dir, name.c_str(), AT_REMOVEDIR);
}

// Removes the folder a key names (its two components) inside the pack
// folder.  A first component that is a link or no folder removes nothing.
void remove_key(int pack, std::string_view key) {
    const std::vector<std::string_view> parts = components(key);
    Fd first = open_folder_at(pack, parts[0]);
    if (first.ok()) remove_tree_at(first.fd, std::string(parts[1]));
}

// Creates the entry's file below the pack folder, its folders made as
// needed, each entered without following a link.  An existing file is
// replaced (unlinked first), never written through.
Fd create_output(int pack, std::string_view name) {
    const std::vector<std::string_view> parts = components(name);
    Fd here;
    int dir = pack;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string part(parts[i]);
        mkdirat(dir, part.c_str(), 0755);
        Fd next = open_folder_at(dir, part);
        if (!next.ok()) return Fd();
        here = std::move(next);
        dir = here.fd;
    }
    const std::string leaf(parts.back());
    struct stat st;
    if (fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode) || unlinkat(dir, leaf.c_str(), 0) != 0) return Fd();
    }
    return Fd(openat(dir, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
}

}  // namespace

bool hdpack_unpack_zip(const std::filesystem::path& pack_folder, const std::string& archive, bool clear) {
    Fd in(open(archive.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.ok()) return false;
    struct stat st;
    if (fstat(in.fd, &st) != 0) return false;
    std::vector<Entry> entries;
    if (!read_entries(in.fd, static_cast<uint64_t>(st.st_size), entries)) return false;

    std::error_code ec;
    std::filesystem::create_directories(pack_folder, ec);
    Fd pack(open(pack_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!pack.ok()) return false;

    if (clear) {
        // A part other than "core" replaces the folders it brings, so art
        // dropped from a newer version of the part does not linger.
        std::set<std::string> keys;
        for (const Entry& e : entries) {
            const size_t first = e.name.find('/');
            const size_t second = first == std::string::npos ? first : e.name.find('/', first + 1);
            if (second != std::string::npos) keys.insert(e.name.substr(0, second));
        }
        for (const std::string& key : keys) remove_key(pack.fd, key);
    }

    // The copy buffer is only as large as the largest file needs (and is
    // not cleared: every byte is read into before it is written out).
    uint64_t largest = 0;
    for (const Entry& e : entries) largest = std::max<uint64_t>(largest, e.size);
    const size_t buffer_size = static_cast<size_t>(std::min<uint64_t>(kCopyBlock, largest));
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(buffer_size ? buffer_size : 1);
    for (const Entry& e : entries) {
        if (!carries_file(e)) continue;
        Fd out = create_output(pack.fd, e.name);
        if (!out.ok()) return false;
        for (uint64_t done = 0; done < e.size;) {
            const size_t block = static_cast<size_t>(std::min<uint64_t>(kCopyBlock, e.size - done));
            if (!read_at(in.fd, e.data_start + done, buffer.get(), block)) return false;
            if (!write_all(out.fd, buffer.get(), block)) return false;
            done += block;
        }
        if (hdpack_stop_requested()) return false;
    }
    return true;
}

bool hdpack_install_zip(const std::string& archive, bool clear) {
    return hdpack_unpack_zip(hdpack_pack_folder(), archive, clear);
}
