/*
 * Decides which options travel between netplay seats, applies a received set, and picks the scene
 * a new game starts at. options_shared_string joins every option that options_is_local does not
 * keep to the seat, with effective values. options_apply_shared parses such a text, checks every
 * piece before changing anything, then stores the values and calls options_apply. opt_scene is
 * read by options_start_scene, which falls back to the debug variable, then the start_stage table,
 * then the caller's scene.
 */
#include "runner/options/options_shared.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/options/options.h"

// Matched against the exact start_stage text; a value not listed falls through to the game's own
// first scene.
const StartStageScene start_stage_scenes[22] = {
    {"tarnids", 1},       {"tarnids_b1", 3},    {"tarnids_a1", 5},    {"tarnids_b2", 7},
    {"halcyra", 8},       {"halcyra_b2", 10},   {"halcyra_a2", 12},   {"halcyra_a3", 14},
    {"halcyra_a4", 16},   {"umbrasi", 18},      {"umbrasi_a1", 20},   {"umbrasi_a2", 22},
    {"thornwild", 24},    {"thornwild_b1", 26}, {"thornwild_a2", 28}, {"thornwild_a3", 30},
    {"thornwild_a4", 32}, {"space", 34},        {"space_a1", 36},     {"mirrane", 38},
    {"mirrane_a2", 40},   {"mirrane_a5", 42},
};

int32_t opt_scene = -1;

bool options_is_local(const OptionRecord& record, bool gameplay) {
    static const char* const always_local[] = {"high_fps",      "pacing",        "music_voices", "hd_textures",
                                               "hd_dump",       "sample_retime", "sample_smooth", "fm_chip"};
    for (const char* name : always_local)
        if (std::strcmp(record.name, name) == 0) return true;
    // widescreen is seat-local only while the gameplay flag is off; with it on, the view travels
    // with the shared options.
    return !gameplay && std::strcmp(record.name, "widescreen") == 0;
}

std::string options_shared_string() {
    // The flag is this seat's own value, so the sending side decides whether widescreen goes out.
    bool gameplay = options_find("widescreen_gameplay")->value == "1";
    std::string text;
    for (const OptionRecord& r : options_table) {
        if (options_is_local(r, gameplay)) continue;
        if (!text.empty()) text += ',';
        text += r.name;
        text += '=';
        text += options_effective_value(r);
    }
    return text;
}

bool options_apply_shared(std::string_view text) {
    struct Piece {
        OptionRecord* record;
        std::string_view value;
    };
    std::vector<Piece> pieces;
    // Set by the last widescreen_gameplay piece; a text without one leaves it false, so any
    // widescreen piece in it is refused.
    bool gameplay = false;
    // Pieces run to the next "," or the end; a final "," ends the walk, an
    // empty piece anywhere else has no "=" and refuses the text.
    size_t at = 0;
    while (at < text.size()) {
        size_t comma = text.find(',', at);
        if (comma == std::string_view::npos) comma = text.size();
        std::string_view piece = text.substr(at, comma - at);
        at = comma + 1;
        size_t eq = piece.find('=');
        if (eq == std::string_view::npos) return false;
        OptionRecord* r = options_find(piece.substr(0, eq));
        std::string_view value = piece.substr(eq + 1);
        if (!r || !options_value_ok(*r, value)) return false;
        if (std::strcmp(r->name, "widescreen_gameplay") == 0) gameplay = value == "1";
        pieces.push_back({r, value});
    }
    // The gameplay flag is the sender's: it decides whether widescreen may come along.
    for (const Piece& p : pieces)
        if (options_is_local(*p.record, gameplay)) return false;
    // Reached only once every piece passed; a name given twice ends with its later value, and an
    // empty text reaches here with no pieces and still applies.
    for (const Piece& p : pieces) p.record->value = std::string(p.value);
    options_apply();
    return true;
}

int32_t options_get_scene() { return opt_scene; }

bool options_scene_ok(int32_t scene) { return scene >= 0 && scene < kSceneCount; }

bool options_set_scene(int32_t scene) {
    // For example 49 or -2 is refused and opt_scene keeps its value.
    if (scene != -1 && !options_scene_ok(scene)) return false;
    opt_scene = scene;
    return true;
}

int32_t options_debug_scene() {
    const char* debug = std::getenv("ZARN2_DEBUG_SCENE");
    if (!debug || !*debug) return -1;
    long scene = std::strtol(debug, nullptr, 10);
    if (scene >= 0 && scene < kSceneCount) return int32_t(scene);
    static bool told = false;
    if (!told) {
        std::fprintf(stderr, "[native] ZARN2_DEBUG_SCENE %s is not a scene of the game (0 to %d): not used\n", debug,
                     kSceneCount - 1);
        told = true;
    }
    return -1;
}

int32_t options_start_scene(int32_t game_first_scene) {
    // A start scene from --scene or the host wins over the debug variable and the table.
    if (opt_scene >= 0) return opt_scene;
    if (int32_t debug = options_debug_scene(); debug >= 0) return debug;
    const std::string& stage = options_find("start_stage")->value;
    for (const StartStageScene& row : start_stage_scenes)
        if (stage == row.stage) return row.scene;
    return game_first_scene;
}
