// The tech-wall gun's aiming and bursts: the sector angle over the eight
// sectors and their strict edges, the target tests (reach, facing, muzzle
// line, ceiling), the aim routines' turns and bursts with their limits,
// the burst's shots and rest, and the hit reaction.
#include "game/enemies/effects_data.h"
#include "tests/hazards/hazards_fixture.h"

namespace hzt {
namespace {

class GunAim : public HazardTest {
protected:
    void SetUp() override {
        HazardTest::SetUp();
        TechWallGun_InitPool();
        set16(g_FgMapW, 64);
        set16(g_FgMapH, 16);
        set32(g_FgRowTable, kRowTable);
        set32(g_FgBlockMap, kBlockMap);
        for (uint32_t r = 0; r < 16; ++r) set16(kRowTable + 2 * r, 0);  // every row reads row 0: open
        for (uint32_t i = 0; i < 64; ++i) set16(kBlockMap + 2 * i, 0x0001);
    }
    uint8_t* gun(uint16_t mount = 0, uint16_t rest = 0, uint16_t shots = 0, uint16_t gap = 0) {
        return spawn(kRomTechWallGun, placement(300, 100, {mount, rest, shots, gap, 0}));
    }
    // The angle the target test stores, or nothing.
    static std::optional<int16_t> target(uint8_t* g, bool ceiling) {
        constexpr uint32_t kAngle = 0xFF8A00;
        set16(kAngle, 0x7777);
        const uint8_t seen = ceiling ? TechWallGun_CeilTarget(g, zn::host(kAngle)) : TechWallGun_WallTarget(g, zn::host(kAngle));
        if (!seen) return std::nullopt;
        return s16(kAngle);
    }
    static int shots_in_use() {
        int n = 0;
        for (uint32_t i = 0; i < kShotCount; ++i) n += (u8(zn::load_ptr(g_TechWallGunRecs) + kShotBytes * i + kShotFlags) & 0xF0) != 0;
        return n;
    }
};

// Quarter degrees of the sector centres; every edge is strict.
TEST_F(GunAim, SectorAngleOverTheEightSectors) {
    struct Case {
        int16_t dx, dy, r;
    };
    const Case cases[] = {
        {5, 0, 45},      {10, 4, 45},     {10, 5, 135},    {10, 9, 135},    {10, 10, 225},  {10, 19, 225},
        {10, 20, 315},   {0, 0, 315},     {0, 5, 315},     {-10, 21, 405},  {-10, 20, 495}, {-10, 11, 495},
        {-10, 10, 585},  {-10, 6, 585},   {-10, 5, 675},   {-10, 0, 675},   {-10, -4, -675}, {-10, -5, -585},
        {-10, -9, -585}, {-10, -10, -495}, {-10, -19, -495}, {-10, -20, -405}, {-1, -30, -405}, {10, -21, -315},
        {10, -20, -315}, {10, -19, -225}, {10, -11, -225}, {10, -10, -135}, {10, -6, -135}, {10, -5, -45},
        {10, -1, -45},   {0, -1, -315},   {30000, 29999, 135}, {-30000, -30000, -495},
    };
    for (const Case& c : cases) EXPECT_EQ(TechWallGun_SectorAngle(c.dx, c.dy), c.r) << c.dx << ", " << c.dy;
}

// The reach (250 out, 249 in), the facing (one pixel behind is ignored,
// the same x seen by both facings), the muzzle line 30 px below the gun,
// the angles in degrees, and the ceiling gun's floor at the muzzle line.
TEST_F(GunAim, TargetTests) {
    struct Case {
        uint16_t mount;
        int32_t x, y;
        std::optional<int16_t> angle;
    };
    const Case cases[] = {
        {0, 549, 130, 11},  {0, 550, 130, std::nullopt}, {0, 51, 130, std::nullopt}, {0, 299, 130, std::nullopt},
        {0, 300, 130, 79},  {2, 300, 130, 79},           {2, 301, 130, std::nullopt}, {2, 200, 130, 11},
        {2, 51, 130, 11},   {2, 50, 130, std::nullopt},  {0, 400, 70, -34},           {0, 400, 180, 34},
        {0, 400, 0, -56},   {2, 200, 0, -56},            {0, 350, 300, 79},           {1, 300, 129, std::nullopt},
        {1, 300, 130, 79},  {1, 400, 150, 11},           {1, 200, 150, 169},          {1, 250, 200, 124},
        {1, 550, 130, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mount << " " << c.x << "," << c.y);
        uint8_t* g = gun(c.mount);
        player(1, c.x, c.y);
        EXPECT_EQ(target(g, c.mount == 1), c.angle);
        Obj_Delete(g);
    }
}

// In the level position a player at +-11 starts a level burst; at -34 the
// gun turns up, then bursts up; each turn and burst comes at the next
// update; the default burst is one shot, then the rest of 120 back in the
// same aim.
TEST_F(GunAim, TurnsThenBurstsAtTheNextUpdates) {
    struct Case {
        uint16_t mount;
        int32_t x, y;
        std::vector<uint32_t> states;  // after each update from the create
        uint32_t script;
        uint16_t type;
        uint8_t frame;
    };
    const Case cases[] = {
        {0, 400, 130, {TechWallGun_AimLevel_addr, TechWallGun_BurstLevel_addr, TechWallGun_BurstStep_addr}, kRomFireLevel, 2, 2},
        {2, 200, 130, {TechWallGun_AimLevel_addr, TechWallGun_BurstLevel_addr, TechWallGun_BurstStep_addr}, kRomFireLevel, 5, 2},
        {0, 400, 70, {TechWallGun_AimLevel_addr, TechWallGun_AimUp_addr, TechWallGun_BurstUp_addr, TechWallGun_BurstStep_addr}, kRomFireUp, 1, 0},
        {2, 200, 180, {TechWallGun_AimLevel_addr, TechWallGun_AimDown_addr, TechWallGun_BurstDown_addr, TechWallGun_BurstStep_addr}, kRomFireDown, 6, 4},
        {1, 300, 230, {TechWallGun_CeilAimDown_addr, TechWallGun_CeilBurstDown_addr, TechWallGun_BurstStep_addr}, kRomFireCeilDown, 8, 8},
        {1, 400, 150, {TechWallGun_CeilAimDown_addr, TechWallGun_CeilAimRight_addr, TechWallGun_CeilBurstRight_addr, TechWallGun_BurstStep_addr}, kRomFireCeilRight, 9, 10},
        {1, 200, 150, {TechWallGun_CeilAimDown_addr, TechWallGun_CeilAimLeft_addr, TechWallGun_CeilBurstLeft_addr, TechWallGun_BurstStep_addr}, kRomFireCeilLeft, 7, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mount << " " << c.x << "," << c.y);
        player(1, c.x, c.y);
        uint8_t* g = gun(c.mount);
        for (uint32_t want : c.states) {
            frame(g);
            EXPECT_EQ(state(g), want);
            EXPECT_EQ(s16(g + kObjStateDelay), 0);
        }
        EXPECT_EQ(u8(g + kObjFrame), c.frame);
        EXPECT_EQ(u32(g + kGunFireAnim), c.script);
        EXPECT_EQ(u16(g + kGunShotType), c.type);
        EXPECT_EQ(u32(g + kGunReturn), c.states[c.states.size() - 3]);
        EXPECT_EQ(shots_in_use(), 0);
        frame(g);  // the one shot
        EXPECT_EQ(shots_in_use(), 1);
        EXPECT_EQ(u8(zn::load_ptr(g_TechWallGunRecs) + kShotFlags) & 0x0F, c.type);
        EXPECT_EQ(s16(g + kObjStateDelay), 10);
        frame(g, 10);
        EXPECT_EQ(state(g), TechWallGun_BurstStep_addr);
        frame(g);  // back to its aim with the rest
        EXPECT_EQ(state(g), c.states[c.states.size() - 3]);
        EXPECT_EQ(s16(g + kObjStateDelay), 120);
        EXPECT_EQ(shots_in_use(), 1);
        for (uint32_t i = 0; i < kShotCount; ++i) set8(zn::load_ptr(g_TechWallGunRecs) + kShotBytes * i + kShotFlags, 0);
        Obj_Delete(g);
    }
}

// Out of reach or behind, the aim stays and runs again next update.
TEST_F(GunAim, NoTargetKeepsTheAim) {
    player(1, 299, 130);
    uint8_t* g = gun(0);
    frame(g, 5);
    EXPECT_EQ(state(g), TechWallGun_AimLevel_addr);
    EXPECT_EQ(s16(g + kObjStateDelay), 0);
}

// A burst: +160 shots, one a call, +166 frames apart through the fire
// slot, then one more call back to the aim with the rest +152.
TEST_F(GunAim, BurstStepFiresItsShotsThenRests) {
    uint8_t* g = gun(0, 50, 3, 4);
    player(1, 400, 130);
    TechWallGun_BurstLevel(g);
    EXPECT_EQ(s16(g + kGunShotsLeft), 3);
    for (int n = 1; n <= 3; ++n) {
        TechWallGun_BurstStep(g);
        EXPECT_EQ(shots_in_use(), n);
        EXPECT_EQ(s16(g + kObjStateDelay), 4);
        EXPECT_EQ(state(g), TechWallGun_BurstStep_addr);
    }
    TechWallGun_BurstStep(g);
    EXPECT_EQ(shots_in_use(), 3);
    EXPECT_EQ(state(g), TechWallGun_AimLevel_addr);
    EXPECT_EQ(s16(g + kObjStateDelay), 50);
    EXPECT_EQ(s16(g + kGunShotsLeft), -1);
}

// A hit: the hit script and the middle aim of its mounting once the script
// has cleared the held delay; at 0 hit points the blast 16 px right, 32 px
// down or 16 px left (on it for another mounting) and the expiry.
TEST_F(GunAim, HitReactionAndExplosion) {
    struct Case {
        uint16_t mount;
        uint32_t script, back;
    };
    for (const Case& c : {Case{0, kRomGunHitWall, TechWallGun_AimLevel_addr},
                          Case{1, kRomGunHitCeil, TechWallGun_CeilAimDown_addr},
                          Case{2, kRomGunHitWall, TechWallGun_AimLevel_addr}, Case{7, kRomGunHitWall, 0}}) {
        SCOPED_TRACE(c.mount);
        uint8_t* g = gun(c.mount);
        set16(g + kObjHealth, 1);
        set32(g + kObjStateRoutine, TechWallGun_BurstStep_addr);
        TechWallGun_HitReaction(g);
        EXPECT_EQ(u32(g + kObjScript), c.script);
        if (!c.back) {
            EXPECT_EQ(state(g), TechWallGun_BurstStep_addr);
            Obj_Delete(g);
            continue;
        }
        EXPECT_EQ(state(g), c.back);
        EXPECT_EQ(s16(g + kObjStateDelay), 255);
        int frames = 0;
        while (s16(g + kObjStateDelay) == 255 && frames < 20) frame(g), ++frames;
        EXPECT_LT(frames, 20);
        Obj_Delete(g);
    }
    struct Blast {
        uint16_t mount;
        int32_t x, y;
    };
    uint32_t n = 0;
    for (const Blast& b : {Blast{0, 316, 100}, Blast{1, 300, 132}, Blast{2, 284, 100}, Blast{5, 300, 100}}) {
        SCOPED_TRACE(b.mount);
        uint8_t* g = gun(b.mount);
        set16(g + kObjHealth, 0);
        fx.clear();
        TechWallGun_HitReaction(g);
        EXPECT_EQ(fx.calls_to(kExpire).size(), 1u);
        const uint8_t* slot = g_Explosions + kExplosionBytes * n++;
        EXPECT_EQ(s16(slot + kExplLeft), b.x - 16);
        EXPECT_EQ(s16(slot + kExplTop), b.y - 16);
        Obj_Delete(g);
    }
}

}  // namespace
}  // namespace hzt
