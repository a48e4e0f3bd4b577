#include "runner/startup/rom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "option_fixture.h"
#include "platform/dialogs.h"
#include "runner/options/options_startup.h"
#include "runner/options/settings_file.h"
#include "runner/startup/sha1.h"
#include "runtime/arena.h"
#include "tests/support/rom_builder.h"
#include "tests/support/temp_dir.h"

namespace {

std::string sha1_of(const std::vector<uint8_t>& bytes) {
    uint8_t d[20];
    sha1_digest(bytes.data(), bytes.size(), d);
    return sha1_hex(d);
}

const char kAdvice[] = ". A zipped ROM must be unzipped first; another version of the cartridge is refused.";

// A program folder holding one accepted synthetic cartridge image.
class Rom : public ::testing::Test {
protected:
    void SetUp() override {
        reset_options();
        image.game_vectors().text(0x100, "SEGA GENESIS");
        accepted = image.image();
        setenv("ZARN2_TEST_ROM_SHA1", sha1_of(accepted).c_str(), 1);
        options_set_program_dir(dir.path().string());
        options_ini_read();
    }
    void TearDown() override { unsetenv("ZARN2_TEST_ROM_SHA1"); }

    std::string put(const std::string& name, const std::vector<uint8_t>& bytes) {
        return dir.write(name, std::string(bytes.begin(), bytes.end())).string();
    }

    zt::TempDir dir;
    zt::RomBuilder image;
    std::vector<uint8_t> accepted;
};

TEST_F(Rom, AcceptsTheImageAndHandsOverItsBytes) {
    std::string path = put("any name.xyz", accepted);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(rom_load(path, &bytes), "");
    EXPECT_EQ(bytes, accepted);
    EXPECT_EQ(rom_check_file(path), "");
}

TEST_F(Rom, RefusalsNameTheFileAndTheCause) {
    std::string expected = sha1_of(accepted);
    EXPECT_EQ(rom_check_file((dir / "missing.bin").string()), "cannot open the ROM " + (dir / "missing.bin").string());
    std::filesystem::create_directory(dir / "folder.bin");
    EXPECT_EQ(rom_check_file((dir / "folder.bin").string()), "cannot open the ROM " + (dir / "folder.bin").string());

    std::string empty = put("empty.bin", {});
    EXPECT_EQ(rom_check_file(empty), empty + " is not Zarn 2: Vorthane (USA/Europe): SHA-1 "
                                             "da39a3ee5e6b4b0d3255bfef95601890afd80709, expected " + expected + kAdvice);

    std::vector<uint8_t> other = accepted;
    other[0x200] ^= 1;
    std::string changed = put("changed.bin", other);
    std::vector<uint8_t> untouched = {1, 2, 3};
    EXPECT_EQ(rom_load(changed, &untouched),
              changed + " is not Zarn 2: Vorthane (USA/Europe): SHA-1 " + sha1_of(other) + ", expected " + expected +
                  kAdvice);
    EXPECT_EQ(untouched, (std::vector<uint8_t>{1, 2, 3}));

    unsetenv("ZARN2_TEST_ROM_SHA1");   // a program built without a digest refuses everything
    std::string path = put("game.bin", accepted);
    EXPECT_EQ(rom_check_file(path), path + " is not Zarn 2: Vorthane (USA/Europe): SHA-1 " + expected +
                                        ", expected (none: built without ZARN2_ROM_SHA1)" + kAdvice);
}

// The message box shows a refusal of another image in lines that fit a
// screen 1,024 pixels wide, the same words in the same order: a path
// longer than a line stands whole on a line of its own.
TEST_F(Rom, TheRefusalInTheMessageBoxFitsTheScreen) {
    std::vector<uint8_t> other = accepted;
    other[0x200] ^= 1;
    for (const std::string& name : {std::string("other.bin"), std::string(100, 'n') + ".bin"}) {
        SCOPED_TRACE(name);
        const std::string path = put(name, other);
        const std::string text = rom_check_file(path);
        ASSERT_GT(text.size(), 200u) << text;
        const std::string lines = message_box_lines(text);
        size_t longest = 0, start = 0;
        for (size_t end; (end = std::min(lines.find('\n', start), lines.size())) <= lines.size(); start = end + 1) {
            const std::string line = lines.substr(start, end - start);
            if (line != path) longest = std::max(longest, line.size());
            if (end == lines.size()) break;
        }
        EXPECT_LE(longest, kMessageBoxLineChars) << lines;
        EXPECT_EQ(path.size() > kMessageBoxLineChars, lines.rfind(path + "\n", 0) == 0) << lines;
        std::string joined = lines;
        std::replace(joined.begin(), joined.end(), '\n', ' ');
        EXPECT_EQ(joined, text);
    }
}

// The boxes shown, in place of SDL's: each box's text, ended by a NUL, is
// added to a file, so that a box shown by a child that a death test forks
// is seen too.  A display is named (no box is shown without one) and the
// picker's test hook is unset again at the end.
class BoxesShown {
public:
    explicit BoxesShown(std::filesystem::path file) {
        file_ = std::move(file);
        const char* display = std::getenv("DISPLAY");
        had_display_ = display != nullptr;
        if (display) display_ = display;
        setenv("DISPLAY", ":123", 1);
        g_HostMessageBox = record;
    }
    ~BoxesShown() {
        g_HostMessageBox = host_message_box_sdl;
        if (had_display_) setenv("DISPLAY", display_.c_str(), 1);
        else unsetenv("DISPLAY");
        unsetenv("ZARN2_PICK_ROM_TEST");
    }
    // The texts shown since the last call.
    static std::vector<std::string> take() {
        std::vector<std::string> boxes;
        const std::string all = zt::read_file(file_);
        for (size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
            boxes.push_back(all.substr(start, end - start));
        std::filesystem::remove(file_);
        return boxes;
    }

private:
    static bool record(const char*, const char* text) {
        FILE* f = std::fopen(file_.c_str(), "ab");
        if (!f) return false;
        std::fputs(text, f);
        std::fputc(0, f);
        std::fclose(f);
        return true;
    }
    static inline std::filesystem::path file_;
    bool had_display_ = false;
    std::string display_;
};

// The longest line of a box's text, in characters (the texts here are ASCII).
size_t longest_line(const std::string& box) {
    size_t longest = 0, start = 0;
    for (size_t end; (end = box.find('\n', start)) != std::string::npos; start = end + 1)
        longest = std::max(longest, end - start);
    return std::max(longest, box.size() - start);
}

// The text of a box, joined again where it was broken into lines.
std::string joined(std::string box) {
    std::replace(box.begin(), box.end(), '\n', ' ');
    return box;
}

// The refusal of another image with a path of 78 characters, as the box
// shows it: when the command line named the image (the box, then exit 2)
// and when the file picker chose it (the box, then the one saying the game
// needs its ROM).
TEST_F(Rom, TheRefusalBoxShowsItsTextInLines) {
    GTEST_FLAG_SET(death_test_style, "fast");
    zt::TempDir boxes_dir;
    BoxesShown shown(boxes_dir / "boxes");
    std::vector<uint8_t> other = accepted;
    other[0x200] ^= 1;
    const size_t folder = dir.path().string().size() + 1;
    ASSERT_LT(folder + 4, 78u);
    const std::string path = put(std::string(78 - folder - 4, 'n') + ".bin", other);
    ASSERT_EQ(path.size(), 78u);
    const std::string refusal = rom_check_file(path);
    ASSERT_GT(refusal.size(), 2 * kMessageBoxLineChars) << refusal;

    EXPECT_EXIT(rom_refuse(refusal, true), testing::ExitedWithCode(2), testing::Eq("[native] " + refusal + "\n"));
    std::vector<std::string> boxes = BoxesShown::take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_LE(longest_line(boxes[0]), kMessageBoxLineChars) << boxes[0];
    EXPECT_EQ(joined(boxes[0]), refusal);

    setenv("ZARN2_PICK_ROM_TEST", path.c_str(), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(rom_find(true), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    boxes = BoxesShown::take();
    ASSERT_EQ(boxes.size(), 2u);
    for (const std::string& box : boxes) EXPECT_LE(longest_line(box), kMessageBoxLineChars) << box;
    EXPECT_EQ(joined(boxes[0]), refusal);
}

// A file larger than the cartridge space is refused from its size, without
// reading it; a stream that goes on past it is refused once it has.
TEST_F(Rom, FilesLargerThanTheCartridgeSpaceAreNotRead) {
    std::string big = (dir / "disc.iso").string();
    std::filesystem::resize_file(put("disc.iso", {}), 8ull << 30);   // sparse 8 GB
    EXPECT_EQ(rom_check_file(big), big + " is not Zarn 2: Vorthane (USA/Europe): 8589934592 bytes, more than the "
                                         "4194304 bytes of cartridge space" + kAdvice);
    EXPECT_EQ(rom_check_file("/dev/zero"), "/dev/zero is not Zarn 2: Vorthane (USA/Europe): more than the 4194304 "
                                           "bytes of cartridge space" + std::string(kAdvice));

    // Exactly the cartridge space still gets its digest taken and compared.
    std::vector<uint8_t> full(kRomSpace, 0x5A);
    setenv("ZARN2_TEST_ROM_SHA1", sha1_of(full).c_str(), 1);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(rom_load(put("full.bin", full), &bytes), "");
    EXPECT_EQ(bytes.size(), kRomSpace);
}

TEST_F(Rom, ImageIsClearedAndFilledFromTheStart) {
    std::memset(zn::rom_image, 0xEE, sizeof zn::rom_image);
    rom_fill_image(accepted);
    EXPECT_EQ(std::memcmp(zn::rom_image, accepted.data(), accepted.size()), 0);
    EXPECT_EQ(zn::rom_image[accepted.size()], 0);
    EXPECT_EQ(zn::rom_image[zn::kRomSize - 1], 0);
    // An empty image (whose digest a build may name) leaves only zeros.
    std::memset(zn::rom_image, 0xEE, sizeof zn::rom_image);
    rom_fill_image({});
    EXPECT_EQ(zn::rom_image[0], 0);
    EXPECT_EQ(zn::rom_image[zn::kRomSize - 1], 0);
}

TEST_F(Rom, SearchTakesTheSettingsPathFirstThenTheFolder) {
    zt::TempDir elsewhere;
    std::string outside = elsewhere.write("saved.bin", std::string(accepted.begin(), accepted.end())).string();
    std::string beside = put("beside.md", accepted);
    dir.write("zarn2.ini", "[rom]\npath = " + outside + "\n");
    options_ini_read();
    EXPECT_EQ(rom_find(false), outside);

    // A settings path that is missing or refused is passed over without a word.
    dir.write("zarn2.ini", "[rom]\npath = " + (dir / "gone.bin").string() + "\n");
    options_ini_read();
    testing::internal::CaptureStderr();
    EXPECT_EQ(rom_find(false), beside);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Rom, FolderScanOpensOnlyFilesOfTheAcceptedSize) {
    // The expected digest is that of a padded copy: the scan never opens it.
    std::vector<uint8_t> padded = accepted;
    padded.resize(accepted.size() + 512);
    put("padded.bin", padded);
    setenv("ZARN2_TEST_ROM_SHA1", sha1_of(padded).c_str(), 1);
    put("refused.bin", std::vector<uint8_t>(kRomFileSize, 1));
    std::filesystem::create_directory(dir / "sub.bin");
    testing::internal::CaptureStderr();
    EXPECT_EQ(rom_find(false), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // A link counts as what it points to.
    setenv("ZARN2_TEST_ROM_SHA1", sha1_of(accepted).c_str(), 1);
    zt::TempDir elsewhere;
    std::string real = elsewhere.write("r.bin", std::string(accepted.begin(), accepted.end())).string();
    std::filesystem::create_symlink(real, dir / "link.bin");
    EXPECT_EQ(rom_find(false), (dir / "link.bin").string());
}

}  // namespace
