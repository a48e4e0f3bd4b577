// Animation scripts: an object shows the entries of a script from the
// cartridge one after another.  An entry is a frame, shown through the
// class's frame routine with the sprite's flips kept (or toggled by the
// entry, or turned to face the horizontal speed), or a sound cue, played
// and passed over at once.  At its end a script loops or stops on its last
// frame.  Objects step their script by a speed summed in an accumulator:
// one entry each time the sum reaches the script's step length.
#include "game/engine/frame_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/kit/calls.h"
#include "runtime/fatal.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

using namespace kit;

// The next entry; at the end a looping script starts again and a stopping
// one ends (the object keeps showing its last frame).
void Anim_NextFrame_body(uint8_t* obj) {
    const uint8_t* script = zn::load_ptr(obj + kObjScript);
    if (!script) return;
    const uint8_t flags = zn::load8(script + kScriptFlags);
    const uint32_t index = (zn::load16(obj + kObjScriptEntry) + 1u) & 0xFFFF;
    zn::store16(obj + kObjScriptEntry, index);
    if (index < zn::load8(script + kScriptEntries)) return;
    if ((flags & kScriptEnd) != 0) {
        if (flags & kScriptEndClearsDelay) zn::store16(obj + kObjStateDelay, 0);
        zn::store32(obj + kObjScript, 0);
    }
    zn::store16(obj + kObjScriptEntry, 0);
}

// Shows the current entry: sound cues are played and passed over until a
// frame entry is shown (the result is then `toggles`) or a stopping script
// ends on them (0).  A looping script of sound cues alone would never
// reach a frame; it ends the program instead.
uint8_t Anim_ApplyFrame_body(uint8_t* obj, uint8_t toggles) {
    uint32_t cues = 0;
    while (const uint8_t* script = zn::load_ptr(obj + kObjScript)) {
        const uint8_t* entry = script + kScriptEntry0 + 2 * zn::load16(obj + kObjScriptEntry);
        const uint8_t entry_flags = zn::load8(entry);
        const uint8_t number = zn::load8(entry + 1);
        if (entry_flags & kEntrySound) {
            if (++cues > zn::load8(script + kScriptEntries) + 1u)
                native_fatal("Anim_ApplyFrame: the looping animation script at $%06X has no frame entry",
                             zn::addr(script));
            sound(number);
            Anim_NextFrame(obj);
            continue;
        }
        const uint8_t script_flags = zn::load8(script + kScriptFlags);
        uint8_t flips = zn::load8(obj + kObjSpriteFlags) & (kFlagFlipX | kFlagFlipY);
        if (script_flags & kScriptToggles) {
            if (toggles) {
                if (entry_flags & kEntryFlipX) flips ^= kFlagFlipX;
                if (entry_flags & kEntryFlipY) flips ^= kFlagFlipY;
            }
        } else if (script_flags & kScriptFaceSpeed) {
            const int32_t speed = m68k::sx16(zn::load16(obj + kObjSpeedX));
            if (speed < 0) flips |= kFlagFlipX;
            if (speed > 0) flips &= static_cast<uint8_t>(~kFlagFlipX);
        }
        show_frame(obj, number);
        const uint8_t others = zn::load8(obj + kObjSpriteFlags) & static_cast<uint8_t>(~(kFlagFlipX | kFlagFlipY));
        zn::store8(obj + kObjSpriteFlags, others | flips);
        return toggles;
    }
    return 0;
}

// Adds the speed the script asks for (flag bit 7 clear: a; set: b, or c
// with bit 4) to the accumulator; once it reaches the step length either
// way, one step length goes back toward 0 and the script advances one
// entry (always forward), shown at once.  0 when no entry was shown.
uint8_t Obj_StepAnimSpeed_body(uint8_t* obj, int16_t a, int16_t b, int16_t c) {
    const uint8_t* script = zn::load_ptr(obj + kObjScript);
    if (!script) return 0;
    const uint8_t flags = zn::load8(script + kScriptFlags);
    const int16_t speed = !(flags & kScriptOtherSpeed) ? a : (flags & kScriptThirdSpeed) ? c : b;
    const int32_t sum = m68k::sx16(zn::load16(obj + kObjScriptAccum) + static_cast<uint32_t>(speed));
    const int32_t step = m68k::sx16(zn::load16(script + kScriptStep));
    zn::store16(obj + kObjScriptAccum, static_cast<uint32_t>(sum));
    if (-step < sum && sum < step) return 0;
    zn::store16(obj + kObjScriptAccum, static_cast<uint32_t>(sum > 0 ? sum - step : sum + step));
    Anim_NextFrame(obj);
    if (!zn::load_ptr(obj + kObjScript)) return 0;
    return Anim_ApplyFrame(obj, 1);
}
