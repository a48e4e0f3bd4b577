// Animation in-betweens: while the game holds one of the player's animation
// frames for several video frames, the HD picture can show drawn steps
// towards the frame that follows.  "_tween/NAME/next.txt" says, per frame,
// which frame follows, for how many video frames it is held and in how many
// steps; step k of frame F towards N is the picture "_tween/NAME/F_N_k".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "hd/hd_art.h"
#include "hd/hd_sprite_art.h"
#include "hd/hd_state.h"
#include "machine/run_loop.h"
#include "runner/options/text_lines.h"

namespace {

std::string tables_folder;  // the HD folder the caches were filled from
std::unordered_map<std::string, HdTweenTable> tables;
std::unordered_map<std::string, HdSpriteArt> pictures;  // by path below the HD folder
int tweens_setting = -1;  // ZARN2_TWEEN: -1 not yet read, else 0 (off) or 1

bool tweens_on() {
    if (tweens_setting < 0) {
        const char* text = std::getenv("ZARN2_TWEEN");
        tweens_setting = text && std::strcmp(text, "0") == 0 ? 0 : 1;
    }
    return tweens_setting == 1;
}

// Lines of frame, next frame, duration and steps, up to the first line that
// does not give four numbers; lines with no duration or with steps outside
// 1..15 are skipped, and a later line for a frame replaces an earlier one.
// Each line is read whole: the tail of a long one is not a line of its own.
void read_table(const std::string& path, HdTweenTable& table) {
    read_lines_while(path, [&](const std::string& line) {
        int frame;
        HdTween t;
        if (std::sscanf(line.c_str(), "%d %d %d %d", &frame, &t.next, &t.duration, &t.steps) != 4) return false;
        if (t.duration > 0 && t.steps >= 1 && t.steps <= 15) table[frame] = t;
        return true;
    });
}

}  // namespace

const HdTweenTable& hd_tween_table(const std::string& name) {
    if (hd_folder() != tables_folder) {
        tables_folder = hd_folder();
        tables.clear();
        pictures.clear();
    }
    auto [entry, fresh] = tables.try_emplace(name);
    if (fresh) read_table(hd_folder() + "/_tween/" + name + "/next.txt", entry->second);
    return entry->second;
}

HdSpriteArt* hd_tween_art(const std::string& name, uint32_t frame, HdSpriteArt* overlay) {
    // An in-between only ever replaces art the frame itself has.
    if (!tweens_on() || !overlay || name.empty()) return overlay;
    const HdTweenTable& table = hd_tween_table(name);
    const auto found = table.find(int32_t(frame));
    if (found == table.end()) return overlay;
    const HdTween& t = found->second;

    // The steps 1..steps are spread evenly over the frame's duration.
    const uint64_t elapsed = machine_frame() - hd_player.animation_start;
    const uint64_t step = elapsed * uint64_t(t.steps + 1) / uint64_t(t.duration);
    if (step < 1 || step > uint64_t(t.steps)) return overlay;

    // The name is a folder's, of any length: only the numbers are formatted.
    char step_name[40];
    std::snprintf(step_name, sizeof step_name, "/%d_%d_%d", int(frame), t.next, int(step));
    const std::string path = "/_tween/" + name + step_name;
    auto [entry, fresh] = pictures.try_emplace(path);
    if (fresh) hd_load_art(hd_folder() + path, entry->second);
    return entry->second.loaded ? &entry->second : overlay;
}

void hd_tween_reset() {
    tables_folder.clear();
    tables.clear();
    pictures.clear();
    tweens_setting = -1;
}
