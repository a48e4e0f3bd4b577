/*
 * Prepares sound-machine tests and plays the game's side of the mailbox. fresh() clears game
 * memory, the main Z80's RAM, every machine's image, analysis and pending writes, and shared sound
 * state. It then writes a default song table and initialises the machines last, after everything
 * they read is in place. game_post() sends each byte through game_write(), which updates RAM
 * before calling the bus watchers so they see the new value. SongTable lays out song headers and
 * channel streams in the cartridge image, and song() calls can be chained.
 */
#include "tests/sound_machines/sm_fixture.h"

#include <cstdlib>
#include <cstring>

#include "machine/machine_block.h"
#include "machine/extra_sound/snd_analysis.h"
#include "platform/capture.h"
#include "runner/options/options.h"
#include "runner/state/state_registry.h"
#include "runtime/arena.h"
#include "tests/support/game_memory.h"

namespace smtest {

namespace {

constexpr uint32_t kSongTable = 0x1641BE;
constexpr uint16_t kRing = 0x1B40;
constexpr uint16_t kIndex = 0x0036;

}  // namespace

void fresh(bool live, int music_voices, int players, const zt::SoundDriverImage& driver) {
    zt::reset_game_memory();
    std::memcpy(zn::rom_image + zt::SoundDriverImage::kRomAddress, driver.bytes.data(), driver.bytes.size());
    std::memset(machine.z80_ram, 0, sizeof machine.z80_ram);
    session_live = live ? 1 : 0;
    frame_counter = 1;
    opt_music_voices = music_voices;
    opt_players = players;
    opt_sample_retime = 1;
    opt_sample_smooth = 1;
    opt_fm_chip = 0;
    for (SoundMachine& m : snd_machines) {
        std::memset(&m.image, 0, sizeof m.image);
        std::memset(&m.analysis, 0, sizeof m.analysis);
        m.pending.clear();
    }
    std::memset(&snd2_keyons, 0, sizeof snd2_keyons);
    std::memset(&snd_analysis_m1, 0, sizeof snd_analysis_m1);
    dac_retimer_m1 = snd_dac_retimer_default();
    for (const char* v : {"ZARN2_STEM", "ZARN2_SOLO", "ZARN2_BED", "ZARN2_SND_LOG", "ZARN2_STEM_DEBUG"}) unsetenv(v);
    capture_sound_reset();
    snd_song_scan_forget();
    // Runs after reset_game_memory(), because that reset would erase the table. The temporary
    // points all 256 songs at one empty header.
    SongTable();
    state_registry_reset();
    snd_machines_init();
}

void set_p34(bool ready, uint8_t character3, uint8_t character4) {
    zn::players34_ram[0x283] = ready ? 1 : 0;
    zn::players34_ram[0x20C] = character3;
    zn::players34_ram[0x234] = character4;
}

void game_write(uint16_t address, uint8_t value) {
    machine.z80_ram[address] = value;
    // The watchers run after the store, so they read RAM that already holds the new byte.
    capture_bed_filter(machine.z80_ram, address, value);
    snd_mailbox_watch(machine.z80_ram, address, value);
}

void game_post(uint8_t command, std::initializer_list<uint8_t> operands) {
    std::vector<uint8_t> bytes{0xFF, command};
    bytes.insert(bytes.end(), operands);
    for (uint8_t b : bytes) {
        // The ring has 64 slots, so the index wraps: writing at index 63 fills $1B7F and stores
        // index 0.
        const uint8_t i = machine.z80_ram[kIndex] & 63;
        game_write(uint16_t(kRing + i), b);
        game_write(kIndex, uint8_t((i + 1) & 63));
    }
}

std::vector<uint8_t> received(const SoundMachine& m) { return zt::sound_driver_log(m.image.ram); }

std::vector<uint8_t> waiting(const SoundMachine& m) {
    std::vector<uint8_t> out;
    // Walks from the machine's read index up to its write index, wrapping at 64; equal indices
    // give an empty result.
    for (uint8_t i = m.image.ram[zt::SoundDriverImage::kReadIndex]; i != m.image.ram[kIndex]; i = (i + 1) & 63)
        out.push_back(m.image.ram[kRing + i]);
    return out;
}

SongTable::SongTable() : next_header_(kSongTable + 0x200), next_stream_(0x200000) {
    // Every song points at one header with no channels.
    zn::rom_image[next_header_] = 0;
    for (int s = 0; s < 256; ++s) {
        zn::rom_image[kSongTable + 2 * s] = 0x00;
        zn::rom_image[kSongTable + 2 * s + 1] = 0x02;
    }
    // Later headers start after the shared empty header's single channel-count byte.
    next_header_ += 1;
}

SongTable& SongTable::song(uint8_t id, const std::vector<std::vector<uint8_t>>& channels) {
    // Offsets are relative to the table start and stored low byte first.
    const uint32_t offset = next_header_ - kSongTable;
    zn::rom_image[kSongTable + 2 * id] = uint8_t(offset);
    zn::rom_image[kSongTable + 2 * id + 1] = uint8_t(offset >> 8);
    zn::rom_image[next_header_++] = uint8_t(channels.size());
    for (const std::vector<uint8_t>& stream : channels) {
        const uint32_t pointer = next_stream_ - kSongTable;
        // Each channel pointer is three bytes, low first, relative to the table. The first stream
        // at $200000 gives $9BE42, stored as $42, $BE, $09.
        for (int k = 0; k < 3; ++k) zn::rom_image[next_header_++] = uint8_t(pointer >> (8 * k));
        std::memcpy(zn::rom_image + next_stream_, stream.data(), stream.size());
        // Leaves 16 spare bytes after each stream before the next one begins.
        next_stream_ += uint32_t(stream.size()) + 16;
    }
    return *this;
}

}  // namespace smtest
