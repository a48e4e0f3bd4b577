// The bubble emitter: an invisible object of the water stages that
// releases float bubbles.  In B1 it bursts around itself in cycles of
// bursts 180 frames apart and a pause, the bursts' size and speed growing
// with the jungle phase; elsewhere it bursts every interval, or, when its
// placement asks, releases single bubbles on the water line at a changing
// place across the view while the line is on screen.
#include <utility>

#include "game/engine/engine_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/thornwild/thornwild_bubbles_data.h"
#include "game/thornwild/thornwild_bubbles_routines.h"
#include "game/engine/level_objects_data.h"

using namespace kit;
using namespace thornwild;

namespace {

bool in_b1() { return u16(g_SceneIndex) == u8(g_ScnThornwildB1); }

}  // namespace

uint32_t BubbleEmitter_Size_body() { return kBubbleEmitterBytes; }
void BubbleEmitter_Empty1_body() {}
void BubbleEmitter_Fwd1_body(uint32_t) { BubbleEmitter_Empty1(); }
void BubbleEmitter_Empty2_body(uint32_t) {}
void BubbleEmitter_Fwd2_body(uint32_t) { BubbleEmitter_Fwd1(0); }

void BubbleEmitter_Init_body(uint8_t* emitter, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomBubbleEmitterClass, kClassCreate), emitter, x, y, placement);
    stop_motion(emitter);
    put8(emitter + kObjLayer, 0);
    zn::or8(emitter + kObjSpriteFlags, kSpriteDrawKey);
    zn::or16(emitter + kObjKind, kBubbleEmitterKind);
    zn::store_fn32(emitter + kObjNormalRoutine, BubbleEmitter_Start);
    set_state(emitter, BubbleEmitter_Start);
    for (uint32_t field : {kEmitterClass148, kEmitterClass150, kEmitterDirection, kEmitterSpeed}) put16(emitter + field, 0);
    put16(emitter + kEmitterInterval, kEmitterDefaultInterval);
    put16(emitter + kEmitterBurst, kEmitterDefaultBurst);
    if (!placement) return;
    if (in_b1())
        BubbleEmitter_ReadPlacementB1(emitter, placement);
    else
        BubbleEmitter_ReadPlacement(emitter, placement);
}

// Each placement word that is not 0 replaces its setting; word +14 asks for
// single bubbles on the water line.
void BubbleEmitter_ReadPlacement_body(uint8_t* emitter, uint8_t* placement) {
    const std::pair<uint32_t, uint32_t> settings[] = {{kPlaceEmitterDirection, kEmitterDirection},
                                                      {kPlaceEmitterSpeed, kEmitterSpeed},
                                                      {kPlaceEmitterInterval, kEmitterInterval},
                                                      {kPlaceEmitterBurst, kEmitterBurst}};
    for (const auto& [word, field] : settings)
        if (const int16_t w = s16(placement + word)) put16(emitter + field, w);
    if (s16(placement + kPlaceEmitterSurface)) {
        zn::or16(emitter + kObjKind, kKindAlwaysInPlay);
        zn::store_fn32(emitter + kObjNormalRoutine, BubbleEmitter_SurfaceStart);
        set_state(emitter, BubbleEmitter_SurfaceStart);
    }
}

void BubbleEmitter_ReadPlacementB1_body(uint8_t* emitter, uint8_t* placement) {
    put16(emitter + kEmitterCycle, placement_word_or(placement, kPlaceEmitterCycle, kEmitterDefaultCycle));
    put16(emitter + kEmitterBurstsLeft, u16(emitter + kEmitterCycle));
    put16(emitter + kEmitterPause, placement_word_or(placement, kPlaceEmitterPause, kEmitterDefaultPause));
}

uint16_t BubbleEmitter_Start_body(uint8_t* emitter) {
    if (in_b1()) return next_state(emitter, BubbleEmitter_PhaseBursts);
    return next_state(emitter, BubbleEmitter_BurstWait);
}

void BubbleEmitter_BurstWait_body(uint8_t* emitter) {
    if (u16(emitter + kObjCountdown) == 0) BubbleEmitter_EmitBurst(emitter);
}

// The burst's bubbles each start from 8 px before to 24 px after the
// emitter on each axis (two random numbers, x's first); then the interval
// runs again, also when the burst was empty.
void BubbleEmitter_EmitBurst_body(uint8_t* emitter) {
    for (int16_t i = 0; i < s16(emitter + kEmitterBurst); ++i) {
        const int32_t rx = Rand_Next();
        const int32_t ry = Rand_Next();
        FloatBubble_Spawn(s32(emitter + kObjX) + 2 * rx - kBurstSpread, s32(emitter + kObjY) + 2 * ry - kBurstSpread,
                          s16(emitter + kEmitterDirection), s16(emitter + kEmitterSpeed), kBubbleFreeFlags);
    }
    put16(emitter + kObjCountdown, u16(emitter + kEmitterInterval));
}

uint16_t BubbleEmitter_SurfaceStart_body(uint8_t* emitter) { return next_state(emitter, BubbleEmitter_SurfaceWait); }

// Only while the water line is within the view's 224 lines; until then the
// countdown stays at 0.
void BubbleEmitter_SurfaceWait_body(uint8_t* emitter) {
    const int32_t line = s16(g_FloodLineY), top = s16(g_CameraY);
    if (u16(emitter + kObjCountdown) == 0 && top < line && line < top + kViewLines) BubbleEmitter_EmitSurface(emitter);
}

// One growing bubble on the water line, 32 to 287 px right of the view's
// left edge by the frame counter.
void BubbleEmitter_EmitSurface_body(uint8_t* emitter) {
    const int32_t x = (static_cast<int32_t>(u32(g_FrameCounter) & 255) + s16(g_CameraX)) * 256 + kSurfaceBubbleInset;
    FloatBubble_Spawn(x, s16(g_FloodLineY) * 256, s16(emitter + kEmitterDirection), s16(emitter + kEmitterSpeed),
                      kBubbleSurfaceFlags);
    put16(emitter + kObjCountdown, u16(emitter + kEmitterInterval));
}

// Phases 1 to 6 set the burst's size and speed; other phases change
// nothing.
void BubbleEmitter_PhaseParams_body(uint8_t* emitter) {
    const uint16_t phase = u16(g_JunglePalPhase);
    if (phase < 1 || phase > 6) return;
    put16(emitter + kEmitterBurst, kPhaseBursts[phase].burst);
    put16(emitter + kEmitterSpeed, kPhaseBursts[phase].speed);
    put16(emitter + kEmitterInterval, kEmitterDefaultInterval);
}

// A burst each interval; after the cycle's last, the pause replaces the
// interval.
uint16_t BubbleEmitter_PhaseBursts_body(uint8_t* emitter) {
    if (u16(emitter + kObjCountdown) != 0) return 0;
    BubbleEmitter_PhaseParams(emitter);
    BubbleEmitter_EmitBurst(emitter);
    put16(emitter + kEmitterBurstsLeft, s16(emitter + kEmitterBurstsLeft) - 1);
    if (s16(emitter + kEmitterBurstsLeft) >= 1) return 0;
    put16(emitter + kEmitterBurstsLeft, u16(emitter + kEmitterCycle));
    put16(emitter + kObjCountdown, u16(emitter + kEmitterPause));
    return next_state(emitter, BubbleEmitter_Pause);
}

uint16_t BubbleEmitter_Pause_body(uint8_t* emitter) {
    if (u16(emitter + kObjCountdown) != 0) return 0;
    return next_state(emitter, BubbleEmitter_PhaseBursts);
}
