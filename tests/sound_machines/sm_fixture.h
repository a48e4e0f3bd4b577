// Helpers for the extra sound machines in tests: a fresh world with the
// test sound driver in the cartridge, the game's side of the main mailbox,
// the players-3/4 bytes the machines read, and synthetic song tables.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "machine/extra_sound/sound_machines.h"
#include "tests/support/sound_driver_image.h"

namespace smtest {

// Game memory and the main Z80's RAM cleared, `driver` in the cartridge, the
// session live or not, music_voices and players as given (the other sound
// options at their defaults), every machine, record and table of the sound
// machines and of capture's song classes cleared (capture's variables
// unset), the registry emptied and the machines initialised.
void fresh(bool live, int music_voices, int players,
           const zt::SoundDriverImage& driver = zt::SoundDriverImage());

// The players-3/4 mode's ready byte and the character bytes of players 3
// and 4 ($FF: not in the game).
void set_p34(bool ready, uint8_t character3, uint8_t character4);

// The 68000 writing one byte into the main Z80's RAM, with the watchers the
// bus calls.
void game_write(uint16_t address, uint8_t value);
// The game posting one packet into the main mailbox as the game does it: each
// byte into the ring at the write index, then the index moved past it.
void game_post(uint8_t command, std::initializer_list<uint8_t> operands = {});

// The bytes a machine's driver received so far (its log).
std::vector<uint8_t> received(const SoundMachine& m);
// The packets waiting in a machine's mailbox ring since its read index.
std::vector<uint8_t> waiting(const SoundMachine& m);

// The cartridge's song table at $1641BE: every song without channels until
// a song is given its channels' command streams (placed from $200000 on).
class SongTable {
public:
    SongTable();
    SongTable& song(uint8_t id, const std::vector<std::vector<uint8_t>>& channels);

private:
    uint32_t next_header_;
    uint32_t next_stream_;
};

}  // namespace smtest
