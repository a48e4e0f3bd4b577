// The arrangements of a chain against hand-computed targets: the orbit's
// two rings and its shrinking, the wave's spiral arm, the split's two
// columns, the followed path, the rotating arm and its debris slam, the
// glide into a formation and the gather.  Angles whose sines are exact
// (0, 90, 180 degrees; 0, 64, 128 and 192 in 256ths of a turn) keep the
// targets whole.
#include <cmath>

#include "game/engine/frame_routines.h"
#include "tests/bio/bio_fixture.h"
#include "tests/effects/enemy_kit.h"

namespace {

using namespace bt;

constexpr int16_t kOx = 100, kOy = 100;

class Arrangements : public BioTest {
protected:
    void SetUp() override {
        BioTest::SetUp();
        put_class(kRomBioBalls, kRoot, {{kClassCreate, BioBalls_Create_addr}, {kClassMotion, BioBalls_Move_addr}});
        zt::ClassRecord()
            .slot(kClassSpawn, Obj_Spawn_addr)
            .slot(kClassCreate, ObjBase_Create_addr)
            .slot(kClassActivateTest, kNo)
            .slot(kClassDeactivate, kNo)  // the object engine's delete hook lives in this slot
            .slot(kClassExpire, kExpire)
            .place(kRomPlainObject);
        lists.put(kRomBallsStateList, {BioBalls_Hold_addr});
    }
    // An owner at (100, 100) over a fresh list of n balls, all at the owner.
    uint8_t* chain_of(int n, uint32_t arrangement) {
        BioBalls_InitList(static_cast<uint16_t>(n));
        // The sine of i/256 of a turn, rounded, in place of the cartridge's
        // degree table (which a synthetic cartridge does not have).
        for (int i = 0; i < 128; ++i)
            set32(g_BioBallsSine + 4 * i, static_cast<uint32_t>(std::lround(std::sin(i * M_PI / 128) * 65536)));
        uint8_t* obj = spawn(kRomBioBalls, kOx, kOy);
        for (int i = 0; i < n; ++i) put(i, kOx, kOy);
        set32(obj + kBallsArrangement, arrangement);
        return obj;
    }
    static uint8_t* ball(int i) { return zn::load_ptr(g_BioBallsList) + kBallsFirst + kBallBytes * i; }
    static std::pair<int32_t, int32_t> at(int i) { return {s16(ball(i) + kBallX), s16(ball(i) + kBallY)}; }
    static void put(int i, int32_t x, int32_t y, uint16_t flags = 0) {
        set16(ball(i) + kBallX, static_cast<uint16_t>(x));
        set16(ball(i) + kBallY, static_cast<uint16_t>(y));
        set16(ball(i) + kBallFlags, flags);
    }
    static void params(uint8_t* obj, int16_t a, int16_t b, int16_t c, uint16_t bits = 0) {
        set16(obj + kBallsParamA, static_cast<uint16_t>(a));
        set16(obj + kBallsParamB, static_cast<uint16_t>(b));
        set16(obj + kBallsParamC, static_cast<uint16_t>(c));
        set16(obj + kBallsMode, bits);
    }
    static int32_t param(const uint8_t* obj, uint32_t field) { return s16(obj + field); }
    static uint32_t table(std::vector<std::pair<int16_t, int16_t>> entries, int ends = 1) {
        std::vector<uint16_t> words;
        for (auto [x, y] : entries) words.insert(words.end(), {static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0, 0});
        for (int i = 0; i < ends; ++i) words.insert(words.end(), {1000, 0, 0, 0});
        et::rom_put_words(kTable, words);
        return kTable;
    }
};

// The orbit: even balls on radius 64 - (+170 >> 4), odd ones on a quarter
// of it; each ball's x swings by the sine of its previous phase (doubled
// for the inner ring), then takes +166 as its phase; the ring turns by
// +170 >> 4 a step.
TEST_F(Arrangements, OrbitsOnTwoRadii) {
    uint8_t* obj = chain_of(5, BioBalls_Orbit_addr);
    params(obj, 7, 0, 32, kBallsTwoPass);
    put(0, 0, 0, 192);
    put(4, 0, 0, 64);   // S(64) = 1: the full swing
    put(1, 0, 0, 32);   // inner ring: S(64) = 1 as well
    EXPECT_EQ(BioBalls_Orbit(obj, 1), 1u);
    const int16_t r = 64 - 2;
    EXPECT_EQ(at(0), (std::pair<int32_t, int32_t>{kOx, kOy - r}));  // angle 0: straight up
    EXPECT_EQ(at(4), (std::pair<int32_t, int32_t>{kOx + r, kOy}));  // angle 64: a quarter turn on
    for (int i = 0; i < 5; ++i) EXPECT_EQ(u16(ball(i) + kBallFlags), 7u) << i;
    EXPECT_EQ(param(obj, kBallsParamA), 9);
    EXPECT_EQ(param(obj, kBallsParamB), 2);
    EXPECT_EQ(mode(obj), 0u);
    // Ball 1 on the inner ring at angle 64 swings with S(2 x 32).
    params(obj, 0, 48, 0);
    put(1, 0, 0, 32);
    BioBalls_Orbit(obj, 1);
    EXPECT_EQ(at(1), (std::pair<int32_t, int32_t>{kOx + 16, kOy}));
    EXPECT_EQ(param(obj, kBallsParamB), 48);  // +170 = 0: nothing turns
}

// With bit 9 the ring shrinks from 64 to 32 px while +170 grows by 8 a
// step; once the radius is 32 the bit goes and +170 stays.
TEST_F(Arrangements, OrbitShrinks) {
    uint8_t* obj = chain_of(1, BioBalls_Orbit_addr);
    params(obj, 0, 0, 0, kBallsResize);
    BioBalls_Orbit(obj, 1);
    EXPECT_EQ(at(0), (std::pair<int32_t, int32_t>{kOx, kOy - 64}));
    EXPECT_EQ(param(obj, kBallsParamC), 8);
    for (int step = 1; step < 64; ++step) BioBalls_Orbit(obj, 1);
    EXPECT_EQ(param(obj, kBallsParamC), 512);
    EXPECT_EQ(mode(obj), kBallsResize);
    BioBalls_Orbit(obj, 1);  // radius 32: the shrinking ends
    EXPECT_EQ(param(obj, kBallsParamC), 512);
    EXPECT_EQ(mode(obj), 0u);
    EXPECT_LE(std::abs(at(0).first - kOx), 32);
    EXPECT_LE(std::abs(at(0).second - kOy), 32);
    // On the radius-32 ring: a phase of 0 puts ball 0 straight up.
    params(obj, 0, 0, 512);
    put(0, 0, 0, 0);
    BioBalls_Orbit(obj, 1);
    EXPECT_EQ(at(0), (std::pair<int32_t, int32_t>{kOx, kOy - 32}));
}

// The wave: ball i at angle +166 + 25i and i x +168 / 256 px from the
// owner; every ball of the list is placed, the unset ones too; the arm
// turns 25 a step, and with bit 9 its spacing winds in to 352 by 24s.
TEST_F(Arrangements, WaveSpiralArm) {
    uint8_t* obj = chain_of(3, BioBalls_Wave_addr);
    put(2, -1, -1);
    params(obj, 39, 2560, 0);
    BioBalls_Wave(obj, 1);
    EXPECT_EQ(at(0), (std::pair<int32_t, int32_t>{kOx, kOy}));
    EXPECT_EQ(at(1), (std::pair<int32_t, int32_t>{kOx, kOy + 10}));  // angle 64, 10 px out
    EXPECT_EQ(at(2), (std::pair<int32_t, int32_t>{kOx - 12, kOy + 16}));  // the unset ball joins the arm
    EXPECT_EQ(param(obj, kBallsParamA), 64);
    params(obj, 250, 400, 0, kBallsResize);
    BioBalls_Wave(obj, 1);
    EXPECT_EQ(param(obj, kBallsParamB), 376);
    EXPECT_EQ(param(obj, kBallsParamA), 19);
    EXPECT_EQ(mode(obj), kBallsResize);
    BioBalls_Wave(obj, 1);
    EXPECT_EQ(param(obj, kBallsParamB), 352);
    EXPECT_EQ(mode(obj), 0u);
}

// The split: two columns rising 1 px a ball (+168 = 256) from the owner,
// the second (with the odd ball) half a turn out of phase; swing 1.75 px
// (448 x C >> 24); near balls flagged for the front pass.
TEST_F(Arrangements, SplitIntoTwoColumns) {
    uint8_t* obj = chain_of(5, BioBalls_Split_addr);
    put(4, -1, -1, 0xFFF0);
    params(obj, 0, 256, 0x0105);
    BioBalls_Split(obj, 1);
    const std::pair<int32_t, int32_t> want[] = {{kOx + 1, kOy}, {kOx + 1, kOy - 1}, {kOx - 2, kOy},
                                                {kOx - 2, kOy - 1}, {kOx, kOy - 2}};
    const uint16_t front[] = {1, 1, 0, 0, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(at(i), want[i]) << i;
        EXPECT_EQ(u16(ball(i) + kBallFlags) & 1, front[i]) << i;
    }
    EXPECT_EQ(u16(ball(4) + kBallFlags), 0xFFF0u);  // only bit 0 is the split's
    EXPECT_EQ(mode(obj), kBallsTwoPass);
    EXPECT_EQ(param(obj, kBallsParamA), 5);  // + the low byte of +170
}

// The followed path: the first ball on entry +166 (from the first entry
// when that is past the table's end), the x offsets scaled by the sine of
// +168 degrees; +166 moves on one entry and +168 by 5 a step.
TEST_F(Arrangements, FollowsThePath) {
    uint8_t* obj = chain_of(3, BioBalls_FollowPath_addr);
    set32(obj + kBallsPath, table({{10, 1}, {20, 2}, {30, 3}}, 4));
    params(obj, 5, 90, 0);
    BioBalls_FollowPath(obj, 1);
    EXPECT_EQ(at(0), (std::pair<int32_t, int32_t>{kOx + 10, kOy + 1}));
    EXPECT_EQ(at(1), (std::pair<int32_t, int32_t>{kOx + 20, kOy + 2}));
    EXPECT_EQ(at(2), (std::pair<int32_t, int32_t>{kOx + 30, kOy + 3}));
    EXPECT_EQ(param(obj, kBallsParamA), 0);
    EXPECT_EQ(param(obj, kBallsParamB), 95);
    params(obj, 1, 358, 0);
    BioBalls_FollowPath(obj, 1);
    EXPECT_EQ(at(0).second, kOy + 2);
    EXPECT_EQ(at(2).second, kOy + 1);  // round the closed path
    EXPECT_EQ(param(obj, kBallsParamA), 2);
    EXPECT_EQ(param(obj, kBallsParamB), 3);
}

// The rotating arm: at 90 degrees upright (x = owner + path x, y = owner +
// path y); +170 = 0 never ends; swung past 0 it ends there with the slam
// to the right of the owner by the longest |path y|, unmirrored, past 180
// it ends there with the slam to the left, mirrored.  The slam is a plain
// object at the point turned into hurting debris of the slam's script, 16
// pixels left of and 32 above it, played once (its offsets mirrored with
// the object); without a free slot there is none.
TEST_F(Arrangements, RotatesAndSlams) {
    uint8_t* obj = chain_of(2, BioBalls_Rotate_addr);
    set32(obj + kBallsPath, table({{5, 20}, {5, -40}}));
    params(obj, 0, 90, 0);
    for (int i = 0; i < 5; ++i) BioBalls_Rotate(obj, 1);
    EXPECT_EQ(at(0), (std::pair<int32_t, int32_t>{kOx + 5, kOy + 20}));
    EXPECT_EQ(at(1), (std::pair<int32_t, int32_t>{kOx + 5, kOy - 40}));
    EXPECT_EQ(u32(obj + kBallsArrangement), BioBalls_Rotate_addr);
    EXPECT_TRUE(called(kExpire).empty());

    struct Case {
        int16_t speed;
        int32_t angle, slam_x;
        bool mirrored;
    };
    for (const Case& c : {Case{-100, 0, kOx + 40, false}, Case{100, 180, kOx - 40, true}}) {
        SCOPED_TRACE(c.speed);
        fx.clear();
        params(obj, 0, 90, c.speed);
        set32(obj + kBallsArrangement, BioBalls_Rotate_addr);
        set8(g_TwoPlayerStep, 1);
        // Two steps: the first swings the arm past its end and slams; the
        // second lays the balls flat at that end and slams again.
        BioBalls_Move(obj, 2);
        EXPECT_EQ(param(obj, kBallsParamB), c.angle);
        EXPECT_EQ(u32(obj + kBallsArrangement), 0u);
        const int32_t flat = c.angle == 180 ? -1 : 1;
        EXPECT_EQ(at(0), (std::pair<int32_t, int32_t>{kOx + 5 + 20 * flat, kOy}));
        EXPECT_EQ(at(1), (std::pair<int32_t, int32_t>{kOx + 5 + 40 * flat, kOy}));
        const auto slams = called(kExpire);
        ASSERT_EQ(slams.size(), 2u);
        for (uint8_t* plain : slams) {
            EXPECT_EQ(u32(plain + kObjClass), kRomPlainObject);
            EXPECT_EQ(ek::debris_kind(plain), 'D');
            const uint32_t flags = debris::kRunHurts | (c.mirrored ? debris::kRunMirrorX : 0);
            EXPECT_EQ(ek::debris_run(plain), (ek::DebrisRun{kRomSlamPattern, c.slam_x - 16, kOy - 32, 0, 0, flags}));
            Debris_Finish(plain);
        }
    }
    while (Obj_Spawn(0, zn::host(kRomPlainObject), 0, 0, 0)) {
    }
    fx.clear();
    BioBalls_SlamBurst(10, 20, 0);
    EXPECT_TRUE(called(kExpire).empty());
}

// In glide mode (bit 8) the balls travel at most 5 px per axis a step
// into the formation, which stands still; the first step that finds every
// ball in place ends the glide and the formation turns from then on.
TEST_F(Arrangements, GlidesIntoFormationThenTurns) {
    uint8_t* obj = chain_of(5, BioBalls_Orbit_addr);
    params(obj, 0, 0, 32, kBallsGlide);
    std::vector<int32_t> heights;
    for (int step = 0; step < 13; ++step) {
        BioBalls_Move(obj, 1);
        heights.push_back(kOy - at(0).second);
        EXPECT_EQ(param(obj, kBallsParamB), 0) << step;
    }
    EXPECT_EQ(heights, (std::vector<int32_t>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 62}));
    EXPECT_EQ(mode(obj), kBallsGlide);
    BioBalls_Move(obj, 1);
    EXPECT_EQ(mode(obj), 0u);
    EXPECT_EQ(param(obj, kBallsParamB), 2);
}

// The gather pulls the chain to 8 px left of the owner's point plus the
// offsets: the last 8 px of x at once, farther an eighth a step, y by 5;
// it ends on the first call that finds every ball there, glide bit or not.
TEST_F(Arrangements, GatherEndsWhenAllAreThere) {
    uint8_t* obj = chain_of(3, BioBalls_Gather_addr);
    put(0, kOx - 8 + 20 + 3, kOy + 12);
    put(1, kOx - 8 - 7 + 3, kOy + 2);
    put(2, -1, -1);
    set16(obj + kBallsOffsetX, 3);
    set16(obj + kBallsOffsetY, 2);
    BioBalls_Gather(obj, 1);
    EXPECT_EQ(at(0), (std::pair<int32_t, int32_t>{kOx - 8 + 3 + 17, kOy + 7}));  // -20 >> 3 = -3
    EXPECT_EQ(at(1), (std::pair<int32_t, int32_t>{kOx - 8 + 3, kOy + 2}));
    EXPECT_EQ(at(2), (std::pair<int32_t, int32_t>{-1, -1}));
    int calls = 1;
    while (u32(obj + kBallsArrangement) != 0 && calls < 50) {
        BioBalls_Gather(obj, 1);
        ++calls;
    }
    EXPECT_EQ(at(0), (std::pair<int32_t, int32_t>{kOx - 5, kOy + 2}));
    EXPECT_EQ(calls, 8);  // x off by 17, 14, 12, 10, 8, 7, 0: there on the 7th call, found there on the 8th
}

}  // namespace
