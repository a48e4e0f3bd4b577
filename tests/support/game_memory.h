// Game memory for tests: the arena mapped once per test process, cleared
// between tests, and a synthetic cartridge copied into the ROM image.
#pragma once

#include <string>

#include "tests/support/rom_builder.h"

namespace zt {

// Maps the work RAM (zn::map_arena) the first time it is called in this
// process; later calls do nothing.
void ensure_arena();

// Registers the game-memory snapshot sections (zn::register_arena) once per
// process.
void ensure_arena_registered();

// Zeroes work RAM, the cell map, the players-3/4 RAM and the ROM image, the
// 68000 registers (D0, current-routine word, A7) and the slow-path counters.
void reset_game_memory();

// Copies a synthetic cartridge into the ROM image (the rest of the 4 MB
// stays zero) and sets A7 from its first long, as start-up does.
void load_rom(const RomBuilder& rom);

// A death-test pattern that matches `text` literally (every character that
// a POSIX extended regular expression treats specially is escaped).
std::string literal(const std::string& text);

}  // namespace zt
