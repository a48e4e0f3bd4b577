// The game frame's two halves: the logic on the game fiber, ended by the
// frame wait, and the V-blank interrupt, which the console runs when the
// fiber is resumed (and at every frame tick inside long logic).
//
// The V-blank handler reads the pads, counts, and runs two hooks: the
// engine's (normally the frame upload) and the scene's.  The frame upload
// sends a finished game frame exactly once, however many V-blanks the game
// frame spans: palettes, scroll and, when the level loop asked for it, the
// DMA queue with the sprite table.  The frame wait then marks the next game
// frame as not yet uploaded.
#include "game/engine/engine_data.h"
#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "game/players/tessan_optrel_routines.h"
#include "game/engine/tilemap_routines.h"
#include "machine/vdp/vdp_ports.h"
#include "runtime/arg_record.h"
#include "runtime/mem_helpers.h"

namespace {

constexpr uint16_t kStatusVBlank = 0x0008;

void call_hook(const uint8_t* hook) {
    const uint32_t routine = zn::load32(hook);
    if (routine) call_native(routine, nullptr, 0);
}

}  // namespace

// The frame wait itself (the fiber's yield and the V-blank) runs before
// the body, in the wrapper.  With the display on, the body then waits for
// the end of a V-blank period.
void Sys_WaitFrame_body() {
    zn::store8(g_FrameUpdated, 0);
    if (zn::load16(g_VdpReg1) & 0x40) {
        while (vdp_status_read() & kStatusVBlank) {
        }
        while (!(vdp_status_read() & kStatusVBlank)) {
        }
    }
}

void Irq_VBlankHandler_body() {
    Pad_ReadRaw();
    zn::add32(g_VBlankCount, 1);
    call_hook(g_VBlankHook);
    if (zn::load8(g_GameHookOff) == 0 && zn::load8(g_GameHookOff2) == 0) call_hook(g_VBlankGameHook);
    zn::store8(g_VBlankFrameDone, 0);
}

// Once per game frame: palettes, scroll and the queued DMA.  The beam
// flicker runs at every V-blank.
void Sys_FrameUpload_body() {
    zn::store8(g_FrameTick, 1);
    if (zn::load8(g_FrameUpdated) == 0) {
        zn::store8(g_FrameUpdated, 1);
        Pal_Upload();
        Scroll_FrameUpload();
        if (zn::load8(g_DmaFlushReq)) {
            zn::store8(g_DmaFlushReq, 0);
            Dma_Flush();
            zn::store8(g_VBlankFrameDone, 1);
        }
    }
    Optrel_BeamFlicker();
}

// Counts, and turns the H-interrupt off again: one count per enabling.
void Irq_HBlankHandler_body() {
    zn::inc16(g_HBlankCount);
    vdp_control_write_word(0x8004);
}

// The button mask of one action in the current layout's row.
int8_t Pad_ActionMask_body(uint16_t action) {
    const uint32_t layout = zn::load16(g_PadLayout);
    return static_cast<int8_t>(zn::load8(zn::host(kRomPadLayouts + 8 * layout + action)));
}

uint32_t Sys_ReturnOne_body() { return 1; }
