/*
 * Keeps the game arena mapped and registered at most once per process through function-local
 * flags, and clears or loads its contents between tests.
 */
#include "tests/support/game_memory.h"

#include <algorithm>
#include <cstring>

#include "runtime/arena.h"
#include "runtime/cpu_context.h"

namespace zt {

void ensure_arena() {
    static bool mapped = false;
    if (!mapped) {
        zn::map_arena();
        mapped = true;
    }
}

void ensure_arena_registered() {
    static bool registered = false;
    // Mapping comes first, so registration always follows a mapped arena.
    ensure_arena();
    if (!registered) {
        zn::register_arena();
        registered = true;
    }
}

void reset_game_memory() {
    ensure_arena();
    std::memset(zn::ram_base, 0, zn::kRamSize);
    std::memset(zn::cell_map, 0, sizeof zn::cell_map);
    std::memset(zn::players34_ram, 0, sizeof zn::players34_ram);
    std::memset(zn::rom_image, 0, sizeof zn::rom_image);
    // Value-initialising the context zeroes every register field it holds.
    zn::cpu = zn::CpuContext{};
    zn::slow_loads = 0;
    zn::slow_stores = 0;
}

void load_rom(const RomBuilder& rom) {
    const auto& image = rom.image();
    std::size_t n = std::min(image.size(), sizeof zn::rom_image);
    std::memset(zn::rom_image, 0, sizeof zn::rom_image);
    std::memcpy(zn::rom_image, image.data(), n);
    // A7 takes the big-endian long at ROM offset 0; bytes 00 FF 80 00 give $00FF8000.
    zn::cpu.a7 = uint32_t(zn::rom_image[0]) << 24 | uint32_t(zn::rom_image[1]) << 16 |
                 uint32_t(zn::rom_image[2]) << 8 | zn::rom_image[3];
}

std::string literal(const std::string& text) {
    static const char* special = ".[]{}()\\*+?^$|";
    std::string out;
    for (char c : text) {
        // strchr also matches the string's terminating NUL, so the c != '\0' test keeps a NUL
        // character from being escaped.
        if (std::strchr(special, c) && c != '\0') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace zt
