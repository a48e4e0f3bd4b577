// The Mirrane pod: dropped by the maker with a character number, it falls
// to the floor found below it at its creation, bounces at half and then a
// quarter of its landing speed, settles, plays its ball-chain states from
// the cartridge's list and hatches the copy of its character.  It is built
// on the BioBalls chain owner, whose chain list, path and state list it
// uses.
#include "game/enemies/bio_data.h"
#include "game/enemies/bio_routines.h"
#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/mirrane/mirrane_copies_calls.h"

using namespace copies;

namespace {

uint8_t* chain_of(const uint8_t* pod) { return zn::load_ptr(pod + kBallsChain); }
uint8_t* ball(uint8_t* chain, uint32_t i) { return chain + kBallsFirst + kBallBytes * i; }

int32_t floor_y(const uint8_t* pod) { return int32_t{s16(pod + kPodFloor)} * 256; }

// A landing: on the floor, the fall speed reversed and cut by the shift.
bool landed(uint8_t* pod, int shift) {
    if (pixels(pod + kObjY) < s16(pod + kPodFloor)) return false;
    put32(pod + kObjY, floor_y(pod));
    put16(pod + kObjSpeedY, -(s16(pod + kObjSpeedY) >> shift));
    return true;
}

}  // namespace

uint32_t MirranePod_Size_body() { return kPodBytes; }

// The pod keeps a copy of the record, so the caller's may go.
uint8_t* MirranePod_Spawn_body(uint8_t* record, uint32_t) {
    return spawn_object(kRomPodClass, int32_t{s16(record + kPlaceX)} * 256, int32_t{s16(record + kPlaceY)} * 256,
                        record);
}

void MirranePod_Nop_body(uint8_t*) { MirranePod_Nop3(); }
void MirranePod_Nop2_body() { MirranePod_Nop3(); }
void MirranePod_Nop3_body() {}

void MirranePod_Init_body(uint8_t* pod, int32_t x, int32_t y, uint8_t* record) {
    call_routine(parent_routine(kRomPodClass, kClassCreate), pod, x, y, record);
    stop_motion(pod);
    Obj_StartScript(pod + kPodCursor, zn::host(kRomPodList));
    zn::store_fn32(pod + kObjStateRoutine, MirranePod_StateStart);
    zn::store_fn32(pod + kObjNormalRoutine, MirranePod_StateStart);
    zn::or16(pod + kObjKind, kPodKind);
    put32(pod + kPodPath, kRomPodPath);
    for (uint32_t i = 0; i < kPlacementBytes; i += 2) zn::copy16(pod + kPodRecord + i, record + i);
    zn::store8(pod + kPodFalling, 1);
    // The chain starts on the pod's home point, its second ball unset.
    if (uint8_t* chain = chain_of(pod); chain && s16(chain + kBallsCount) > 0) {
        put16(ball(chain, 0) + kBallX, s16(pod + kObjStartX));
        put16(ball(chain, 0) + kBallY, s16(pod + kObjStartY));
        if (s16(chain + kBallsCount) > 1) {
            put16(ball(chain, 1) + kBallX, -1);
            put16(ball(chain, 1) + kBallY, -1);
        }
    }
    copy_player_priority(pod + kObjSpriteFlags);
    // The floor is looked up once: a pod over a gap falls 128 px.
    const int16_t rx = s16(record + kPlaceX), ry = s16(record + kPlaceY);
    if (uint8_t* seg = Seg_FindBelow(rx, m68k::add16(ry, kPodProbeDown), 0)) {
        const int16_t y1 = s16(seg + kSegY1), y2 = s16(seg + kSegY2);
        put16(pod + kPodFloor, y1 < y2 ? y1 : y2);
    } else {
        put16(pod + kPodFloor, m68k::add16(ry, kPodNoFloorDepth));
    }
}

// The class's motion slot: n steps of the fall while it falls, the chain's
// first ball following the pod, and the chain owner's own step each time.
void MirranePod_Step_body(uint8_t* pod, int16_t steps) {
    for (int i = 0; i < (steps > 1 ? steps : 1); ++i) {
        if (u8(pod + kPodFalling)) {
            motion_step(pod);
            if (uint8_t* chain = chain_of(pod)) {
                put16(ball(chain, 0) + kBallX, m68k::sub16(pixels(pod + kObjX), kPodBallOffset));
                put16(ball(chain, 0) + kBallY, m68k::sub16(pixels(pod + kObjY), kPodBallOffset));
            }
        }
        call_routine(parent_routine(kRomPodClass, kClassMotion), pod, int32_t{1});
    }
}

uint16_t MirranePod_StateStart_body(uint8_t* pod) { return next_state(pod, MirranePod_StateDrop); }

uint16_t MirranePod_StateDrop_body(uint8_t* pod) {
    put16(pod + kObjSpeedY, kPodDropSpeed);
    put16(pod + kObjAccelY, kPodGravity);
    return next_state(pod, MirranePod_StateFall);
}

uint16_t MirranePod_StateFall_body(uint8_t* pod) {
    if (!landed(pod, 1)) return next_state(pod, MirranePod_StateFall);
    return next_state(pod, MirranePod_StateBounce);
}

uint16_t MirranePod_StateBounce_body(uint8_t* pod) {
    if (!landed(pod, 2)) return next_state(pod, MirranePod_StateBounce);
    return next_state(pod, MirranePod_StateLand);
}

// Settled: the motion off, the pod on its floor, its state list from the
// first entry.
uint16_t MirranePod_StateLand_body(uint8_t* pod) {
    if (pixels(pod + kObjY) < s16(pod + kPodFloor)) return next_state(pod, MirranePod_StateLand);
    stop_motion(pod);
    zn::store8(pod + kPodFalling, 0);
    put32(pod + kObjY, floor_y(pod));
    first_listed_state(pod, kPodCursor);
    return frame_changed(pod);
}

uint16_t MirranePod_StateBalls_body(uint8_t* pod) {
    const uint32_t path = u32(pod + kPodPath);
    BioBalls_ResetToOwner(pod, zn::host(path ? path : kRomPodPath));
    return next_state(pod, BioBalls_WaitPath);
}

// The copy of the pod's character at the pod, then the pod goes.
uint16_t MirranePod_StateHatch_body(uint8_t* pod) {
    {
        StackRecord record(kPlacementBytes);
        for (uint32_t i = 0; i < kPlacementBytes; i += 2) zn::copy16(record.host() + i, pod + kPodRecord + i);
        put16(record.host() + kPlaceX, pixels(pod + kObjX));
        put16(record.host() + kPlaceY, pixels(pod + kObjY));
        Mirrane_SpawnCopy(record.host(), pod);
    }
    call_slot(pod, kClassExpire);
    return 0;
}
