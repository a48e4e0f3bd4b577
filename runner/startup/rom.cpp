#include "runner/startup/rom.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

#include "platform/dialogs.h"
#include "runner/options/options_startup.h"
#include "runner/options/settings_file.h"
#include "runner/startup/sha1.h"
#include "runtime/arena.h"

namespace {

constexpr size_t kReadPiece = 65536;

const char kNeedsRom[] =
    "Zarn 2 needs your ROM of the game (USA/Europe). Put it in the game's folder, or start the game with it: drag "
    "the ROM onto the program, or run  Zarn2.exe path\\to\\zarn2.bin  (Linux: ./zarn2 path/to/zarn2.bin).";

const char kNotTheGame[] = " is not Zarn 2: Vorthane (USA/Europe): ";
const char kAdvice[] = ". A zipped ROM must be unzipped first; another version of the cartridge is refused.";

std::string expected_text() {
    const char* expected = rom_expected_digest();
    return expected && *expected ? std::string(expected) : std::string("(none: built without ZARN2_ROM_SHA1)");
}

// More than the cartridge space: it cannot be the cartridge, and it is not
// read (it may be a disc image or a device that never ends).
// `size` is the file's size when known, else empty.
std::string too_large(const std::string& path, const std::string& size) {
    std::string clause = size.empty() ? std::string() : size + " bytes, ";
    return path + kNotTheGame + clause + "more than the " + std::to_string(kRomSpace) + " bytes of cartridge space" +
           kAdvice;
}

}  // namespace

std::string rom_load(const std::string& path, std::vector<uint8_t>* bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "cannot open the ROM " + path;
    struct stat st;
    const bool known = fstat(fileno(f), &st) == 0;
    // A folder opens for reading here but gives no bytes: it cannot be
    // opened as a ROM, rather than being a file whose digest is that of
    // empty input.
    if (known && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return "cannot open the ROM " + path;
    }
    if (known && S_ISREG(st.st_mode) && uint64_t(st.st_size) > kRomSpace) {
        std::fclose(f);
        return too_large(path, std::to_string(uint64_t(st.st_size)));
    }
    // The digest is taken piece by piece; at most the cartridge space is kept.
    Sha1Context sha;
    sha1_init(sha);
    std::vector<uint8_t> kept;
    std::vector<uint8_t> piece(kReadPiece);
    uint64_t total = 0;
    size_t got;
    while ((got = std::fread(piece.data(), 1, piece.size(), f)) > 0) {
        total += got;
        if (total > kRomSpace) {
            std::fclose(f);
            return too_large(path, {});
        }
        sha1_update(sha, piece.data(), got);
        if (bytes) kept.insert(kept.end(), piece.begin(), piece.begin() + ptrdiff_t(got));
    }
    std::fclose(f);
    uint8_t digest[20];
    sha1_final(sha, digest);
    std::string computed = sha1_hex(digest);
    const char* expected = rom_expected_digest();
    if (!expected || computed != expected)
        return path + kNotTheGame + "SHA-1 " + computed + ", expected " + expected_text() + kAdvice;
    if (bytes) *bytes = std::move(kept);
    return {};
}

std::string rom_check_file(const std::string& path) { return rom_load(path, nullptr); }

void rom_refuse(const std::string& text, bool show_box) {
    std::fprintf(stderr, "[native] %s\n", text.c_str());
    std::fflush(stderr);
    // The text is on stderr already: a box that cannot be shown does not
    // print it a second time.
    if (show_box) host_show_message_box(text.c_str());
    std::exit(2);
}

void rom_fill_image(const std::vector<uint8_t>& bytes) {
    std::memset(zn::rom_image, 0, sizeof zn::rom_image);
    // An empty image (accepted when its digest is the expected one) has no
    // bytes, and no pointer to them.
    if (!bytes.empty())
        std::memcpy(zn::rom_image, bytes.data(), std::min<size_t>(bytes.size(), sizeof zn::rom_image));
}

std::string rom_find(bool allow_picker) {
    std::string from_settings = options_ini_rom_path();
    if (!from_settings.empty() && rom_load(from_settings, nullptr).empty()) return from_settings;

    // The program's folder, in listing order; only files of the accepted size are opened.
    std::string dir = options_exe_dir();
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            std::string path = dir + "/" + e->d_name;
            struct stat st;
            if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) != kRomFileSize)
                continue;
            if (rom_load(path, nullptr).empty()) {
                closedir(d);
                return path;
            }
        }
        closedir(d);
    }
    if (!allow_picker) return {};

    // The picker's test hook answers the same path on every call: after a
    // refusal of it the loop ends as a cancel would, instead of asking again
    // for ever.
    bool scripted = std::getenv("ZARN2_PICK_ROM_TEST") != nullptr;
    char picked[4096];
    while (rom_pick_file(picked, sizeof picked)) {
        std::string path = picked;
        std::string refusal = rom_load(path, nullptr);
        if (refusal.empty()) {
            if (!options_save_rom_path(path))
                std::fputs(settings_text_ok(path)
                               ? "[native] could not write the ROM's path to zarn2.ini\n"
                               : "[native] could not write the ROM's path to zarn2.ini: it holds a line break\n",
                           stderr);
            return path;
        }
        host_message_box(refusal.c_str());
        if (scripted) break;
    }
    host_message_box(kNeedsRom);
    return {};
}
