/*
 * Builds the synthetic cartridge data that a world module's tests need: class records whose slots
 * name engine routines, JMP stubs and jump lists in low ROM, and level descriptors, placement
 * lists and class lists written big-endian at fixed ROM addresses. root_class_record is the base
 * that level_class_record and derived_class_record extend slot by slot. put_words feeds the stubs
 * and lists into zt::put_bytes. StageData::place writes a whole stage in one call from its maps,
 * placements, segments and classes.
 */
#include "tests/support/world_kit.h"

#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/frame_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_routines.h"
#include "game/players/player_routines.h"
#include "tests/support/sprite_art.h"

namespace wk {

namespace {

// Appends the low 16 bits of v high byte first, the byte order of the cartridge's words.
void push16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Overwrites a word already in `out` at byte offset `at`; the caller must have at least at + 2
// bytes in place.
void put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v >> 8);
    out[at + 1] = static_cast<uint8_t>(v);
}

// Writes the words big-endian to ROM at `at` in one put_bytes call.
void put_words(uint32_t at, const std::vector<uint16_t>& words) {
    std::vector<uint8_t> bytes;
    for (uint16_t w : words) push16(bytes, w);
    zt::put_bytes(at, bytes);
}

// The descriptor's header words that give its palette line and its
// placement list as offsets from the descriptor.
constexpr size_t kPaletteOffset = 16, kPlacementsOffset = 18;

}  // namespace

// A slot given 0 keeps the root routine, so callers pass only the hooks they replace.
zt::ClassRecord root_class_record(uint32_t create, uint32_t expire, uint32_t deactivate) {
    zt::ClassRecord r;
    r.slot(kClassSetupRecord, ObjBase_SetupRecord_addr)
        .slot(kClassSpawn, Obj_Spawn_addr)
        .slot(kClassCreate, create ? create : ObjBase_Create_addr)
        .slot(kClassDraw, Obj_DrawDefault_addr)
        .slot(kClassHit, Obj_HitOther_addr)
        .slot(kClassTakeDamage, Obj_TakeDamage_addr)
        .slot(kClassSpawnTest, Obj_InSpawnWindow_addr)
        .slot(kClassSpawnFromRecord, Obj_SpawnFromRecord_addr)
        .slot(kClassDespawnTest, Obj_DespawnTest_addr)
        .slot(kClassDespawn, Obj_Despawn_addr)
        .slot(kClassActivateTest, Obj_ActivateTest_addr)
        .slot(kClassActivate, Obj_Activate_addr)
        .slot(kClassDeactivateTest, Obj_DeactivateTest_addr)
        .slot(kClassDeactivate, deactivate ? deactivate : Obj_Deactivate_addr)
        .slot(kClassUpdate, Obj_Update_addr)
        .slot(kClassMotion, Obj_MoveStep_addr)
        .slot(kClassExpire, expire ? expire : ObjBase_EmptyA_addr);
    return r;
}

// Starts from root_class_record with only `create` replaced, then adds the three level hooks on
// top.
zt::ClassRecord level_class_record(uint32_t create) {
    zt::ClassRecord r = root_class_record(create);
    r.slot(kClassLoad, Level_NoHook_addr).slot(kClassLevelStart, Level_NoHook_addr).slot(kClassLevelEnd, Level_NoHook_addr);
    return r;
}

// Sets expire to Obj_Remove over the level record's choice, so a derived class is removed on
// expiry whatever root_class_record put there.
zt::ClassRecord derived_class_record(uint32_t parent, uint32_t size, uint32_t create) {
    zt::ClassRecord r = level_class_record(create);
    r.parent(parent).slot(6, size).slot(kClassFrame, Obj_SetFrame_addr).slot(kClassExpire, Obj_Remove_addr);
    return r;
}

// Only the set-up slot differs from a plain level class.
uint32_t put_start_class(uint32_t at) {
    level_class_record().slot(kClassSetupRecord, Player_SetupStartRec_addr).place(at);
    return at;
}

// The root create runs first with the spawn's arguments; the stores after it overwrite the fields
// that create set.
void create_fixture_hero(const zt::RoutineCall& create, uint32_t frames, uint32_t state) {
    uint8_t* o = create.ptr(0);
    ObjBase_Create(o, create.value(1), create.value(2), create.args[3]);
    zn::store32(o + kObjFrameTable, frames);
    zn::store32(o + kObjStateRoutine, state);
    zn::store16(o + kObjKind, kKindPlayerSide | kKindNoBody);
    zn::store16(o + kObjMaxSpeedY, 0x0800);
    zn::store16(o + kObjMaxSpeedX, 0x0400);
    zn::store16(o + kObjAccelY, 0x0040);
    zn::store8(o + kObjLayer, 0);
}

// Three words, 6 bytes: the JMP absolute-long opcode word, then the high and low halves of the
// target; routine 0x00123456 gives 4EF9 0012 3456.
void put_jump_stub(uint32_t stub, uint32_t routine) {
    put_words(stub, {0x4EF9, static_cast<uint16_t>(routine >> 16), static_cast<uint16_t>(routine)});
}

// Each entry's stub goes at $200 + next_, and next_ then grows by 6, one stub's size. With the
// default next_ of 0x6000 the first two stubs land at $6200 and $6206, and their entries read 4EED
// 6000 and 4EED 6006. next_ carries over between calls, so several lists of one JumpLists never
// share a stub.
uint32_t JumpLists::put(uint32_t at, const std::vector<uint32_t>& routines, std::optional<int16_t> count) {
    // An explicit count is written as given, even when it differs from the number of routines.
    std::vector<uint16_t> words = {static_cast<uint16_t>(count ? *count : static_cast<int16_t>(routines.size()))};
    for (uint32_t r : routines) {
        put_jump_stub(0x200u + next_, r);
        words.insert(words.end(), {0x4EED, next_});
        next_ = static_cast<uint16_t>(next_ + 6);
    }
    put_words(at, words);
    return at;
}

// x and y are written as 16-bit two's complement, so a negative position survives as its word.
std::vector<uint8_t> placement_records(const std::vector<Placement>& placements) {
    std::vector<uint8_t> out;
    for (const Placement& p : placements) {
        push16(out, p.cls);
        push16(out, static_cast<uint16_t>(p.x));
        push16(out, static_cast<uint16_t>(p.y));
        for (uint16_t w : p.words) push16(out, w);
    }
    return out;
}

std::vector<uint8_t> placement_list(const std::vector<Placement>& placements) {
    std::vector<uint8_t> out;
    push16(out, static_cast<uint32_t>(placements.size()));
    const std::vector<uint8_t> records = placement_records(placements);
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

// The length word counts itself, so two classes give 2 + 8 = 10; each class address follows as two
// words, high half first.
std::vector<uint8_t> class_list(const std::vector<uint32_t>& classes) {
    std::vector<uint8_t> out;
    push16(out, static_cast<uint32_t>(2 + 4 * classes.size()));
    for (uint32_t c : classes) {
        push16(out, c >> 16);
        push16(out, c & 0xFFFF);
    }
    return out;
}

std::vector<uint8_t> level_descriptor(const zt::LevelMap& map, uint16_t first_colour,
                                      const std::vector<Placement>& placements, zt::MapFormat format) {
    std::vector<uint8_t> d = zt::map_descriptor(map, format);
    // Pads to an even length so that the palette and placement list start on word boundaries.
    if (d.size() & 1) d.push_back(0);
    // Each offset is taken from the descriptor's size at the moment its part is appended. A
    // 101-byte map pads to 102, so the palette offset is 102 and the placement list starts at 134.
    put16(d, kPaletteOffset, static_cast<uint32_t>(d.size()));
    for (uint32_t i = 0; i < 16; ++i) push16(d, first_colour + i);
    put16(d, kPlacementsOffset, static_cast<uint32_t>(d.size()));
    const std::vector<uint8_t> list = placement_list(placements);
    d.insert(d.end(), list.begin(), list.end());
    return d;
}

// The map without the placements still gets a list, with a count of 0.
void StageData::place() const {
    zt::put_bytes(fg_at, level_descriptor(fg, fg_colour, placements_on_bg ? std::vector<Placement>{} : placements));
    if (bg_at) zt::put_bytes(bg_at, level_descriptor(bg, bg_colour, placements_on_bg ? placements : std::vector<Placement>{}));
    if (segments_at) segments.place(segments_at);
    if (classes_at) zt::put_bytes(classes_at, class_list(classes));
}

}  // namespace wk
