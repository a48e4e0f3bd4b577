// The console model's calls out to the program around it, as one table of
// functions that start-up fills (the runner, the platform, the 16:9 view, the
// players-3/4 mode and the HD renderer each put in theirs).  The model knows
// none of them.  An empty entry means the program has nothing there: the
// call is skipped, and one that must answer answers as if nothing were there
// (no VRAM write taken, character 0, no song a sound effect, every song
// let through by the solo filter, no dump folder).
//
// Once-a-frame calls go through the table; the renderer's per-line work is
// its own hook table (VdpFrameHooks, machine/vdp/vdp_render.h), read once per
// frame, whose default start-up sets here too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct VdpFrameHooks;

struct MachineHooks {
    // The run loop's frame steps (their meaning is the runner's: see its
    // frame hooks).
    void (*frame_input)(uint64_t frame);
    void (*frame_audio)(uint64_t frame);
    void (*lag_frame)();
    void (*sync_point)(uint64_t sync, uint64_t frame);
    void (*frame_end)(uint64_t frame);
    void (*after_frame)(uint64_t sync);
    // The game fiber's first resume (never returns) and the game's V-int
    // handler.
    void (*enter_game)();
    void (*raise_vblank)();
    // After the frame's picture, on the game fiber; and the time the picture
    // took (only with high-fps presentation on).
    void (*after_picture)();
    void (*add_render_us)(double microseconds);
    // The 16:9 view's and the players-3/4 mode's steps around the picture.
    void (*view_before_render)();
    void (*view_after_render)();
    void (*extra_players_before_render)();
    void (*extra_players_after_render)();

    // The sound CPU's bus: a chip write at its master-clock time (ports 0-3
    // the YM2612, 4 the PSG), and the capture's solo and bed filters on the
    // sound driver's RAM.
    void (*sound_write)(uint32_t clock, int port, uint8_t value);
    void (*solo_channel)(uint8_t* z80_ram, uint16_t address);
    void (*bed_filter)(uint8_t* z80_ram, uint16_t address, uint8_t value);

    // The VDP: a VRAM word write the players-3/4 mode takes for its own
    // sprite table (true: taken, not written to VRAM); the renderer's default
    // frame hooks.
    bool (*vram_write)(uint16_t address, uint16_t word);
    const VdpFrameHooks* render_hooks;

    // The extra sound machines: the character of player 3 or 4, and the
    // capture's view of the game's songs.
    uint8_t (*player_character)(int n);
    void (*song_command)(uint8_t command, const uint8_t* operands);
    bool (*song_is_sfx)(uint8_t song);
    bool (*song_soloed)(uint8_t song);  // solo off, or the song soloed

    // The 16:9 view's state section (registered between the machine's and
    // the sound's) and its part of the digest image.
    void (*view_register_state)();
    void (*view_digest_append)(std::vector<uint8_t>& image);
    // The harness's dump folder (null: none) and its file writer.
    const char* (*dump_dir)();
    void (*write_file)(const std::string& path, const void* data, size_t length);
};

// Empty until start-up fills it.
extern MachineHooks machine_hooks;

// The answers of the model's questions to the program, as if nothing were
// there when the program has no answer.
inline bool song_is_sfx(uint8_t song) { return machine_hooks.song_is_sfx && machine_hooks.song_is_sfx(song); }
inline bool song_soloed(uint8_t song) { return !machine_hooks.song_soloed || machine_hooks.song_soloed(song); }
inline uint8_t player_character(int n) { return machine_hooks.player_character ? machine_hooks.player_character(n) : 0; }

// Puts the program's table in (also making its render_hooks the renderer's
// default hooks, when it names them).
void machine_set_hooks(const MachineHooks& hooks);
