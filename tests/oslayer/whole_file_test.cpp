// The rule by which every file the program replaces is written
// (os_replace_file): a regular file whole or not at all, where the links at
// the path lead, the links kept; a device or a pipe written as it is.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "oslayer/whole_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The names below `folder` that a temporary file of a write would have.
std::vector<std::string> temporaries_in(const fs::path& folder) {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().rfind(".zarn2-", 0) == 0) found.push_back(entry.path().string());
    return found;
}

const std::string kOlder(2000, 'o'), kFresh(3000, 'n');
// Past the older file's size and short of the fresh one's.
constexpr uint64_t kFullDisk = 2048;

TEST(ReplaceFile, EachKindOfPathIsWrittenByItsRule) {
    struct Case {
        const char* what;
        std::function<fs::path(const zt::TempDir&)> make;  // sets the folder up; the path written
        uint64_t file_size_limit;                         // 0: none
        int error;                                        // the write's result
        const char* file;                                 // where the bytes land (null: nowhere to read)
        const std::string* holds;                         // what that file holds afterwards
    } cases[] = {
        {"nothing there yet", [](const zt::TempDir& d) { return d / "f.bin"; }, 0, 0, "f.bin", &kFresh},
        {"a file", [](const zt::TempDir& d) { return d.write("f.bin", kOlder); }, 0, 0, "f.bin", &kFresh},
        {"a file, and the disk fills", [](const zt::TempDir& d) { return d.write("f.bin", kOlder); }, kFullDisk,
         EFBIG, "f.bin", &kOlder},
        {"a link to a file",
         [](const zt::TempDir& d) {
             d.write("sub/f.bin", kOlder);
             fs::create_symlink("sub/f.bin", d / "link.bin");
             return d / "link.bin";
         },
         0, 0, "sub/f.bin", &kFresh},
        {"a link to a file, and the disk fills",
         [](const zt::TempDir& d) {
             d.write("sub/f.bin", kOlder);
             fs::create_symlink("sub/f.bin", d / "link.bin");
             return d / "link.bin";
         },
         kFullDisk, EFBIG, "sub/f.bin", &kOlder},
        {"a dangling link",
         [](const zt::TempDir& d) {
             fs::create_directories(d / "sub");
             fs::create_symlink("sub/made.bin", d / "link.bin");
             return d / "link.bin";
         },
         0, 0, "sub/made.bin", &kFresh},
        {"a link to a full device",
         [](const zt::TempDir& d) {
             fs::create_symlink("/dev/full", d / "link.bin");
             return d / "link.bin";
         },
         0, ENOSPC, nullptr, nullptr},
        {"a link loop",
         [](const zt::TempDir& d) {
             fs::create_symlink("loop.bin", d / "loop.bin");
             return d / "loop.bin";
         },
         0, ELOOP, nullptr, nullptr},
        {"a folder", [](const zt::TempDir& d) { return d.path(); }, 0, EISDIR, nullptr, nullptr},
        {"a missing folder", [](const zt::TempDir& d) { return d / "no" / "f.bin"; }, 0, ENOENT, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zt::TempDir dir;
        const fs::path path = c.make(dir);
        const bool link = fs::is_symlink(path);
        const std::string leads_to = link ? fs::read_symlink(path).string() : "";
        auto write = [&] { return os_replace_file(path.string(), kFresh.data(), kFresh.size()); };
        const int error = c.file_size_limit ? zt::run_with_file_size_limit(c.file_size_limit, write) : write();
        EXPECT_STREQ(std::strerror(error), std::strerror(c.error));
        if (c.file) {
            EXPECT_TRUE(zt::read_file(dir / c.file) == *c.holds) << zt::read_file(dir / c.file).size();
        }
        EXPECT_EQ(fs::is_symlink(path), link);
        if (link) {
            EXPECT_EQ(fs::read_symlink(path).string(), leads_to);
        }
        EXPECT_EQ(temporaries_in(dir.path()), std::vector<std::string>{});
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// A pipe is written to as it is and stays a pipe.  Its reader holds it
// open from before the write (never waiting itself), and the bytes fit in
// the pipe: they are there to read once the write has ended.
TEST(ReplaceFile, APipeIsWrittenToAndStays) {
    zt::TempDir dir;
    const fs::path pipe = dir / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
    const int reader = open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0) << std::strerror(errno);
    const std::string bytes(1000, 'p');
    EXPECT_EQ(os_replace_file(pipe.string(), bytes.data(), bytes.size()), 0);
    std::string read(bytes.size() + 1, '\0');
    const ssize_t n = ::read(reader, read.data(), read.size());
    close(reader);
    read.resize(n > 0 ? size_t(n) : 0);
    EXPECT_TRUE(read == bytes) << read.size();
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(zt::names_in(dir.path()), std::vector<std::string>{"pipe"});
}

// What a write may take, asked before it is made: a folder where the links
// end, or a device or pipe as it is.  Nothing is made.
TEST(ReplaceFile, WhetherAWriteMayBeMadeIsAskedWhereItWouldGo) {
    zt::TempDir dir;
    fs::create_directories(dir / "sub");
    fs::create_symlink("sub/made.bin", dir / "dangling.bin");
    fs::create_symlink("gone/made.bin", dir / "dangling_into_nothing.bin");
    fs::create_symlink("/dev/null", dir / "device.bin");
    fs::create_symlink("loop.bin", dir / "loop.bin");
    fs::create_symlink("sub", dir / "to_folder.bin");
    const struct {
        const char* path;
        int error;
    } cases[] = {
        {"new.bin", 0},    {"no/new.bin", ENOENT},        {"dangling.bin", 0}, {"dangling_into_nothing.bin", ENOENT},
        {"device.bin", 0}, {"loop.bin", ELOOP},      {"sub", EISDIR},     {"to_folder.bin", EISDIR},
    };
    const std::vector<std::string> names = zt::names_in(dir.path());
    for (const auto& c : cases)
        EXPECT_STREQ(std::strerror(os_replace_file_allowed((dir / c.path).string())), std::strerror(c.error)) << c.path;
    EXPECT_EQ(zt::names_in(dir.path()), names);
    EXPECT_EQ(zt::names_in(dir / "sub"), std::vector<std::string>{});
}

}  // namespace
