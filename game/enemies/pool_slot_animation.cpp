// The pool elements' animation step (see pool_slot_animation.h).
#include "game/enemies/pool_slot_animation.h"

#include "runtime/mem_helpers.h"

namespace {

constexpr uint32_t kSlotFrame = 14, kSlotScript = 16, kSlotIndex = 20, kSlotTicks = 22;
constexpr uint32_t kScriptFlags = 0, kScriptCount = 1, kScriptLength = 2, kScriptFrames = 7;
constexpr uint8_t kScriptStops = 0x02;

}  // namespace

void pool_slot_animate(uint8_t* slot, int32_t step) {
    const uint8_t* script = zn::load_ptr(slot + kSlotScript);
    if (!script) return;
    // Ticks climb by step until they reach the script's length, and the call that finds them there
    // advances the frame: with length 4 and step 1, a frame lasts five calls.
    if (zn::s16(slot + kSlotTicks) < zn::s16(script + kScriptLength)) {
        zn::store16(slot + kSlotTicks, static_cast<uint16_t>(zn::s16(slot + kSlotTicks) + step));
        return;
    }
    zn::store16(slot + kSlotTicks, 0);
    uint16_t index = static_cast<uint16_t>(zn::load16(slot + kSlotIndex) + 1);
    // Past the last entry the index wraps to 0, and a stopping script clears the slot's script
    // pointer.
    if (index >= zn::load8(script + kScriptCount)) {
        index = 0;
        if (zn::load8(script + kScriptFlags) & kScriptStops) zn::store32(slot + kSlotScript, 0);
    }
    zn::store16(slot + kSlotIndex, index);
    // Re-reading the slot's script skips the store once it has been cleared, so the last frame
    // stays; index 2 reads +11.
    if (zn::load32(slot + kSlotScript)) zn::store16(slot + kSlotFrame, zn::load8(script + kScriptFrames + 2 * index));
}
