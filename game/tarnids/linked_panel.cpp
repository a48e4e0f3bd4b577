// The linked panel of Tarnids D1: the control panel's picture, but it
// cannot be hit.  It watches bit 0 of its link word and bursts when the
// control panel of its link breaks, wherever that panel is; one made after
// that starts as a wreck.  Its wreck works like the control panel's, with
// its own animation, and its runners carry its placement's post flag, so
// they open the doors of the link at the end of their segment.
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/tarnids/tarnids_d1_calls.h"
#include "game/tarnids/tarnids_d1_data.h"
#include "game/tarnids/tarnids_d1_routines.h"

using namespace kit;
using namespace tarnids;

uint32_t LinkedPanel_Size_body() { return kPanelBytes; }

void LinkedPanel_Empty1_body(uint8_t*) {}
void LinkedPanel_Empty2_body(uint8_t*) {}
void LinkedPanel_Empty3_body() {}

void LinkedPanel_Init_body(uint8_t* panel, int32_t x, int32_t y, uint8_t* placement) {
    // The link index is kept within the table's 15 words as the control
    // panel keeps it, so that no word past the table is read or written.
    create_panel(panel, kRomLinkedPanelClass, x, y, placement, kLinkedPanelKind, true);

    if (u16(zn::load_ptr(panel + kPanelLinkWord)) & kLinkDestroyed) {
        zn::store_fn32(panel + kObjStateRoutine, LinkedPanel_Wrecked);
        zn::store_fn32(panel + kObjNormalRoutine, LinkedPanel_Wrecked);
        show_frame(panel, kNoIndex);
        call_slot(panel, kLinkedSetWreckAnim);
        return;
    }
    zn::store_fn32(panel + kObjStateRoutine, LinkedPanel_Wait);
    zn::store_fn32(panel + kObjNormalRoutine, LinkedPanel_Wait);
    put16(panel + kPanelLevel, kLinkedWaiting);
}

void LinkedPanel_Draw_body(uint8_t* panel) {
    if (u16(panel + kPanelLevel) != kLinkedWreck) {
        call_routine(parent_routine(kRomLinkedPanelClass, kClassDraw), panel);
        return;
    }
    draw_wreck(panel);
}

void LinkedPanel_SetWreckAnim_body(uint8_t* panel) { start_wreck_anim(panel, kRomLinkedWreckTable, kLinkedWreck); }

uint8_t* LinkedPanel_SendRunner_body(uint8_t* panel, int32_t x, int32_t y) {
    return send_runner(panel, x, y, u8(panel + kPanelRunnerPost));
}

// Only bit 0 of the link word moves it.
uint16_t LinkedPanel_Wait_body(uint8_t* panel) {
    if (!(u16(zn::load_ptr(panel + kPanelLinkWord)) & kLinkDestroyed)) return 0;
    return next_state(panel, LinkedPanel_Burst);
}

uint16_t LinkedPanel_Burst_body(uint8_t* panel) {
    explode_at_centre(panel);
    show_frame(panel, kNoIndex);
    call_slot(panel, kLinkedSetWreckAnim);
    return next_state(panel, LinkedPanel_Wrecked);
}

uint16_t LinkedPanel_Wrecked_body(uint8_t* panel) {
    put16(panel + kPanelRunnerWait, kFirstRunnerWait);
    return next_state(panel, LinkedPanel_WreckLoop);
}

void LinkedPanel_WreckLoop_body(uint8_t* panel) { step_wreck(panel, kLinkedSetWreckAnim, kLinkedSendRunner); }
