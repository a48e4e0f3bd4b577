// The BigBio boss's spit: globs that are not objects but records of a pool
// of eight, moved, tested against the players and drawn by one timer every
// frame.  A glob flies 9 px a frame until its first bounce off the arena's
// ceiling or floor, then 1.125 px; it ends when it leaves the view sideways
// or touches a player, whom it hurts.
#include "game/enemies/bigbio_calls.h"
#include "game/enemies/direct_sprite.h"
#include "game/engine/engine_routines.h"
#include "game/engine/object_routines.h"

using namespace bigbio;
using namespace kit;

namespace {

uint8_t* glob(uint32_t i) { return zn::load_ptr(g_BigBioSpitPool) + kSpitBytes * i; }

void step(uint8_t* g) {
    int32_t dx = zn::load16(g + kSpitBounces) ? kSpitSlowStep : kSpitFastStep;
    if (s16(g + kSpitSpeedX) < 0) dx = -dx;
    put32(g + kSpitX, s32(g + kSpitX) + dx);
    put32(g + kSpitY, s32(g + kSpitY) + s16(g + kSpitSpeedY));
}

// Off the ceiling (above -5 moving up) or the floor (below 217 moving
// down), mirrored about it; slower and one frame further on from then.
void bounce(uint8_t* g, int32_t y) {
    const bool up = s16(g + kSpitSpeedY) < 0;
    if (up && y < kSpitCeiling)
        put32(g + kSpitY, (2 * kSpitCeiling - y) * 256);
    else if (!up && y > kSpitFloor)
        put32(g + kSpitY, (2 * kSpitFloor - y) * 256);
    else
        return;
    put16(g + kSpitSpeedY, -s16(g + kSpitSpeedY));
    put16(g + kSpitBounces, s16(g + kSpitBounces) + 1);
    if (zn::load8(g + kSpitFrame) != 2) zn::store8(g + kSpitFrame, zn::load8(g + kSpitFrame) + 1);
}

}  // namespace

// A glob at the boss's mouth: 39 px ahead facing right, 53 px behind its
// origin facing left, 64 px up, falling.  Nothing when the pool is full.
void BigBio_SpitAdd_body(uint8_t* boss, uint8_t kind) {
    const uint16_t count = zn::load16(g_BigBioSpitCount);
    if (count >= kSpitCapacity) return;
    uint8_t* g = glob(count);
    const bool right = facing_right(boss);
    put32(g + kSpitX, s32(boss + kObjX) + (right ? kSpitAheadRight : -kSpitAheadLeft) * 256);
    put16(g + kSpitSpeedX, right ? kSpitSpeed : -kSpitSpeed);
    put32(g + kSpitY, s32(boss + kObjY) - kSpitAbove * 256);
    put16(g + kSpitSpeedY, kSpitSpeed);
    zn::store16(g + kSpitBounces, 0);
    zn::store8(g + kSpitKind, kind);
    zn::store8(g + kSpitFrame, 0);
    zn::store16(g_BigBioSpitCount, count + 1);
}

// The last record moves into the removed one's place.
void BigBio_SpitRemove_body(uint8_t* g) {
    const uint16_t count = zn::load16(g_BigBioSpitCount);
    if (!count) return;
    zn::store16(g_BigBioSpitCount, count - 1);
    Sys_CopyBytes(g, glob(count - 1), kSpitBytes);
}

void BigBio_SpitUpdate_body() {
    for (uint32_t i = 0; i < zn::load16(g_BigBioSpitCount);) {
        uint8_t* g = glob(i);
        step(g);
        if (zn::load8(g_TwoPlayerStep)) step(g);
        const int16_t x = static_cast<int16_t>(s32(g + kSpitX) >> 8), y = static_cast<int16_t>(s32(g + kSpitY) >> 8);
        const int32_t camera_x = s16(g_CameraX);
        bool gone = s16(g + kSpitSpeedX) < 0 ? x < camera_x - 20 : x > camera_x + 340;
        hurt_players(0, 4, x, y, [&](int16_t left, int16_t top, int16_t right, int16_t bottom) {
            const bool holds = left <= x && x <= right && top <= y && y <= bottom;
            gone |= holds;
            return holds;
        });
        if (gone) {
            BigBio_SpitRemove(g);
            continue;
        }
        bounce(g, y);
        direct_sprite(static_cast<uint16_t>(y - s16(g_CameraY) + 128), kGlobSize,
                      static_cast<uint16_t>((art_tile() + 4 * zn::load8(g + kSpitFrame)) | 0xA000),
                      static_cast<uint16_t>(x - camera_x + 128));
        ++i;
    }
}

// --- The spit attack: three globs, the mouth opening and spitting ---------------------------------

uint16_t BigBio_AttackSpit_body(uint8_t* boss) {
    Obj_SetAnim(boss, zn::host(kRomBigBioSpitScript));
    zn::store16(boss + kBossSpitsLeft, kSpitsPerAttack);
    return next_state(boss, BigBio_StateSpitSound, 255);
}

uint16_t BigBio_StateSpitSound_body(uint8_t* boss) {
    sound(kSndBigBioSpit);
    return next_state(boss, BigBio_StateSpitOpen);
}

uint16_t BigBio_StateSpitOpen_body(uint8_t* boss) {
    show_frame(boss, kBigBioMouthOpen);
    return next_state(boss, BigBio_StateSpitFire, 1);
}

// A full pool drops the glob, but it counts as spat.
uint16_t BigBio_StateSpitFire_body(uint8_t* boss) {
    show_frame(boss, kBigBioMouthSpit);
    BigBio_SpitAdd(boss, 0);
    const int16_t left = static_cast<int16_t>(s16(boss + kBossSpitsLeft) - 1);
    put16(boss + kBossSpitsLeft, left);
    if (left > 0) return next_state(boss, BigBio_StateSpitOpen, 1);
    next_listed_state(boss, kBossAttackIndex);
    return 0;
}
