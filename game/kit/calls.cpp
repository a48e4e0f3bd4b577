// The kit's calls that are not small enough to stay in the header.
#include "game/kit/calls.h"

#include "extensions/players34.h"
#include "game/engine/frame_routines.h"
#include "machine/vdp/vdp_ports.h"

namespace kit {

namespace {

inline constexpr uint16_t kVdpDmaBusy = 0x0002;

// Points the state routine at the cursor's list entry, or at the default state (+100) when the
// list long is 0; the delay is stored either way.
void to_listed(uint8_t* obj, uint32_t cursor, bool advance, uint16_t delay) {
    const uint32_t list = zn::load32(obj + cursor + 2);
    if (list) {
        // Example: count 3, cursor 2, advancing gives index 3, which reaches the count and wraps
        // to 0; a count of 0 or less always yields 0.
        int16_t index = advance ? static_cast<int16_t>(zn::load16(obj + cursor) + 1) : 0;
        if (index >= zn::s16(zn::host(list))) index = 0;
        zn::put16(obj + cursor, index);
        zn::store32(obj + kObjStateRoutine, list_entry(list, static_cast<uint16_t>(index)));
    } else {
        zn::copy32(obj + kObjStateRoutine, obj + kObjNormalRoutine);
    }
    zn::store16(obj + kObjStateDelay, delay);
}

// Replaces only the draw-key bits of the flag byte with the player's, leaving every other bit as
// it was.
void copy_priority_of(uint8_t* flags, const uint8_t* player) {
    zn::store8(flags, (zn::load8(flags) & ~kSpriteDrawKey) | (zn::load8(player + kObjSpriteFlags) & kSpriteDrawKey));
}

}  // namespace

uint16_t next_listed_state(uint8_t* obj, uint32_t cursor, uint16_t delay) {
    to_listed(obj, cursor, true, delay);
    return frame_changed(obj);
}

uint16_t first_listed_state(uint8_t* obj, uint32_t cursor, uint16_t delay) {
    to_listed(obj, cursor, false, delay);
    return frame_changed(obj);
}

void copy_player_priority(uint8_t* flags) {
    if (obj_in_play(g_Player1))
        copy_priority_of(flags, g_Player1);
    else if (obj_in_play(g_Player2))
        copy_priority_of(flags, g_Player2);
    else if (!P34_InheritPlayerBit(flags, 1))
        copy_priority_of(flags, g_Player1);
}

void add_player_priority(uint8_t* flags) {
    const uint8_t* from = nullptr;
    if (obj_in_play(g_Player1))
        from = g_Player1;
    else if (obj_in_play(g_Player2))
        from = g_Player2;
    else if (!P34_InheritPlayerBit(flags, 0))
        from = g_Player1;
    // Only ORs, so a bit already set in the flags stays set even when the chosen player lacks it.
    if (from) zn::or8(flags, zn::load8(from + kObjSpriteFlags) & kSpriteDrawKey);
}

// Stopping first makes a song that is already playing restart from its beginning.
void sound(uint8_t song) {
    Snd_StopSong(song);
    Snd_PlaySong(song);
}

// Busy-waits on the status port with no timeout until the DMA bit clears.
void wait_dma() {
    while (vdp_status_read() & kVdpDmaBusy) {
    }
}

}  // namespace kit
