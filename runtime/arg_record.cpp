/*
 * Sorts pointer arguments of stored-address calls into game addresses or host objects. Each
 * game-memory region is tested with a single unsigned subtraction and compare.
 */
#include "runtime/arg_record.h"

#include "runtime/memory.h"

namespace zn {

namespace {

inline bool in_game_memory(const void* p) {
    auto in = [p](const void* base, uintptr_t size) {
        // A pointer below the base wraps to a huge difference, so one compare rejects both sides
        // of the range.
        return reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(base) < size;
    };
    return in(ram_base, 2 * kRamSize) || in(rom_image, kRomSize) || in(players34_ram, kPlayers34Size);
}

}  // namespace

ArgRecord& arg_ptr(ArgRecord& record, const void* p, uint32_t size) {
    if (!p || in_game_memory(p))
        record = ArgRecord{addr(p), nullptr, 0};
    else
        record = ArgRecord{0, const_cast<void*>(p), size};
    return record;
}

}  // namespace zn
