// B1's jungle palette: five colour phases of palette line 2 that follow one
// another at durations (in seconds) the stage's background block gives.
// The phase number also gates objects: a class whose spawn test is
// JunglePal_SpawnTest appears only once the jungle has passed its phase,
// and then never inside the view.
#include "extensions/widescreen.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/kit/fields.h"
#include "game/thornwild/thornwild_water_data.h"
#include "game/thornwild/thornwild_water_routines.h"
#include "runtime/field_base.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace thornwild;

namespace {

// Phase n (1-5) takes its duration and shows its colours.  Without a
// jungle record the durations come from the cartridge's first bytes, as
// the cartridge reads them.
void enter_phase(int16_t phase) {
    if (phase < 1 || phase > kJunglePhases) return;
    const uint8_t* record = zn::field_base(u32(g_JunglePalScript));
    put16(g_JunglePalTimer, u16(record + kJungleDurations + 2 * (phase - 1)));
    for (uint32_t c = 0; c < 4; ++c) put16(g_PalBase + kJungleColours + 2 * c, kJunglePalette[phase - 1][c]);
}

// Inside the visible view, widened by the gameplay margin on both sides.
bool in_view(int16_t x, int16_t y) {
    const int margin = ws_gameplay_margin();
    const int cx = s16(g_CameraX), cy = s16(g_CameraY);
    return x >= cx - margin && x <= cx + margin + kViewWidth && y >= cy && y <= cy + kSpawnViewHeight;
}

}  // namespace

// The record is the first of the block the background descriptor's word
// +18 points to, when the block holds exactly one.
void JunglePal_Init_body() {
    const uint32_t map = u32(g_LevelBgMap);
    const uint32_t block = map + u16(zn::host(map) + kBgMapBlockOffset);
    if (u16(zn::host(block)) != 1) {
        put32(g_JunglePalScript, 0);
        return;
    }
    put32(g_JunglePalScript, block + 2);
    put16(g_JunglePalPhase, 0);
    put16(g_JunglePalTimer, 0);
}

// The first step shows phase 1 at once.  After phase 5 the timer of the
// next phase is 0 x 60 - 1: the colours stay and the phase advances again
// only when the word has run round, 65,536 frames later.
void JunglePal_Step_body() {
    if (u16(g_JunglePalTimer) == 0) {
        const auto phase = static_cast<int16_t>(s16(g_JunglePalPhase) + 1);
        put16(g_JunglePalPhase, static_cast<uint16_t>(phase));
        enter_phase(phase);
        put16(g_JunglePalTimer, static_cast<uint16_t>(m68k::muls(u16(g_JunglePalTimer), kFramesPerSecond)));
        put8(g_PalBaseDirty, u8(g_PalFadeActive) == 0 ? 1 : 0);
    }
    put16(g_JunglePalTimer, static_cast<uint16_t>(u16(g_JunglePalTimer) - 1));
}

// The engine hands the spawn record twice.  Before the first phase the
// usual spawn window decides; later an object waits for its phase and
// never pops up inside the view.
uint8_t JunglePal_SpawnTest_body(uint8_t* record, uint8_t* /*same_record*/) {
    const int16_t phase = s16(g_JunglePalPhase);
    if (phase == 0) return Obj_InSpawnWindow(record);
    const uint8_t* placement = zn::host(u32(record + kSpawnPlacement));
    if (s16(placement + kPlacementPhase) >= phase) return 0;
    if (in_view(s16(record + kSpawnX), s16(record + kSpawnY))) return 0;
    return Obj_InSpawnWindow(record) != 0 ? 1 : 0;
}
