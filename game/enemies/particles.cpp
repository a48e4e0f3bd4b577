// Particle pools: a block of the game heap holding a fixed number of small
// sprites that burst out of a point, fall, bounce a few times on a floor
// line and vanish (sparks, splinters, drops).  Stage code makes a pool once
// and emits handfuls of particles into it; the timer made with the pool
// moves and draws them every frame.  Nothing frees a pool: heap and timers
// last until the engine resets them for the next level.
//
// Every particle is emitted from twelve draws of the game's one random
// generator, in a fixed order: a miscount would shift every later random
// number of the game.
#include "game/enemies/debris_data.h"
#include "game/enemies/debris_routines.h"
#include "game/enemies/direct_sprite.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/sprite_defs.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

using namespace debris;
using namespace kit;

namespace {

uint8_t* particle(uint8_t* pool, int32_t i) { return pool + kPoolParticles + kParticleBytes * static_cast<uint32_t>(i); }

// The block's bytes for c particles; the product is the 68000's signed
// word, so capacities of 1,638 and more wrap (the callers use 36 and 18).
int32_t particle_bytes(int16_t capacity) { return m68k::sx16(static_cast<uint32_t>(kParticleBytes * capacity)); }

}  // namespace

void Particles_SetFloorY_body(uint8_t* pool, int16_t y) { zn::store16(pool + kPoolFloor, static_cast<uint16_t>(y)); }

void Particles_SetSprDef_body(uint8_t* pool, int16_t def) { zn::store16(pool + kPoolSprDef, static_cast<uint16_t>(def)); }

// A particle may bounce n times: it is removed once a floor contact takes
// its counter (3 a contact) above 3n - 3; n below 1 counts as 1.
void Particles_SetBounces_body(uint8_t* pool, int16_t n) {
    const int32_t m = n >= 1 ? n : 1;
    zn::store8(pool + kPoolBudget, static_cast<uint32_t>(3 * m - 3));
}

// A pool of c particles from the heap, empty, its floor line at 400, its
// art loaded now when given, four floor contacts, and a timer running its
// update every frame (none when the engine has no free timer: the pool
// then stays frozen and unseen).  The capacity is a signed byte, so pools
// of 128 and more never take a particle.
uint8_t* Particles_CreatePool_body(int16_t capacity, uint8_t* art, uint16_t palette) {
    const int32_t bytes = particle_bytes(capacity);
    uint8_t* pool = Heap_Alloc(static_cast<uint32_t>(bytes + static_cast<int32_t>(kPoolParticles)), kPoolHeapTag);
    zn::store8(pool + kPoolInUse, 0);
    zn::store8(pool + kPoolCapacity, static_cast<uint32_t>(capacity));
    zn::store16(pool + kPoolFloor, static_cast<uint16_t>(kPoolStartFloor));
    zn::store16(pool + kPoolSprDef, art ? Spr_LoadDef(art, palette) : static_cast<uint16_t>(kNoSprDef));
    zn::RoutineCell update = routine_cell(Particles_Update);
    uint8_t* timer = Timer_Add(&update, 0, pool, 1);
    zn::store_addr32(pool + kPoolTimer, timer);
    if (timer) Timer_Start(timer);
    Particles_SetBounces(pool, kPoolStartBounces);
    Sys_FillBytes(pool + kPoolParticles, 0, bytes);
    return pool;
}

// Up to n particles at (x, y) in whole level pixels, each within 4 pixels
// of the point, below 8 pixels an update across and 4 up or down; a full
// pool takes no more (and draws no random number).
void Particles_Emit_body(int16_t x, int16_t y, uint8_t* pool, int16_t n) {
    for (int32_t k = 0; k < n; ++k) {
        const int32_t in_use = s8(pool + kPoolInUse);
        if (in_use >= s8(pool + kPoolCapacity)) return;
        uint8_t* p = particle(pool, in_use);
        zn::store8(pool + kPoolInUse, static_cast<uint32_t>(in_use + 1));
        uint32_t r[12];
        for (uint32_t& value : r) value = Rand_Next();
        const int32_t vx = static_cast<int32_t>(r[4] & 0x7FF) - static_cast<int32_t>(r[5] & 0x7FF);
        zn::store32(p + kPartX, static_cast<uint32_t>(256 * x + static_cast<int32_t>(r[0] & 0x3FF) -
                                                      static_cast<int32_t>(r[1] & 0x3FF)));
        zn::store32(p + kPartY, static_cast<uint32_t>(256 * y + static_cast<int32_t>(r[2] & 0x3FF) -
                                                      static_cast<int32_t>(r[3] & 0x3FF)));
        zn::store16(p + kPartSpeedX, static_cast<uint32_t>(vx));
        zn::store16(p + kPartSpeedY, static_cast<uint32_t>(static_cast<int32_t>(r[6] & 0x3FF) -
                                                           static_cast<int32_t>(r[7] & 0x3FF)));
        zn::store16(p + kPartDirection, vx > 0 ? 2u : static_cast<uint16_t>(-2));
        zn::store16(p + kPartGravity, static_cast<uint16_t>(kPartGravityStart));
        zn::store8(p + kPartFrame, r[8] & 3);
        zn::store8(p + kPartBounces, r[9] & 1);
        zn::store8(p + kPartDelay, (r[10] & 3) + 4);
        zn::store8(p + kPartFlip, r[11]);
    }
}

// Every frame, also with the two-player step.  A particle falling past the
// floor line is mirrored above it, goes on half as fast again across and
// rises with a quarter of its speed; it is removed (the last particle takes
// its place and is looked at next) once its counter is past the budget or
// the bounce left it below 64 in size.  Each bounce moves it three images
// along its strip and makes it flicker faster.  Drawn within the 4:3
// picture only, whatever the 16:9 view.  A pool without art does nothing.
void Particles_Update_body(uint8_t* pool) {
    const int32_t def = s16(pool + kPoolSprDef);
    if (def < 0) return;
    const uint8_t* art = sprite_def(static_cast<uint32_t>(def));
    const uint32_t base =
        zn::load16(art + kSprDefTile) | (zn::load8(art + kSprDefFlags) & 3u) << 13 | kSpritePriority;
    const int32_t floor = s16(pool + kPoolFloor);
    for (int32_t i = 0; i < s8(pool + kPoolInUse);) {
        uint8_t* p = particle(pool, i);
        zn::add32(p + kPartX, p + kPartSpeedX);
        zn::add32(p + kPartY, p + kPartSpeedY);
        zn::add16(p + kPartSpeedY, p + kPartGravity);
        const int32_t y = pixels(p + kPartY);
        if (y > floor) {
            zn::store32(p + kPartY, static_cast<uint32_t>((2 * floor - y) * 256));
            const int32_t vx = s16(p + kPartSpeedX);
            zn::store16(p + kPartSpeedX, static_cast<uint32_t>(vx + (vx >> 1)));
            zn::store8(p + kPartBounces, static_cast<uint32_t>(s8(p + kPartBounces) + kPartBounceStep));
            const int32_t vy = m68k::sx16(static_cast<uint32_t>(-(s16(p + kPartSpeedY) >> 2)));
            zn::store16(p + kPartSpeedY, static_cast<uint32_t>(vy));
            if (s8(p + kPartBounces) > static_cast<int32_t>(zn::load8(pool + kPoolBudget)) ||
                (vy < 0 ? -vy : vy) < kPartSlowest) {
                const int32_t last = s8(pool + kPoolInUse) - 1;
                zn::store8(pool + kPoolInUse, static_cast<uint32_t>(last));
                Sys_CopyBytes(p, particle(pool, last), kParticleBytes);
                continue;
            }
        }
        const int32_t delay = s8(p + kPartDelay);
        zn::store8(p + kPartDelay, static_cast<uint32_t>(delay - 1));
        if (delay <= 0) {
            const uint32_t frame = zn::load8(p + kPartFrame);
            zn::store8(p + kPartFrame, frame >= kPartLastFrame ? 0 : frame + 1);
            zn::store8(p + kPartDelay, static_cast<uint32_t>(((6 - s8(p + kPartBounces)) >> 1) + 1));
        }
        zn::store8(p + kPartFlip, zn::load8(p + kPartFlip) + 1);
        const auto sx = static_cast<int16_t>((static_cast<int32_t>(zn::load32(p + kPartX)) >> 8) - s16(g_CameraX));
        const auto sy = static_cast<int16_t>(pixels(p + kPartY) - s16(g_CameraY));
        if (kPartLeft <= sx && sx <= kPartRight && kPartTop <= sy && sy <= kPartBottom) {
            const uint32_t image = zn::load8(p + kPartFrame) + static_cast<uint32_t>(s8(p + kPartBounces));
            const uint32_t tile = (base + kPartTilesPerImage * image) | (zn::load8(p + kPartFlip) & 2u) << 10;
            direct_sprite(static_cast<uint16_t>(sy + kPartSpriteY), kPartSpriteSize, static_cast<uint16_t>(tile),
                          static_cast<uint16_t>(sx + kScreenOffset));
        }
        ++i;
    }
}
