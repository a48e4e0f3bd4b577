// Brunok's ground slam: its two strengths, the protection from the impact
// to the rise, and the shockwave fronts (their hit values, the copy's hit
// list, victims still protected, the wall probe and the view limits).
#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "tests/players/brunok_fixture.h"
#include "tests/support/level_maps.h"

namespace bkf {
namespace {

constexpr uint32_t kEnemyClass = 0x236000;
constexpr uint32_t kEnemyHurt = fixture(75);
constexpr int32_t kFloor = 120;  // the feet at the impact: the fronts' points are at y 105
constexpr int32_t kSolidColumn = 10;  // blocks of 32 px: x 320 to 351

struct Hurt {
    uint32_t victim, attacker, kind, amount, x, y;
    bool operator==(const Hurt&) const = default;
};

class Slam : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        zt::PlaneMap fg{32, 8, std::vector<uint16_t>(32 * 8, 0), {}, 0};
        for (int by = 0; by < 8; ++by) fg.entries[by * 32 + kSolidColumn] = 0x4000;
        zt::install_plane_map(false, fg, 0xFF6000);
        zt::ClassRecord().slot(kClassTakeDamage, kEnemyHurt).place(kEnemyClass);
        open_frame();
        Explosion_ResetPool();
    }
    void install() {
        fx.add(kEnemyHurt, 6);
        CharacterTest::install();
    }
    // A body in slot i (box B 8 px either side of x, 16 px up from the
    // floor) in the enemies' or the players' body list.
    uint8_t* victim(uint32_t i, int32_t x, uint8_t* list = g_HitListEnemyBody) {
        uint8_t* v = body(i, x, kFloor, {.cls = kEnemyClass, .state = 0x8000});
        Coll_HitListAdd(v, list);
        return v;
    }
    std::vector<Hurt> hurts() const {
        std::vector<Hurt> out;
        for (const zt::RoutineCall& c : fx.calls_to(kEnemyHurt))
            out.push_back({c.args[0], c.args[1], c.args[2] & 0xFF, c.args[3] & 0xFF, c.args[4] & 0xFFFF,
                           c.args[5] & 0xFFFF});
        return out;
    }
    // The explosion in slot n of the pool: its centre, or (-1, -1) when free.
    static std::pair<int, int> explosion(uint32_t n) {
        const uint8_t* slot = g_Explosions + kExplosionBytes * n;
        if (u32(slot + kExplTimer) == 0) return {-1, -1};
        return {s16(slot + kExplLeft) + 16, s16(slot + kExplTop) + 16};
    }
};

// Full health gives the normal slam without fronts; above it the strong
// one whose fronts then run from the rise until the wall and the map's
// edge end them, hurting a victim on each side with 9 (left) and 10 (right).
TEST_F(Slam, StrengthByHealthAndTheFronts) {
    install();
    struct Case {
        int16_t health;
        const char* sound;
        uint32_t shake, impact;
        bool fronts;
    };
    const Case cases[] = {
        {0x700, "stop 151, play 151", kRomBrunokShake, kRomBrunokImpactAnim, false},
        {0x701, "stop 153, play 153", kRomBrunokShakeStrong, kRomBrunokImpactStrongAnim, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        Coll_InitHitLists();
        Explosion_ResetPool();
        fx.clear();
        uint8_t* left = victim(20, 40);
        uint8_t* right = victim(21, 200);
        uint8_t* b = brunok();
        et::set32(b + kObjY, kFloor << 8);
        et::set16(b + kObjHealth, static_cast<uint16_t>(c.health));
        for (uint32_t field : {kObjSpeedX, kObjSpeedY, kObjAccelX, kObjAccelY}) et::set16(b + field, 0x30);
        zt::set_pads(1, {.held = kPadA, .latch = kPadA | kPadB});
        sounds->take();

        Brunok_SlamStart(b);
        for (uint32_t field : {kObjSpeedX, kObjSpeedY, kObjAccelX, kObjAccelY}) EXPECT_EQ(u16(b + field), 0);
        EXPECT_EQ(u32(b + kObjScript), kRomBrunokSlamAnim);
        EXPECT_EQ(u16(b + kObjStateDelay), 255);
        EXPECT_EQ(u32(b + kObjStateRoutine), Brunok_SlamImpact_addr);
        EXPECT_EQ(sounds->take(), "stop 32, play 32");

        Brunok_SlamImpact(b);
        EXPECT_EQ(sounds->take(), c.sound);
        EXPECT_EQ(u32(g_CamShake), c.shake);
        EXPECT_EQ(u32(b + kObjScript), c.impact);
        EXPECT_EQ(s16(b + kBrunokWaveY), kFloor);
        EXPECT_EQ(s16(b + kBrunokWaveLeftX), 80);
        EXPECT_EQ(s16(b + kBrunokWaveRightX), 120);
        EXPECT_EQ(u16(b + kObjHitCooldown), 1000);  // not hurt until he rises
        EXPECT_EQ(u32(b + kObjStateRoutine), Brunok_SlamRise_addr);

        Brunok_SlamRise(b);
        EXPECT_EQ(u16(b + kObjHitCooldown), 0);
        EXPECT_EQ(u32(b + kObjScript), kRomBrunokRiseAnim);
        EXPECT_EQ(u32(b + kObjStateRoutine), kEndAction);
        EXPECT_EQ(u16(b + kObjStateDelay), 255);
        EXPECT_EQ(zt::pads_of(1).latch, kPadB);
        EXPECT_EQ(u32(b + kPlayerFlags) & (kBFlagWaveLeft | kBFlagWaveRight), c.fronts ? kBFlagWaveLeft | kBFlagWaveRight : 0u);

        int frames = 0;
        for (; frames < 100 && (u32(b + kPlayerFlags) & (kBFlagWaveLeft | kBFlagWaveRight)); ++frames)
            Brunok_FrameExtras(b);
        EXPECT_EQ(fx.calls_to(kParentExtras).size(), static_cast<size_t>(frames));
        if (!c.fronts) {
            EXPECT_TRUE(hurts().empty());
            continue;
        }
        // The right front ends when its probe reaches the wall at 320 (its
        // x then 300, 18 frames); the left one when the probe leaves the map.
        EXPECT_EQ(frames, 18);
        EXPECT_EQ(hurts(), (std::vector<Hurt>{{zn::addr(left), 0, 9, 2, 40, 105}, {zn::addr(right), 0, 10, 2, 200, 105}}));
        EXPECT_EQ(s16(b + kBrunokWaveRightX), 300);
        // Explosions where each victim was hit and where each front ended.
        EXPECT_EQ(explosion(0), std::pair(40, 105));
        EXPECT_EQ(explosion(1), std::pair(-10, 105));
        EXPECT_EQ(explosion(2), std::pair(200, 105));
        EXPECT_EQ(explosion(3), std::pair(320, 105));
    }
}

// One step of a front, as Brunok's own fronts and the world copy's call it.
TEST_F(Slam, FrontStep) {
    install();
    constexpr uint32_t kX = 0xFF9500, kY = 0xFF9502, kRecord = 0xFF9510;
    struct Case {
        const char* what;
        int16_t x;
        uint8_t rightward, front, owned;
        int16_t camera_x;
        uint16_t victim_cooldown;
        uint8_t result;
        int16_t x_after;
        std::vector<uint32_t> kinds;  // hurt kinds given, by victim: the enemy (slot 20), then the player (21)
        std::pair<int, int> blast;
    };
    const Case cases[] = {
        {"right, enemies", 140, 1, 0, 1, 0, 0, 0, 150, {10}, {150, 105}},
        {"left, enemies", 160, 0, 1, 1, 0, 0, 0, 150, {9}, {150, 105}},
        {"copy, right: the players", 140, 1, 0, 0, 0, 0, 0, 150, {4}, {150, 105}},
        {"copy, left", 160, 0, 0, 0, 0, 0, 0, 150, {4}, {150, 105}},
        {"a victim still protected", 140, 1, 0, 1, 0, 3, 0, 150, {}, {-1, -1}},
        {"the probe meets the wall", 290, 1, 1, 1, 0, 0, 1, 300, {}, {320, 105}},
        {"the probe before the wall", 289, 1, 1, 1, 0, 0, 0, 299, {}, {-1, -1}},
        {"right, in view", 570, 1, 0, 1, 200, 0, 0, 580, {}, {-1, -1}},
        {"right, out of view", 571, 1, 0, 1, 200, 0, 1, 581, {}, {-1, -1}},
        {"left, in view", 150, 0, 0, 1, 200, 0, 0, 140, {}, {-1, -1}},
        {"left, out of view", 149, 0, 0, 1, 200, 0, 1, 139, {}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Coll_InitHitLists();
        Explosion_ResetPool();
        fx.clear();
        uint8_t* enemy = victim(20, 150);
        uint8_t* player = victim(21, 150, g_HitListPlayerBody);
        et::set16(enemy + kObjHitCooldown, c.victim_cooldown);
        et::set16(player + kObjHitCooldown, c.victim_cooldown);
        et::set16(g_CameraX, static_cast<uint16_t>(c.camera_x));
        et::set16(kX, static_cast<uint16_t>(c.x));
        et::set16(kY, kFloor);
        Spr_InitRecord(zn::host(kRecord), 1, zn::host(kRomBrunokWaveDef), -1, 0, 0x10, 0);
        et::set8(kRecord + kRecFlags, c.rightward ? kFlagFlipX : 0);
        EXPECT_EQ(Brunok_ShockwaveStep(zn::host(kX), zn::host(kY), zn::host(kRecord), c.rightward, c.front, c.owned),
                  c.result);
        EXPECT_EQ(s16(kX), c.x_after);
        std::vector<uint32_t> kinds;
        for (const Hurt& h : hurts()) {
            EXPECT_EQ(h.victim, zn::addr(c.owned ? enemy : player));
            EXPECT_EQ(h.amount, 2u);
            kinds.push_back(h.kind);
        }
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(explosion(0), c.blast);
        EXPECT_EQ(u8(kRecord + kRecFlags) & 0x14, (c.rightward ? 0 : kFlagFlipX) | (c.front ? 0x04 : 0));
    }
}

}  // namespace
}  // namespace bkf
