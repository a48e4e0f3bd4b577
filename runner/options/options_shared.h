// Options shared with netplay peers, and the scene a new game starts at.
//
// In a session every seat must run the same game: the options that change
// the game's behaviour are the host's, those that change only what one seat
// sees and hears stay each seat's own.  The host sends the shared ones as one
// text ("name=value" joined by ","); a guest takes such a text all or nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct OptionRecord;

// The game registers 49 scenes (0-48) at power-on; a start scene must be one of them.
inline constexpr int32_t kSceneCount = 49;

struct StartStageScene {
    const char* stage;   // a start_stage value
    int32_t scene;       // the scene a new game then begins at
};
extern const StartStageScene start_stage_scenes[22];

extern int32_t opt_scene;   // start scene from --scene or the host; -1 = none

// Seat-local: high_fps, pacing, music_voices, hd_textures, hd_dump,
// sample_retime, sample_smooth, fm_chip, and widescreen unless the gameplay
// flag (widescreen_gameplay=1) makes the view part of the game.
bool options_is_local(const OptionRecord& record, bool gameplay);
std::string options_shared_string();
// All or nothing: false (and nothing changed) for a piece without "=", an
// unknown name, a value not allowed, or a seat-local option.
bool options_apply_shared(std::string_view text);

int32_t options_get_scene();
// -1 clears the start scene; any other number outside 0-48 is refused
// (false, nothing changed) so that a peer or a typing error cannot send the
// scene runner past its table.
bool options_set_scene(int32_t scene);
bool options_scene_ok(int32_t scene);
// ZARN2_DEBUG_SCENE when it names a scene of the game, else -1 (a value
// outside 0-48 is reported once on stderr).
int32_t options_debug_scene();
// The scene a new game begins at: the start scene, else ZARN2_DEBUG_SCENE,
// else the start_stage table, else the game's own first scene.
int32_t options_start_scene(int32_t game_first_scene);
