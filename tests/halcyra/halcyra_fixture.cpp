// The Halcyra test kit (see halcyra_fixture.h).
#include "tests/halcyra/halcyra_fixture.h"

#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/halcyra/halcyra_b1_enemies_data.h"
#include "game/halcyra/halcyra_b1_enemies_routines.h"

namespace hct {

using namespace halcyra;

namespace {

// A palette cycle of one entry: colour `colour` takes `a`, then `b`, a
// new one every 4 frames.
void put_cycle(uint32_t at, uint8_t colour, uint16_t a, uint16_t b) {
    // The 12 header bytes name `colour` at their sixth byte; the rest of this header is passed
    // through unchanged.
    et::rom_put(at, {0, 0, 0, 12, 4, colour, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0});
    // The colour words follow the header, so `a` sits at at + 12 and `b` at at + 14, with 0xFFFF
    // written after them.
    et::rom_put_words(at + 12, {a, b, 0xFFFF});
}

}  // namespace

// `r` is taken by value, so each caller starts from its own fresh record and adds its own slots
// after these five.
zt::ClassRecord class_slots(zt::ClassRecord r) {
    return r.slot(kClassSpawn, Obj_Spawn_addr)
        .slot(kClassActivateTest, kNo)
        .slot(kClassDeactivateTest, kNo)
        .slot(kClassExpire, kExpire)
        .slot(kClassFrame, kFrame);
}

void add_attacker(zt::FixtureRoutines& fx, uint32_t create, uint32_t state,
                  std::function<void(uint8_t* attacker)> strike) {
    // The create takes four arguments and hands the object, two values and the raw fourth argument
    // to ObjBase_Create; the state and kind are stored after that call, so they hold whatever the
    // base create wrote there.
    fx.add(create, 4, [state](const zt::RoutineCall& c) {
        uint8_t* o = c.ptr(0);
        ObjBase_Create(o, c.value(1), c.value(2), c.args[3]);
        zn::store32(o + kObjStateRoutine, state);
        zn::store16(o + kObjKind, kKindNoAttack | kKindNoBody | kKindAlwaysInPlay | kKindNoMotion);
        return 0u;
    });
    // The state routine takes only the object; `strike` is moved into the capture, and the routine
    // returns 0.
    fx.add(state, 1, [strike = std::move(strike)](const zt::RoutineCall& c) {
        strike(c.ptr(0));
        return 0u;
    });
}

void for_each_enemy_body(const std::function<void(uint8_t* victim)>& visit) {
    // Follows kHitNext links from the list head until a link of 0; a node whose object field loads
    // as null is skipped rather than visited.
    for (uint32_t n = u32(g_HitListEnemyBody); n; n = u32(n + kHitNext))
        if (uint8_t* victim = zn::load_ptr(zn::host(n) + kHitObject)) visit(victim);
}

// Returns the same record it was given, so the caller can chain more slots or place it.
zt::ClassRecord& far_zealant_slots(zt::ClassRecord& record) {
    return record.slot(kClassCreate, FarZealant_Create_addr)
        .slot(kClassDraw, FarZealant_Draw_addr)
        .slot(kClassDeactivateTest, FarZealant_OutOfWindow_addr)
        .slot(kClassMotion, FarZealant_Move_addr)
        .slot(kFzSlotMarkerStart, FarZealant_MarkerStart_addr)
        .slot(kFzSlotMarkerHome, FarZealant_MarkerHome_addr)
        .slot(kFzSlotBombStart, FarZealant_BombStart_addr)
        .slot(kFzSlotBombStep, FarZealant_BombStep_addr);
}

void put_stage_tables() {
    put_fade_table();
    // Colour 20 alternates 0x0111 and 0x0222, which is what the B2 stage test looks for in the
    // palette.
    put_cycle(kRomB1CycleA, 20, 0x0111, 0x0222);
    put_cycle(kRomB1CycleB, 21, 0x0333, 0x0444);
}

void ClassTest::SetUp() {
    EffectsTest::SetUp();
    // `lists` is a static member, so it is rebuilt here to start each test with empty lists at
    // 0x7000.
    lists = wk::JumpLists(0x7000);
    // kFrame stores its second argument as the object's frame byte, so tests can read the frame
    // that was set.
    fx.add(kFrame, 2, [](const zt::RoutineCall& c) {
          set8(c.ptr(0) + kObjFrame, c.args[1]);
          return 0u;
      })
        .add(kExpire, 1)
        .add(kParentHurt, 6)
        .answer(kNo, 1, 0)
        .add(kParentStart, 1)
        .add(kParentLeave, 1)
        .add(kParentUpdate, 1)
        .answer(kHook, 4, 1);
    camera.emplace(fx, kCameraFirst);
    // Installed only after every add and answer above has been registered.
    fx.install();
    // The parent record routes the boss's parent calls to counted fixture routines such as
    // kParentHurt.
    class_slots(zt::ClassRecord())
        .slot(kClassCreate, ObjBase_Create_addr)
        .slot(kClassActivate, kParentStart)
        .slot(kClassDeactivate, kParentLeave)
        .slot(kClassTakeDamage, kParentHurt)
        .place(kParent);
    class_slots(zt::ClassRecord())
        .parent(kParent)
        .slot(kClassCreate, BigZealant_Create_addr)
        .slot(kClassActivate, BigZealant_Start_addr)
        .slot(kClassDeactivate, BigZealant_Leave_addr)
        .slot(kClassDraw, BigZealant_Draw_addr)
        .slot(kClassTakeDamage, BigZealant_Hurt_addr)
        .slot(kClassMotion, BigZealant_Move_addr)
        .place(kRomBigZealant);
    class_slots(zt::ClassRecord()).slot(kClassCreate, ObjBase_Create_addr).slot(kClassUpdate, kParentUpdate).place(kShotParent);
    class_slots(zt::ClassRecord())
        .parent(kShotParent)
        .slot(kClassCreate, BigZealantShot_Create_addr)
        .slot(kClassUpdate, BigZealantShot_Update_addr)
        .place(kRomShot);
    zt::ClassRecord().place(kPlayerClass);
    zt::object_table(8);
    // kNo is split into its high word and then its low word, forming a 32-bit address.
    et::rom_put_words(kRomDeleteHook, {static_cast<uint16_t>(kNo >> 16), static_cast<uint16_t>(kNo)});
    std::vector<uint16_t> sine;  // the cartridge's sine table: sin n degrees x 65,536
    // 90 entries for 0 to 89 degrees; for example, 30 degrees gives lround(0.5 × 65536) = 32768,
    // and 89 gives 65526, which still fits in 16 bits.
    for (int a = 0; a < 90; ++a) sine.push_back(static_cast<uint16_t>(std::lround(std::sin(a * M_PI / 180) * 65536)));
    et::rom_put_words(kRomSineTable, sine);
    for (uint32_t at : {kRomFireScript, kRomShotScript})
        zt::AnimScript{.step = 4, .entries = {{0, 1}, {0, 2}}}.place(at);
    zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 3}, {0, 4}}}.place(kRomAimScript);
    // Players at 100 px with the camera at 6700 are far from the boss's default x of 6980.
    player(1, 100, 100);
    player(2, 100, 100);
    set16(g_CameraX, 6700);
    set16(g_CameraY, 800);
}

uint8_t* ClassTest::boss(int32_t x, int32_t y) {
    // Clears the 8 placement words before the spawn reads them.
    for (int i = 0; i < 8; ++i) set16(kPlacement + 2 * i, 0);
    // Pixels become 1/256 units: x 6980 gives 1,786,880.
    uint8_t* obj = Obj_Spawn(0, zn::host(kRomBigZealant), x * 256, y * 256, kPlacement);
    EXPECT_NE(obj, nullptr);
    // Clears only bit 14 of the state word.
    zn::and16(obj + kObjStateWord, 0xBFFF);
    return obj;
}

uint8_t* ClassTest::shot(int32_t x, int32_t y) {
    return kit::spawn_object(kRomShot, x * 256, y * 256);
}

void HalcyraStage::SetUp() {
    // The runner is set up first; the stubs, the camera record and the tables are then written
    // into its memory.
    EntryRunner::SetUp();
    put_halcyra_stubs();
    et::camera_class_record()
        .slot(kCamClassRun, Cam_Run_addr)
        .slot(kCamClassStartPan, Cam_StartPan_addr)
        .slot(kCamClassUnlock, Cam_Unlock_addr)
        .place(kRomCameraClass);
    put_stage_tables();
}

}  // namespace hct
