#include "tests/fuzz/fuzz_machine.h"

#include <cstdio>
#include <cstdlib>

#include "extensions/players34.h"
#include "machine/bus.h"
#include "machine/machine_block.h"
#include "machine/mixer.h"
#include "machine/run_loop.h"
#include "machine/sound_machines.h"
#include "machine/vdp/vdp_ports.h"
#include "machine/vdp/vdp_render.h"
#include "machine/z80/z80_bus.h"
#include "runner/frame_hooks.h"
#include "runner/run_state.h"
#include "runner/sync_rows.h"
#include "tests/fixture_game/fixture_game.h"
#include "tests/support/game_memory.h"
#include "tests/support/rom_builder.h"

namespace fuzz {

void machine_up() {
    static bool up = false;
    if (up) return;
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

const char* seed_folder() {
    const char* folder = std::getenv("ZARN2_FUZZ_SEEDS");
    return folder && *folder ? folder : nullptr;
}

void write_seed(const char* folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = std::string(folder) + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "cannot write the seed %s\n", path.c_str());
        std::exit(2);
    }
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
    machine_run_z80_frame();
    runner_frame_audio(machine_frame());
    machine_render_frame();
    hw_reads = 0;
}

}  // namespace fuzz
