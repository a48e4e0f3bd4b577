// The control panel of Tarnids D1: it stands still, never hurts, and takes
// three hits.  It keeps its damage in its link word (bit 2 after the first
// hit, bit 3 after the second, bit 0 when it breaks), so a panel that
// leaves the view and comes back shows the damage it had, and the other
// objects of its link (the linked panels, the lifts) see it go.  The wreck
// loops an animation of its own and sends out a link runner every period.
#include "game/engine/collision_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/tarnids/tarnids_d1_calls.h"
#include "game/tarnids/tarnids_d1_data.h"
#include "game/tarnids/tarnids_d1_routines.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace tarnids;

namespace {

void mark_link(uint8_t* panel, uint16_t bits) {
    call_routine(class_routine(panel, kPanelMarkLink), panel, uint32_t{bits});
}

// The map block just above the panel's own block, read on the fg map.
uint16_t block_above(const uint8_t* panel) {
    const auto column = static_cast<int16_t>(s32(panel + kObjX) >> 13);
    const auto row = static_cast<int16_t>(m68k::sub16(static_cast<uint16_t>(s32(panel + kObjY) >> 13), 1));
    const int16_t offset = s16(zn::load_ptr(g_FgRowTable) + 2 * row);
    return u16(zn::load_ptr(g_FgBlockMap) + 2 * (offset + column));
}

// A hit state's picture: the level's frame, the link word's damage bit,
// then it waits for the next hit.
void show_level(uint8_t* panel, uint8_t frame, uint16_t bits) {
    show_frame(panel, frame);
    if (bits) mark_link(panel, bits);
    put16(panel + kObjStateDelay, kHeldDelay);
}

}  // namespace

uint32_t ControlPanel_Size_body() { return kPanelBytes; }

void ControlPanel_Empty1_body(uint8_t*) {}
void ControlPanel_Empty2_body(uint8_t*) {}
void ControlPanel_Empty3_body() {}

// The panel comes back as its link word says: a wreck (out of the body
// list), or at the damage level of its hits so far.  A panel whose map
// block above is mirrored is mirrored too.
void ControlPanel_Init_body(uint8_t* panel, int32_t x, int32_t y, uint8_t* placement) {
    create_panel(panel, kRomControlPanelClass, x, y, placement, kControlPanelKind, false);
    zn::store_fn32(panel + kObjHealthRoutine, ControlPanel_Hit);

    const uint16_t link = u16(zn::load_ptr(panel + kPanelLinkWord));
    if (link & kLinkDestroyed) {
        zn::store_fn32(panel + kObjStateRoutine, ControlPanel_Wrecked);
        zn::store_fn32(panel + kObjNormalRoutine, ControlPanel_Wrecked);
        show_frame(panel, kNoIndex);
        zn::or16(panel + kObjKind, kKindNoBody);
        call_slot(panel, kPanelSetWreckAnim);
    } else if (link & kLinkTwoHits) {
        zn::store_fn32(panel + kObjStateRoutine, ControlPanel_Critical);
        zn::store_fn32(panel + kObjNormalRoutine, ControlPanel_Critical);
        put16(panel + kPanelLevel, kPanelCritical);
    } else if (link & kLinkOneHit) {
        zn::store_fn32(panel + kObjStateRoutine, ControlPanel_Damaged);
        zn::store_fn32(panel + kObjNormalRoutine, ControlPanel_Damaged);
        put16(panel + kPanelLevel, kPanelDamaged);
    } else {
        zn::store_fn32(panel + kObjStateRoutine, ControlPanel_Intact);
        zn::store_fn32(panel + kObjNormalRoutine, ControlPanel_Intact);
        put16(panel + kPanelLevel, kPanelIntact);
    }
    if (block_above(panel) & kBlockFlipX) zn::or8(panel + kObjSpriteFlags, kSpriteFacingLeft);
}

// Intact and damaged panels draw as their parent does; the wreck draws the
// shared wreck sprite.
void ControlPanel_Draw_body(uint8_t* panel) {
    if (u16(panel + kPanelLevel) != kPanelWreck) {
        call_routine(parent_routine(kRomControlPanelClass, kClassDraw), panel);
        return;
    }
    draw_wreck(panel);
}

void ControlPanel_MarkLink_body(uint8_t* panel, uint16_t bits) { zn::or16(zn::load_ptr(panel + kPanelLinkWord), bits); }

void ControlPanel_SetWreckAnim_body(uint8_t* panel) { start_wreck_anim(panel, kRomControlWreckTable, kPanelWreck); }

uint8_t* ControlPanel_SendRunner_body(uint8_t* panel, int32_t x, int32_t y) { return send_runner(panel, x, y, 0); }

void ControlPanel_Intact_body(uint8_t* panel) { show_level(panel, kPanelIntact, 0); }

void ControlPanel_Damaged_body(uint8_t* panel) { show_level(panel, kPanelDamaged, kLinkOneHit); }

void ControlPanel_Critical_body(uint8_t* panel) { show_level(panel, kPanelCritical, kLinkTwoHits); }

// Every hit counts one step, whatever its damage: the third breaks it.
uint16_t ControlPanel_Hit_body(uint8_t* panel) {
    put16(panel + kObjHitCooldown, kPanelHurtWait);
    put16(panel + kPanelLevel, u16(panel + kPanelLevel) + 1);
    switch (u16(panel + kPanelLevel)) {
    case kPanelDamaged:
        sound(kPanelHitSong);
        return next_state(panel, ControlPanel_Damaged);
    case kPanelCritical:
        sound(kPanelHitSong);
        return next_state(panel, ControlPanel_Critical);
    default:
        return next_state(panel, ControlPanel_Destroy);
    }
}

// The break: an explosion at the centre of box A, the panel out of the
// body list, bit 0 of its link word, and the wreck.
uint16_t ControlPanel_Destroy_body(uint8_t* panel) {
    explode_at_centre(panel);
    show_frame(panel, kNoIndex);
    Coll_HitListRemove(zn::load_ptr(panel + kObjBodyNode), g_HitListEnemyBody);
    put32(panel + kObjBodyNode, 0);
    mark_link(panel, kLinkDestroyed);
    call_slot(panel, kPanelSetWreckAnim);
    return next_state(panel, ControlPanel_Wrecked);
}

uint16_t ControlPanel_Wrecked_body(uint8_t* panel) {
    put16(panel + kPanelRunnerWait, kFirstRunnerWait);
    return next_state(panel, ControlPanel_WreckLoop);
}

void ControlPanel_WreckLoop_body(uint8_t* panel) { step_wreck(panel, kPanelSetWreckAnim, kPanelSendRunner); }
