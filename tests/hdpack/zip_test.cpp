// Unpacking pack parts: stored archives land byte-exact, parts other than
// "core" replace the folders they bring, and hostile or broken archives
// change nothing, inside the pack folder or around it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "frontend/hdpack_parts.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

namespace fs = std::filesystem;

namespace {

// Everything below a folder: path -> "file:" content, "dir" or "link:" target.
using Tree = std::map<std::string, std::string>;

Tree snapshot(const fs::path& root) {
    Tree tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = fs::relative(it->path(), root).string();
        if (it->is_symlink()) {
            tree[rel] = "link:" + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            tree[rel] = "dir";
        } else {
            tree[rel] = "file:" + zt::read_file(it->path());
        }
    }
    return tree;
}

class HdPackZip : public ::testing::Test {
protected:
    void SetUp() override {
        // The pack folder with art of its own, and a folder beside it that
        // no archive may reach.
        dir.write("hdtex/tiles/stage1/old.png", "old stage1 art");
        dir.write("hdtex/tiles/stage2/keep.png", "stage2 art");
        dir.write("hdtex/tiles/top.png", "top art");
        dir.write("hdtex/_position/mine.png", "user art");
        dir.write("outside/stage1/precious.png", "outside");
        dir.write("evil", "untouched");
    }
    fs::path pack() const { return dir / "hdtex"; }
    bool install(const std::string& bytes, bool clear) {
        const auto archive = dir.write("part.zip", bytes);
        const bool ok = hdpack_unpack_zip(pack(), archive.string(), clear);
        fs::remove(archive);
        return ok;
    }

    zt::TempDir dir;
};

TEST_F(HdPackZip, UnpacksStoredEntries) {
    std::string big(3 * (1 << 20) + 5, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    const std::string archive = zt::make_zip({
        {"index.tsv", "key\tfile\n"},
        {"tiles/", ""},                    // a folder entry
        {"", "nameless"},                  // an empty name: skipped
        {"tiles/stage3/big.png", big},     // copied across several 1 MiB blocks
        {"empty.txt", ""},
        {"tiles/top.png", "new top art"},  // an existing file is replaced
    });
    ASSERT_TRUE(install(archive, false));
    EXPECT_EQ(zt::read_file(pack() / "index.tsv"), "key\tfile\n");
    EXPECT_EQ(zt::read_file(pack() / "tiles/stage3/big.png"), big);
    EXPECT_TRUE(fs::is_regular_file(pack() / "empty.txt"));
    EXPECT_EQ(fs::file_size(pack() / "empty.txt"), 0u);
    EXPECT_EQ(zt::read_file(pack() / "tiles/top.png"), "new top art");
}

TEST_F(HdPackZip, ClearReplacesExactlyTheFoldersThePartBrings) {
    const std::string archive = zt::make_zip({
        {"tiles/stage1/a.png", "new stage1 art"},  // clears tiles/stage1
        {"tiles/a.png", "a"},                      // one "/": clears nothing
        {"index.tsv", "x"},                        // clears nothing
    });
    Tree expected = snapshot(dir.path());
    expected.erase("hdtex/tiles/stage1/old.png");
    expected["hdtex/tiles/stage1/a.png"] = "file:new stage1 art";
    expected["hdtex/tiles/a.png"] = "file:a";
    expected["hdtex/index.tsv"] = "file:x";
    ASSERT_TRUE(install(archive, true));
    EXPECT_EQ(snapshot(dir.path()), expected);
}

TEST_F(HdPackZip, CorePartNeverClears) {
    ASSERT_TRUE(install(zt::make_zip({{"tiles/stage1/a.png", "a"}}), false));
    EXPECT_EQ(zt::read_file(pack() / "tiles/stage1/old.png"), "old stage1 art");
    EXPECT_EQ(zt::read_file(pack() / "tiles/stage1/a.png"), "a");
}

TEST_F(HdPackZip, HostileNamesAreRefusedBeforeAnythingChanges) {
    const std::string names[] = {
        "../evil",
        "tiles/../../evil",
        "tiles/stage1/..",
        "/tmp/evil",
        "\\evil",
        "C:evil",
        "c:/evil",
        std::string("tiles/stage1/ok.png\0.sh", 23),  // NUL: the whole stored name counts
        "tiles//evil.png",                                   // empty component ("x//y")
        "./evil",
        "tiles/./evil.png",
        "tiles/stage1/./",
    };
    for (const std::string& name : names) {
        const Tree before = snapshot(dir.path());
        // A harmless entry first: it must not be written, nor its folder cleared.
        const std::string archive = zt::make_zip({{"tiles/stage1/new.png", "new"}, {name, "evil"}});
        EXPECT_FALSE(install(archive, true)) << name;
        EXPECT_EQ(snapshot(dir.path()), before) << name;
    }
}

TEST_F(HdPackZip, BrokenArchivesAreRefusedBeforeAnythingChanges) {
    const std::vector<zt::ZipFile> good = {{"tiles/stage1/new.png", "new"}, {"tiles/stage2/b.png", "bbbb"}};
    const std::string whole = zt::make_zip(good);
    const auto with = [&](size_t index, auto change) {
        auto files = good;
        change(files[index]);
        return zt::make_zip(files);
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"shorter than an end record", std::string("PK\x05\x06", 4) + std::string(10, '\0')},
        {"no end record", std::string(5000, 'x')},
        {"end record before the last 65,557 bytes", whole + std::string(65557 - 21, '\0')},
        {"deflated entry", with(1, [](zt::ZipFile& f) { f.method = 8; })},
        {"directory past the file", zt::make_zip(good, {.dir_offset = 1 << 20})},
        {"directory size past the file", zt::make_zip(good, {.dir_size = 1 << 20})},
        {"local header past the file", with(1, [](zt::ZipFile& f) { f.local_offset = 1 << 20; })},
        {"local header offset at no header", with(1, [](zt::ZipFile& f) { f.local_offset = 3; })},
        {"size past the file", with(1, [](zt::ZipFile& f) { f.size = 1 << 20; })},
        {"size just past the file", with(1, [&](zt::ZipFile& f) { f.size = static_cast<int64_t>(whole.size()); })},
        {"truncated in the directory", whole.substr(0, whole.size() - 30)},
        {"truncated in the data", whole.substr(0, 60) + whole.substr(whole.size() - 22)},
    };
    for (const auto& c : cases) {
        const Tree before = snapshot(dir.path());
        EXPECT_FALSE(install(c.bytes, true)) << c.what;
        EXPECT_EQ(snapshot(dir.path()), before) << c.what;
    }
    // The same archive, whole, is fine (and an end record with a comment).
    EXPECT_TRUE(install(zt::make_zip(good, {.comment = std::string(65535, 'c')}), true));
}

TEST_F(HdPackZip, NeverWritesOrRemovesThroughLinks) {
    // tiles2 leads out of the pack folder: clearing tiles2/stage1 must not
    // empty outside/stage1, and nothing may be written through it.
    fs::create_directory_symlink(dir / "outside", pack() / "tiles2");
    const Tree before = snapshot(dir.path());
    EXPECT_FALSE(install(zt::make_zip({{"tiles2/stage1/a.png", "a"}}), true));
    EXPECT_EQ(snapshot(dir.path()), before);

    // A link as the cleared folder itself is removed as a link; a link in a
    // file's place is replaced by the file.  Their targets stay as they were.
    fs::create_directory_symlink(dir / "outside/stage1", pack() / "tiles/stage9");
    fs::create_symlink(dir / "evil", pack() / "tiles/link.png");
    ASSERT_TRUE(install(zt::make_zip({{"tiles/stage9/a.png", "a"}, {"tiles/link.png", "art"}}), true));
    EXPECT_FALSE(fs::is_symlink(pack() / "tiles/stage9"));
    EXPECT_EQ(zt::read_file(pack() / "tiles/stage9/a.png"), "a");
    EXPECT_FALSE(fs::is_symlink(pack() / "tiles/link.png"));
    EXPECT_EQ(zt::read_file(pack() / "tiles/link.png"), "art");
    EXPECT_EQ(zt::read_file(dir / "outside/stage1/precious.png"), "outside");
    EXPECT_FALSE(fs::exists(dir / "outside/stage1/a.png"));
    EXPECT_EQ(zt::read_file(dir / "evil"), "untouched");
}

TEST_F(HdPackZip, ArchiveThatCannotBeOpened) {
    EXPECT_FALSE(hdpack_unpack_zip(pack(), (dir / "missing.zip").string(), true));
}

}  // namespace
