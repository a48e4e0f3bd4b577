// The level's class list and the game heap.
//
// A level names the object classes it uses in a class list in the
// cartridge: a length word (2 + 4 n) and n class-record addresses.  Three
// walkers call one routine slot of every class with (0, index): load while
// the level loads, level start before its first frame (after giving every
// class one long of storage, g_ClassData), level end after its last.
//
// The game heap is a bump allocator from $FF0000 upwards, reset by every
// level load.  Each block has an 8-byte header {end, owner tag}: the end is
// the next block's header (the heap top right after the allocation), the
// owner tag a ROM address naming the code that asked for it.  Freeing the
// top block moves the top back; freeing any other block only marks it.
#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "runtime/arg_record.h"
#include "runtime/fatal.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

namespace {

using zn::host;

// Calls one routine slot of every class of the list with (0, index).
void for_each_class(uint32_t slot, uint32_t count) {
    uint8_t* list = host(zn::load32(g_ClassList));
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* record = zn::load_ptr(list + 2 + 4 * i);
        const uint32_t routine = zn::load32(record + slot);
        zn::ArgRecord args[2] = {zn::arg_value(0u), zn::arg_value(i)};
        call_native(routine, args, 2);
    }
}

// The class count by the length word, read as a signed word: none for a
// list shorter than one class.
int32_t signed_class_count() {
    const int32_t length = m68k::sx16(zn::load16(host(zn::load32(g_ClassList))));
    return (length - 2) >> 2;
}

}  // namespace

void Class_LoadAll_body() {
    if (zn::load32(g_ClassList) == 0) return;
    const int32_t n = signed_class_count();
    if (n > 0) for_each_class(kClassLoad, static_cast<uint32_t>(n));
}

// Level start: one cleared long per class on the heap, then each class's
// level-start routine.  A list without classes is dropped.
void Class_InitAll_body() {
    if (zn::load32(g_ClassList) == 0) return;
    const uint32_t n = static_cast<uint32_t>(signed_class_count()) & 0x7FFF;
    if (n < 1) {
        zn::store32(g_ClassList, 0);
        zn::store32(g_ClassData, 0);
        return;
    }
    uint8_t* data = Heap_Alloc(4 * n, kClassDataTag);
    zn::store_addr32(g_ClassData, data);
    for (uint32_t i = 0; i < n; ++i) zn::store32(data + 4 * i, 0);
    for_each_class(kClassLevelStart, n);
}

void Class_ShutdownAll_body() {
    if (zn::load32(g_ClassList) == 0) return;
    const int32_t n = signed_class_count();
    if (n > 0) for_each_class(kClassLevelEnd, static_cast<uint32_t>(n));
}

// A block of `size` bytes (made even) behind its header at the heap top.
// The cartridge's levels stay well below the game's variables; a block
// that would reach them ends the program with a report instead of
// overwriting them.
uint8_t* Heap_Alloc_body(uint32_t size, uint32_t owner) {
    const uint32_t top = zn::load32(g_HeapTop);
    const uint64_t bytes = uint64_t{kHeapHeaderSize} + size + (size & 1);
    if ((top & 0xFFFFFF) + bytes > kHeapLimit)
        native_fatal("Heap_Alloc: %u bytes at $%06X would reach the game's variables at $%06X", size,
                     top & 0xFFFFFF, kHeapLimit);
    const uint32_t end = top + static_cast<uint32_t>(bytes);
    uint8_t* header = host(top);
    zn::store32(g_HeapTop, end);
    zn::store32(header + kHeapHeaderEnd, end);
    zn::store32(header + kHeapHeaderTag, owner);
    return header + kHeapHeaderSize;
}

// The top block gives its space back; a lower block keeps its space and is
// only marked free.  An address whose header would not lie inside the heap
// ($FF0000 up to the top) is not a block of it and is left alone, so a bad
// free never writes outside the heap.
void Heap_Free_body(uint8_t* block) {
    const uint32_t header = (zn::addr(block) - kHeapHeaderSize) & 0xFFFFFF;
    const uint32_t top = zn::load32(g_HeapTop);
    if (header < kHeapBase || header + kHeapHeaderSize > (top & 0xFFFFFF)) return;
    uint8_t* h = block - kHeapHeaderSize;
    if (zn::load32(h + kHeapHeaderEnd) == top)
        zn::store_addr32(g_HeapTop, h);
    else
        zn::store32(h + kHeapHeaderTag, kHeapFreedTag);
}

// The collision move calls these at three of its outcomes; they do nothing.
void Coll_NoteA_body() {}
void Coll_NoteB_body() {}
void Coll_NoteC_body() {}
