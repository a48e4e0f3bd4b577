// The fixture of Halcyra A4's unit tests (see halcyra_a4_fixture.h).
#include "tests/halcyra/halcyra_a4_fixture.h"

#include "game/engine/sprite_data.h"

namespace a4t {

// Order matters here: the base fixture comes first, then the fixture routines are answered and
// installed, then the class records, art, scripts and tables. The work-RAM state (object table,
// tile cursor, map, camera, player states) comes last.
void A4Test::SetUp() {
    ClassTest::SetUp();
    // The glob's spawn routine returns 0, so it makes no glob, and each call stays on record for
    // globs() to read back.
    fx.answer(kGlobSpawn, 5, 0);
    fx.install();
    // The boss's parent gives the engine's create, update and move step, plus kParentLeave in the
    // draw slot; the boss record below names it by address.
    class_slots(zt::ClassRecord())
        .slot(kClassCreate, ObjBase_Create_addr)
        .slot(kClassUpdate, Obj_Update_addr)
        .slot(kClassMotion, Obj_MoveStep_addr)
        .slot(kClassDraw, kParentLeave)
        .place(kBossParent);
    class_slots(zt::ClassRecord())
        .parent(kBossParent)
        .slot(kClassCreate, FerroxBoss_Create_addr)
        .slot(kClassActivate, FerroxBoss_Start_addr)
        .slot(kClassUpdate, FerroxBoss_Update_addr)
        .slot(kClassMotion, FerroxBoss_Move_addr)
        .slot(kClassTakeDamage, FerroxBoss_Hurt_addr)
        .place(kRomFerroxBoss);
    class_slots(zt::ClassRecord()).slot(kClassCreate, ObjBase_Create_addr).place(kPhoneParent);
    class_slots(zt::ClassRecord())
        .parent(kPhoneParent)
        .slot(kClassCreate, ThronePhone_Create_addr)
        .slot(kTpSetBeamSlot, ThronePhone_SetBeam_addr)
        .slot(kClassDraw, ThronePhone_DrawBeam_addr)
        .place(kRomThronePhone);
    zt::ClassRecord().slot(kClassCreate, ObjBase_Create_addr).place(kGlobParent);
    zt::ClassRecord().parent(kGlobParent).slot(kClassSpawn, kGlobSpawn).place(kGlobClass);
    zt::put_climber_class();
    zt::ClassRecord().parent(kRomClimberClass).place(kCharacterClass);

    // Each boss art set reserves its tile count (4, 9 or 16) ahead of its single empty frame.
    for (int i = 0; i < 3; ++i) zt::FrameTable(24).reserve(static_cast<uint8_t>(kArtTiles[i])).frame({}).place(kRomFerroxArt[i]);
    zt::FrameTable(24).frame({}).place(kRomRubbleArt);
    zt::FrameTable(24).frame({}).place(kRomBeamArt);
    const zt::AnimScript pose{.flags = kScriptEndClearsDelay, .step = 4,
                              .entries = {zt::AnimEntry::frame(0), zt::AnimEntry::frame(0)}};
    for (uint32_t at : kPoseScripts) pose.place(at);
    for (uint32_t at : {kRomFerroxIdle, kRomFerroxFlinch, kRomFerroxDefeat, kRomFerroxSeated, kRomFerroxSeatedPose})
        pose.place(at);
    // The wave: T[p] = 512 x (p - 16) (a pixel a step per 512 at shift 9).
    std::vector<uint16_t> wave;
    // A linear ramp: p 0 gives -8192 (stored as 0xE000), p 16 gives 0 and p 31 gives 7680.
    for (int p = 0; p < 32; ++p) wave.push_back(static_cast<uint16_t>(512 * (p - 16)));
    et::rom_put_words(kRomFerroxWave, wave);
    // The rubble's frames: tile offset 2k, size byte k.
    std::vector<uint8_t> frames;
    // Two bytes per entry, e.g. k 3 gives {6, 3}.
    for (uint8_t k = 0; k < kRubbleFrameEntries; ++k) frames.insert(frames.end(), {static_cast<uint8_t>(2 * k), k});
    et::rom_put(kRomRubbleFrames, frames);
    for (uint32_t t : {kRomRandTable1, kRomRandTable2, kRomRandTable3}) {
        std::vector<uint16_t> words;
        // Each of the three tables holds 240 words: the index times a 32-bit constant plus the
        // table's own address, wrapping, shifted down 7, so the tables differ.
        for (uint32_t i = 0; i < 240; ++i) words.push_back(static_cast<uint16_t>((i * 2654435761u + t) >> 7));
        et::rom_put_words(t, words);
    }
    zt::object_table(24);
    // Art loads take tiles from 0x100 up to the limit 0x700.
    set16(g_VramTileCursor, kFirstTile);
    set16(g_VramTileLimit, 0x700);
    wk::put_fg_map(kMapW, kMapH, 0);
    set16(g_CameraX, 0);
    set16(g_CameraY, 0);
    for (int n : {1, 2}) zn::store16(zt::player_record(n) + kObjStateWord, 0);
}

uint8_t* A4Test::boss(int32_t x, int32_t y, int16_t interval, int16_t aim_delay) {
    // All eight placement words are cleared, so only the interval and aim delay are nonzero.
    for (int i = 0; i < 8; ++i) set16(kPlacement + 2 * i, 0);
    set16(kPlacement + kPlaceInterval, static_cast<uint16_t>(interval));
    set16(kPlacement + kPlaceAimDelay, static_cast<uint16_t>(aim_delay));
    // Pixels become 8.8 fixed point, e.g. x 600 gives 153600.
    uint8_t* obj = kit::spawn_object(kRomFerroxBoss, x * 256, y * 256, kPlacement);
    EXPECT_NE(obj, nullptr);
    // The mask 0xBFFF clears bit 14 of the state word and keeps the rest; phone() does the same.
    zn::and16(obj + kObjStateWord, 0xBFFF);
    return obj;
}

uint8_t* A4Test::phone(int32_t x, int32_t y) {
    uint8_t* obj = kit::spawn_object(kRomThronePhone, x * 256, y * 256);
    EXPECT_NE(obj, nullptr);
    zn::and16(obj + kObjStateWord, 0xBFFF);
    return obj;
}

int A4Test::rubble_timers() {
    int n = 0;
    // The walk follows kTimerNext until a null link. It counts timers running the rubble step
    // whose state is neither removed nor free.
    for (uint32_t t = u32(g_TimerList); t; t = u32(t + kTimerNext))
        if (u32(t + kTimerRoutine) == FerroxBoss_RubbleStep_addr && s16(t + kTimerState) != kTimerRemoved &&
            s16(t + kTimerState) != kTimerFree)
            ++n;
    return n;
}

}  // namespace a4t
