// The seven Mirrane copy classes: each draws with its character's frame
// table and animation table, runs its own first state list and loads its
// palette kind into line 2.  Beside them the character identity that the
// copies, the wave phase and the gate share (1-7: brunok, optrel, tessan,
// ferrox, porvine, mindra, varko, not the player-select order), the copy
// maker by character and the palette loader.
#include "game/engine/engine_routines.h"
#include "game/mirrane/mirrane_copies_calls.h"

using namespace copies;

namespace {

// The create every copy class shares: the copy base's create through the
// class's own record, then the character's look and first list.
void create_copy(uint16_t character, uint8_t* copy, int32_t x, int32_t y, uint8_t* placement) {
    const Character& c = kCharacters[character - 1];
    const CopyLook& look = kCopyLooks[character - 1];
    call_routine(parent_routine(c.copy, kClassCreate), copy, x, y, placement);
    put32(copy + kObjFrameTable, look.frames);
    put32(copy + kCopyOwnTable, look.own);
    put32(copy + kCopyAnimTable, look.anims);
    Obj_StartScript(copy + kCopyCursor, zn::host(own_entry(copy, kOwnMainList)));
    Mirrane_LoadCopyPalette(look.palette);
}

}  // namespace

uint32_t EvilBrunok_Size_body() { return kCopyLooks[kCharBrunok - 1].bytes; }
void EvilBrunok_Init_body(uint8_t* copy, int32_t x, int32_t y, uint8_t* placement) {
    create_copy(kCharBrunok, copy, x, y, placement);
    put8(copy + kBrunokFronts, 0);
}

uint32_t EvilOptrel_Size_body() { return kCopyLooks[kCharOptrel - 1].bytes; }
void EvilOptrel_Init_body(uint8_t* copy, int32_t x, int32_t y, uint8_t* placement) {
    create_copy(kCharOptrel, copy, x, y, placement);
}

uint32_t EvilTessan_Size_body() { return kCopyLooks[kCharTessan - 1].bytes; }
void EvilTessan_Init_body(uint8_t* copy, int32_t x, int32_t y, uint8_t* placement) {
    create_copy(kCharTessan, copy, x, y, placement);
}

uint32_t EvilFerrox_Size_body() { return kCopyLooks[kCharFerrox - 1].bytes; }
void EvilFerrox_Init_body(uint8_t* copy, int32_t x, int32_t y, uint8_t* placement) {
    create_copy(kCharFerrox, copy, x, y, placement);
    put16(copy + kFerroxAim, -1);
}

uint32_t EvilPorvine_Size_body() { return kCopyLooks[kCharPorvine - 1].bytes; }
void EvilPorvine_Init_body(uint8_t* copy, int32_t x, int32_t y, uint8_t* placement) {
    create_copy(kCharPorvine, copy, x, y, placement);
}

uint32_t EvilMindra_Size_body() { return kCopyLooks[kCharMindra - 1].bytes; }
void EvilMindra_Init_body(uint8_t* copy, int32_t x, int32_t y, uint8_t* placement) {
    create_copy(kCharMindra, copy, x, y, placement);
}

uint32_t EvilVarko_Size_body() { return kCopyLooks[kCharVarko - 1].bytes; }
void EvilVarko_Init_body(uint8_t* copy, int32_t x, int32_t y, uint8_t* placement) {
    create_copy(kCharVarko, copy, x, y, placement);
}

// The first character whose player record or copy record is exactly the
// object's class; a class derived from one of them is none of them.
uint16_t Mirrane_CharacterOf_body(uint8_t* obj) {
    if (!obj) return 0;
    const uint32_t cls = u32(obj + kObjClass);
    for (uint16_t n = 1; n <= kCharacterCount; ++n)
        if (cls == kCharacters[n - 1].player || cls == kCharacters[n - 1].copy) return n;
    return 0;
}

// The copy of the placement's character (word +6), or of the object's own
// character when that word is 0, at the placement's point.
uint8_t* Mirrane_SpawnCopy_body(uint8_t* placement, uint8_t* obj) {
    uint16_t character = u16(placement + kPlaceCharacter);
    if (character == 0 && obj) character = Mirrane_CharacterOf(obj);
    if (character < 1 || character > kCharacterCount) return nullptr;
    const uint32_t record = kCharacters[character - 1].copy;
    return spawn_object(record, int32_t{s16(placement + kPlaceX)} * 256, int32_t{s16(placement + kPlaceY)} * 256,
                        placement);
}

void Mirrane_LoadCopyPalette_body(uint16_t kind) {
    const uint32_t palette = kind == 2 ? kRomCopyPalette2 : kind == 3 ? kRomCopyPalette3 : kRomCopyPalette1;
    Sys_CopyBytes(g_PalBase + kPalLine2, zn::host(palette), kPaletteBytes);
    zn::store8(g_PalBaseDirty, 1);
}
