// The program's answers to the calls the runtime and the console model make
// out of themselves: every table is filled here, before main runs, from the
// runner, the platform, the 16:9 view, the players-3/4 mode, the HD renderer
// and the game.  This file is linked into every program whole (it is no part
// of the runner's library, where nothing would draw it in).
#include "extensions/players34.h"
#include "extensions/widescreen.h"
#include "game/routine_modules.h"
#include "hd/hd_hooks.h"
#include "machine/machine_hooks.h"
#include "machine/run_loop.h"
#include "machine/vdp/vdp_render.h"
#include "platform/capture.h"
#include "platform/present.h"
#include "runner/frames/frame_hooks.h"
#include "runner/harness/harness_probe.h"
#include "runner/harness/output_files.h"
#include "runner/startup/game_entry.h"
#include "runner/state/state_registry.h"
#include "runtime/routine_table.h"
#include "runtime/runtime_hooks.h"

namespace {

constexpr VdpFrameHooks kRenderHooks = {hd_frame_begin, hd_set_layer_buffers, hd_line, hd_frame_end,
                                        ws_paint_bars};

MachineHooks program_machine_hooks() {
    MachineHooks h{};
    h.frame_input = runner_frame_input;
    h.frame_audio = runner_frame_audio;
    h.lag_frame = runner_lag_frame;
    h.sync_point = runner_sync_point;
    h.frame_end = runner_frame_end;
    h.after_frame = runner_after_frame;
    h.enter_game = runner_enter_game;
    h.raise_vblank = runner_raise_vblank;
    h.after_picture = runner_after_picture;
    h.add_render_us = present_add_render_us;
    h.view_before_render = ws_before_render;
    h.view_after_render = ws_after_render;
    h.extra_players_before_render = p34_before_render;
    h.extra_players_after_render = p34_after_render;
    h.sound_write = runner_sound_write;
    h.solo_channel = capture_solo_channel;
    h.bed_filter = capture_bed_filter;
    h.vram_write = p34_vram_write;
    h.render_hooks = &kRenderHooks;
    h.player_character = p34_player_character;
    h.song_command = capture_song_command;
    h.song_is_sfx = capture_song_is_sfx;
    h.song_soloed = capture_song_soloed;
    h.view_register_state = ws_register_state;
    h.view_digest_append = ws_digest_append;
    h.dump_dir = harness_dump_dir;
    h.write_file = harness_write_file;
    return h;
}

bool fill_hooks() {
    runtime_hooks.state_add_range = state_add_range;
    runtime_hooks.state_add_section = state_add_section;
    runtime_hooks.state_add_check = state_add_check;
    runtime_hooks.state_add_extra = state_add_extra;
    runtime_hooks.state_add_load_hook = state_add_load_hook;
    runtime_hooks.routine_modules = zn::game_routine_modules;
    zn::set_frame_wait(machine_wait_vblank);
    machine_set_hooks(program_machine_hooks());
    return true;
}

[[maybe_unused]] const bool filled = fill_hooks();

}  // namespace
