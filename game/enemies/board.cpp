// Heap objects, word arrays and the signal board.
//
// A heap object lives on the game heap instead of in the object table: its
// class gives its size for a count and initialises it.  The word array is
// the one concrete class: a count and that many words, cleared.  The
// signal board g_BBoard is a word array of 100 channel words through which
// groups of objects signal one another: bit 8 of a channel's word is its
// mark, set and cleared by the synchronised groups.  A Board object is a
// channel object: when its class reports a trigger and its channel free, it
// starts a group of every placed object of its class on its channel.
#include "game/enemies/board.h"

#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "runtime/mem_helpers.h"

using namespace kit;

// The board holds channels 0 to 99.  A placement's channel byte can name
// 100 to 255, which lie past the board's heap block (in the next block):
// such a channel has no word, reads as unmarked and is never written.
uint8_t* board_channel_word(uint32_t channel) {
    uint8_t* board = zn::load_ptr(g_BBoard);
    if (!board || channel >= kBoardChannels) return nullptr;
    return board + kWordArrayWords + 2 * channel;
}

uint32_t HeapObj_Size_body() { return 8; }

// An instance of a heap-object class for a count n: the class's size
// routine gives the bytes (a signed word), the class is written at +0 and
// its init routine runs with the same count.
uint8_t* HeapObj_New_body(uint8_t* cls, int16_t n) {
    const auto size = static_cast<int16_t>(call_routine(zn::load32(cls + kHeapClassSize), cls, n));
    uint8_t* obj = Heap_Alloc(static_cast<uint32_t>(int32_t{size}), kHeapObjTag);
    zn::store_addr32(obj, cls);
    call_routine(zn::load32(zn::load_ptr(obj) + kHeapClassInit), obj, n);
    return obj;
}

uint16_t WordArray_Size_body(uint8_t*, int16_t n) { return static_cast<uint16_t>(2 * n + 6); }

void WordArray_Init_body(uint8_t* obj, int16_t n) {
    zn::store16(obj + kWordArrayCount, static_cast<uint16_t>(n));
    for (int32_t i = 0; i < n; ++i) zn::store16(obj + kWordArrayWords + 2 * i, 0);
}

uint32_t Board_Size_body() { return kObjRootSize; }

// The scene's board, made once (by the word-array class's constructor):
// a board that exists keeps its marks.
void Board_InitChannels_body() {
    if (zn::load32(g_BBoard) != 0) return;
    const uint32_t constructor = zn::load32(zn::host(kRomWordArrayNew));
    zn::store32(g_BBoard, call_routine(constructor, kRomWordArrayClass, uint32_t{kBoardChannels}));
}

// The parent's create, the channel from the placement's word +6 (its low
// byte), and no timer of its own.
void Board_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomBoardClass, kClassCreate), obj, x, y, placement);
    zn::store8(obj + kBoardChannel, zn::load8(placement + kPlaceChannel + 1));
    Timer_Remove(zn::load_ptr(obj + kObjTimer));
    zn::store32(obj + kObjTimer, 0);
}

// Triggered (class +110) with its channel free (class +122 answers 0): a
// synchronised group of its own class on its channel.
uint32_t Board_Trigger_body(uint8_t* obj) {
    if (!answered(call_routine(class_routine(obj, kMemberRestart), obj))) return 0;
    if ((call_routine(class_routine(obj, kClassBoardBusy), obj) & 0xFFFF) != 0) return 0;
    const uint32_t group_new = zn::load32(zn::host(kRomSyncGroupNew));
    call_routine(group_new, kRomSyncGroupClass, zn::load32(obj + kObjClass), uint32_t{zn::load8(obj + kBoardChannel)});
    return 0;
}

uint32_t Board_MayStart_body(uint8_t* obj) {
    return call_routine(parent_routine(kRomBoardClass, kClassActivateTest), obj);
}
uint32_t Board_False1_body() { return 0; }
uint32_t Board_ParentOutOfView_body(uint8_t* obj) {
    return call_routine(parent_routine(kRomBoardClass, kClassDeactivateTest), obj);
}
uint32_t Board_False2_body() { return 0; }
uint32_t Board_ParentRoutine50_body(uint8_t* obj, uint8_t* record) {
    return call_routine(parent_routine(kRomBoardClass, kClassDespawnTest), obj, record);
}

// The mark of the object's channel: $100 or 0.
uint16_t Board_ChannelBusy_body(uint8_t* obj) {
    const uint8_t* word = board_channel_word(zn::load8(obj + kBoardChannel));
    return word ? static_cast<uint16_t>(zn::load16(word) & kChannelMark) : 0;
}

void Board_Nop_body(uint8_t*) {}
