// The burn block: its create and the lit variant's, the player body list
// around the parent's activation and deactivation, the look by hit points
// with the flames' flicker tables, the burst at 0, the riders carried and
// run in their owners' contexts, and the despawn that brings a burning
// block back burning.
#include "game/enemies/debris_data.h"
#include "game/engine/sprite_data.h"
#include "tests/hazards/hazards_fixture.h"

namespace hzt {
namespace {

class BurnBlock : public HazardTest {
protected:
    void SetUp() override {
        HazardTest::SetUp();
        set16(g_BioFlameSprDef, Spr_LoadDef(zn::host(kFlameArt), 2));
    }
    uint8_t* block(int16_t x = 100, int16_t y = 100, uint32_t cls = kRomBurnBlock, uint16_t layer = 0x0133) {
        return spawn(cls, placement(x, y, {0, 0, layer, 0, 0}));
    }
    // Flicker tables: entries {tile, x, y}, then an end word of 255.
    struct Flick {
        uint16_t tile;
        int8_t x, y;
    };
    static void flicker(uint32_t at, const std::vector<Flick>& entries) {
        std::vector<uint16_t> words;
        for (const Flick& e : entries)
            words.insert(words.end(), {e.tile, static_cast<uint16_t>(static_cast<uint8_t>(e.x) << 8 | static_cast<uint8_t>(e.y))});
        words.insert(words.end(), {255, 0});
        et::rom_put_words(at, words);
    }
    uint16_t flame_base() const {
        const uint8_t* def = g_SpriteDefs + kSpriteDefBytes * u16(g_BioFlameSprDef);
        return static_cast<uint16_t>(u16(def + kDefTile) | 0x8000 | (u8(def + kDefFlags) & 3) << 13);
    }
};

TEST_F(BurnBlock, CreateAndTheLitVariant) {
    for (uint32_t cls : {kRomBurnBlock, kRomBurnBlockLit}) {
        uint8_t* b = block(100, 100, cls);
        EXPECT_EQ(s16(b + kObjHealth), cls == kRomBurnBlock ? 4 : 2);
        EXPECT_EQ(u16(b + kObjKind) & 0x0281, 0x0281u);
        EXPECT_EQ(u8(b + kObjSpriteFlags) & 3, 1u);
        EXPECT_EQ(u8(b + kObjLayer), 0x33u);
        EXPECT_EQ(u32(b + kObjFrameTable), kRomBurnBlockFrames);
        EXPECT_EQ(u32(b + kBurnBodyNode), 0u);
        EXPECT_EQ(s16(b + kObjBoxA + kBoxTop), 100 - 16);
        Obj_Delete(b);
    }
}

// Activation: the parent's first, then the player body list; deactivation
// leaves the list first, then the parent's.
TEST_F(BurnBlock, BodyListAroundTheParent) {
    uint8_t* b = block();
    fx.clear();
    BurnBlock_Activate(b);
    EXPECT_TRUE(in_body_list(b));
    EXPECT_EQ(u32(zn::load_ptr(b + kBurnBodyNode) + kHitObject), zn::addr(b));
    BurnBlock_Deactivate(b);
    EXPECT_FALSE(in_body_list(b));
    EXPECT_EQ(u32(b + kBurnBodyNode), 0u);
    EXPECT_EQ(fx.order(), (std::vector<uint32_t>{kActivate, kLeave}));
    EXPECT_EQ(listed_at_parent, (std::vector<bool>{false, false}));  // added after, removed before
}

// Intact above 2 hit points (frame 0, no flames); at 2 and 1 frame 1 with
// four flames from entry 1 on the first burning frame (entry 2 with the
// two-player step), the counters restarting only then; entry 0 after a
// wrap at the end word.
TEST_F(BurnBlock, FlamesFromTheFlickerTables) {
    flicker(kRomFlickerA, {{0x10, 2, -3}, {0x20, -4, 5}, {0x30, 1, 1}, {0x38, 0, 0}});
    flicker(kRomFlickerB, {{0x40, 6, 0}, {0x50, -1, -2}});
    set16(g_CameraX, 40);
    set16(g_CameraY, 30);
    for (int step : {1, 2}) {
        SCOPED_TRACE(step);
        set8(g_TwoPlayerStep, step == 2);
        open_frame();
        uint8_t* b = block(100, 100);
        frame(b);
        EXPECT_EQ(u8(b + kObjFrame), 0u);
        EXPECT_TRUE(written().empty());
        set16(b + kObjHealth, 2);
        set16(b + kBurnFlameA, 7);
        set16(b + kBurnFlameB, 9);
        open_frame();
        frame(b);
        EXPECT_EQ(u8(b + kObjFrame), 1u);
        const int sx = 100 - 40, sy = (100 - 16) - 30;
        const Flick a = step == 1 ? Flick{0x20, -4, 5} : Flick{0x30, 1, 1};
        const Flick bb = step == 1 ? Flick{0x50, -1, -2} : Flick{0x40, 6, 0};  // B wraps at 2
        const auto e = written();
        ASSERT_EQ(e.size(), 4u);
        EXPECT_EQ(e[0].y, sy + a.y + 128);
        EXPECT_EQ(e[0].x, sx + a.x + 128);
        EXPECT_EQ(e[1].y, sy + a.y + 133);
        EXPECT_EQ(e[1].x, sx - a.x + 118);
        EXPECT_EQ(e[2].y, sy + a.y + 133);
        EXPECT_EQ(e[2].x, sx - a.x + 138);
        EXPECT_EQ(e[3].y, sy + bb.y + 130);
        EXPECT_EQ(e[3].x, sx - bb.x + 121);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(e[i].attr, a.tile + flame_base());
        EXPECT_EQ(e[3].attr, bb.tile + flame_base());
        for (const auto& s : e) EXPECT_EQ(s.size, 0);
        // The next frames run on from there (no restart while burning).
        open_frame();
        set16(b + kObjHealth, 1);
        frame(b);
        EXPECT_EQ(u16(b + kBurnFlameA), step == 1 ? 2u : 0u);
        Obj_Delete(b);
    }
}

// A table whose second entry ends it shows its first entry every frame;
// without flame art the block burns unseen.
TEST_F(BurnBlock, ShortTablesAndNoArt) {
    flicker(kRomFlickerA, {{0x10, 0, 0}});
    flicker(kRomFlickerB, {{0x40, 0, 0}});
    uint8_t* b = block(100, 100);
    set16(b + kObjHealth, 2);
    for (int i = 0; i < 3; ++i) {
        open_frame();
        frame(b);
        const auto e = written();
        ASSERT_EQ(e.size(), 4u);
        EXPECT_EQ(e[0].attr, 0x10 + flame_base());
        EXPECT_EQ(e[3].attr, 0x40 + flame_base());
    }
    for (uint32_t def : {0xFFFFu, u16(g_SpriteDefCount)}) {
        set16(g_BioFlameSprDef, def);
        open_frame();
        frame(b);
        EXPECT_TRUE(written().empty());
        EXPECT_EQ(u8(b + kObjFrame), 1u);
    }
}

// With three or four players the flames go to the list the players-3/4
// mode has active: the wide list, or an entered extra player's own.
TEST_F(BurnBlock, FlamesGoToTheActiveList) {
    flicker(kRomFlickerA, {{0x10, 0, 0}});
    flicker(kRomFlickerB, {{0x40, 0, 0}});
    opt_players = 3;
    uint8_t* b = block(100, 100);
    set16(b + kObjHealth, 1);
    open_frame();
    frame(b);
    EXPECT_EQ(written(et::kWideList).size(), 4u);
    set16(et::kSelector, 3);
    open_frame();
    BurnBlock_DrawFlames(100, 84, b + kBurnFlameA, b + kBurnFlameB);
    EXPECT_EQ(written(kP34ListBase + kP34ListStride * 3).size(), 4u);
    set16(et::kSelector, 0);
}

// At 0 it bursts into kind-D debris from its script with its hurt flag,
// expired through its slot +82, and does nothing more that frame.
TEST_F(BurnBlock, BurstsAtZero) {
    ek::put_debris_script(kRomBurnDebris, {{0, 0, 4}});
    for (uint8_t hurts : {0, 1}) {
        uint8_t* b = block(100, 100);
        set16(b + kObjHealth, 0);
        set8(b + kObjAttackB, hurts);
        set16(b + kObjHitCooldown, 5);
        fx.clear();
        frame(b);
        EXPECT_EQ(fx.calls_to(kExpire).size(), 1u);
        EXPECT_EQ(ek::debris_kind(b), 'D');
        const ek::DebrisRun run = ek::debris_run(b);
        EXPECT_EQ(run.script, kRomBurnDebris);
        EXPECT_EQ(run.x, 100);
        EXPECT_EQ(run.y, 100);
        EXPECT_EQ((run.flags & debris::kRunHurts) != 0, hurts != 0);
        set16(b + kObjStateWord, 0);  // the cluster's slot given back
    }
}

// A rider is carried by the block's moves (here made by its deactivation
// test, which moves it and marks its frame changed) and every child runs
// its per-frame routine in its owner's context.
TEST_F(BurnBlock, CarriesItsRidersInTheirOwnersContexts) {
    wk::put_jump_stub(0x0042C2, Obj_CarryChild_addr);
    opt_players = 3;
    constexpr uint32_t kMover = fixture(8);
    fx.add(kMover, 1, [](const zt::RoutineCall& call) {
        uint8_t* b = call.ptr(0);
        zn::add32(b + kObjX, 5 * 256);
        zn::add32(b + kObjY, -2 * 256);
        zn::or16(b + kObjStateWord, kStateRedoBoxes);
        return 0u;
    });
    fx.install();
    over(kRoot)
        .slot(kClassCreate, BurnBlock_Create_addr)
        .slot(kClassUpdate, BurnBlock_Update_addr)
        .slot(kClassDeactivateTest, kMover)
        .place(kRomBurnBlock);
    uint8_t* b = block(100, 100);
    uint8_t* riders[2];
    for (int i = 0; i < 2; ++i) {
        riders[i] = zt::object_slot(8 + i);
        zt::GameObject{.cls = kChildClass, .state = 0x9800, .x = 90 + 10 * i, .y = 84}.place(riders[i]);
        Obj_AttachTo(b, riders[i]);
    }
    set8(0xFE0A00 + u8(riders[1] + kObjIndex), 3);
    frame(b);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(px(riders[i]), 95 + 10 * i);
        EXPECT_EQ(py(riders[i]), 82);
    }
    std::vector<uint16_t> contexts = child_context;
    std::sort(contexts.begin(), contexts.end());
    EXPECT_EQ(contexts, (std::vector<uint16_t>{0, 3}));
    EXPECT_EQ(kit::p34_active_player(), 0u);
    set8(0xFE0A00 + u8(riders[1] + kObjIndex), 0);
}

// Despawned: the slot is free and the record holds the block's place, out
// of play; a burning block's record names the lit variant, which comes
// back with 2 hit points; an intact one keeps its class.
TEST_F(BurnBlock, DespawnBringsABurningBlockBackBurning) {
    for (bool burning : {false, true}) {
        SCOPED_TRACE(burning);
        uint8_t* b = block(100, 100);
        if (burning) set16(b + kObjHealth, 2);
        frame(b);
        set32(b + kObjX, 321 * 256);
        set32(b + kObjY, 87 * 256);
        constexpr uint32_t kRecord = 0xFF8A00;
        set32(kRecord, kRomBurnBlock);
        set8(kRecord + 4, 2);
        set8(kRecord + 5, u8(b + kObjIndex));
        BurnBlock_Despawn(b, zn::host(kRecord));
        EXPECT_EQ(u16(b + kObjStateWord), 0u);
        EXPECT_EQ(u32(kRecord), burning ? kRomBurnBlockLit : kRomBurnBlock);
        EXPECT_EQ(u8(kRecord + 4), 5u);
        EXPECT_EQ(u8(kRecord + 5), 255u);
        EXPECT_EQ(s16(kRecord + 6), 321);
        EXPECT_EQ(s16(kRecord + 8), 87);
        uint8_t* back = spawn(u32(kRecord), placement(s16(kRecord + 6), s16(kRecord + 8)));
        EXPECT_EQ(s16(back + kObjHealth), burning ? 2 : 4);
        EXPECT_EQ(px(back), 321);
        frame(back);
        EXPECT_EQ(u8(back + kObjFrame), burning ? 1u : 0u);
        Obj_Delete(back);
    }
}

}  // namespace
}  // namespace hzt
