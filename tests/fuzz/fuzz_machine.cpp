/*
 * Sets up one emulated machine once per process and gives helpers that drive it. machine_up loads
 * a built ROM with the fixture game, registers the machine's, the players 3-4 extension's and
 * three run counters' state, resets, and runs to frame 3. The other helpers step frames, take a
 * snapshot, push one frame's sound through the retimer, queue and mixer, and touch the VDP, PSG,
 * I/O ports, Z80 and line renderer.
 */
#include "tests/fuzz/fuzz_machine.h"

#include <cstdio>
#include <cstdlib>

#include "extensions/players34.h"
#include "machine/bus.h"
#include "machine/machine_block.h"
#include "machine/sound/mixer.h"
#include "machine/sound/audio_queue.h"
#include "machine/sound/dac_retimer.h"
#include "machine/run_loop.h"
#include "machine/extra_sound/sound_machines.h"
#include "machine/vdp/vdp_ports.h"
#include "machine/vdp/vdp_render.h"
#include "machine/z80/z80_bus.h"
#include "runner/frames/frame_hooks.h"
#include "runner/options/options.h"
#include "runner/frames/run_state.h"
#include "runner/harness/sync_rows.h"
#include "tests/fixture_game/fixture_game.h"
#include "tests/support/game_memory.h"
#include "tests/support/rom_builder.h"

namespace fuzz {

void machine_up() {
    static bool up = false;
    if (up) return;
    // Set before the work, so every later call returns at once.
    up = true;
    zt::ensure_arena();
    zt::reset_game_memory();
    zt::load_rom(zt::RomBuilder().stack_pointer(0xFFFFFE00).game_vectors());
    fixture::install();
    machine_start_session(7);
    mixer_reset();
    machine_register_state();
    p34_register_state();
    snd_machines_init();
    p34_video_init();
    state_add_extra(&run_sync_number, 8);
    state_add_extra(&two_player_frames, 8);
    state_add_extra(&two_player_step_frames, 8);
    machine_reset();
    machine.pad_type[0] = machine.pad_type[1] = 1;
    machine_make_fiber();
    // Runs frames only while machine_frame is below 3; at or past it, nothing runs.
    run_to(3);
}

void run_to(uint64_t frame) {
    while (machine_frame() < frame) machine_run_frame();
}

Snapshot snapshot_now() {
    Snapshot s;
    state_snapshot(s);
    return s;
}

void sound_piece() {
    if (!machine_session_live()) return;
    static std::vector<TimedWrite> retimed;
    // Cleared on each call so only this frame's retimed writes reach the queue.
    retimed.clear();
    snd_dac_retime_frame(&dac_retimer_m1, nullptr, 0, &retimed);
    audio_queue_push_all(retimed.data(), retimed.size());
    static int16_t fm[2 * kMixerFmFrames], psg[kMixerPsgSamples];
    uint64_t fm_frames = 0, psg_samples = 0;
    // Mixes a sixteenth of an audio frame's clocks into static buffers, with the counts produced
    // written to the two locals.
    mixer_run_frame(kAudioFrameClocks / 16, fm, kMixerFmFrames, &fm_frames, psg, kMixerPsgSamples, &psg_samples);
}

void exercise() {
    vdp_data_write_word(0x1234);
    vdp_dma_run();
    psg_latch_write(0x9F);
    psg_latch_write(0x05);
    for (uint32_t port : {1u, 2u}) {
        bus_io_write(port, 0x00);
        bus_io_read(port);
        bus_io_write(port, 0x40);
        bus_io_read(port);
    }
    z80_state = 0;  // held in reset: its bus and timers run, its program does not
    // The extra sound machines stop rather than run a frame each (their
    // blobs have a target of their own).
    const int32_t voices = opt_music_voices, players = opt_players;
    // Both options are saved first and put back right after the Z80 frame, so the change lasts
    // only for that call.
    opt_music_voices = 0;
    opt_players = 2;
    machine_run_z80_frame();
    opt_music_voices = voices;
    opt_players = players;
    sound_piece();
    // Eight lines of the picture, spread over it: the planes, the window
    // and the sprites of the restored VDP.
    static uint8_t line[512];
    machine_palette_rebuild();
    // y steps 0, 30, …, 210: eight lines in all.
    for (int y = 0; y < 240; y += 30) vdp_render_line(&machine.vdp, y, line);
    hw_reads = 0;
}

}  // namespace fuzz
