// The launcher and the spore mines on synthetic memory: the launcher's
// settings and cycle, its four shot slots, the shots' moves, player hits,
// map and view tests and sprites (a full list included); the spore mine
// pool's bookkeeping against the spawn records, its compaction, the
// elements' states and timing, the blast and the drawing (no timer left
// included).
#include <algorithm>
#include <set>
#include <vector>

#include "game/enemies/direct_sprite.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "tests/effects/pool_records.h"
#include "tests/thornwild/hazards_fixture.h"

namespace {
namespace thornwild_pools_test {

using namespace twh;

class Launcher : public HazardTest {
protected:
    void SetUp() override {
        HazardTest::SetUp();
        Launcher_LevelInit(0);
    }
    static uint8_t* shot(uint8_t* launcher, uint32_t i) { return launcher + kLauncherShots + kShotBytes * i; }
    static std::vector<int> live_x(uint8_t* launcher) {
        std::vector<int> out;
        for (uint32_t i = 0; i < 4; ++i) out.push_back(s32(shot(launcher, i) + kShotX) / 256);
        return out;
    }
    // A still shot in slot 0 at (x, y) pixels with a speed; the others free.
    static void put_shot(uint8_t* launcher, int x, int y, int16_t speed = 0) {
        Launcher_ClearShots(launcher);
        set32(shot(launcher, 0) + kShotX, static_cast<uint32_t>(x * 256));
        set32(shot(launcher, 0) + kShotY, static_cast<uint32_t>(y * 256));
        set16(shot(launcher, 0) + kShotSpeed, static_cast<uint16_t>(speed));
    }
    uint16_t shot_attribute() const {
        return u16(g_SpriteDefs + kSpriteDefBytes * u16(g_LauncherShotSprDef) + 6) | 0xA000;
    }
};

// Placement words of 0 keep 120, 5 and 2,048; the cycle rests, opens and
// fires two shots with sound 186; a delay of 255 stops it in that state.
TEST_F(Launcher, SettingsAndCycle) {
    struct Case {
        std::array<int16_t, 5> words;
        int rest, open, speed;
    };
    const Case cases[] = {{{0, 0, 0}, 120, 5, 2048}, {{30, 7, -600}, 30, 7, -600}, {{0x1FF, 0, 0}, 255, 5, 2048}};
    for (const Case& c : cases) {
        uint8_t* l = spawn(kRomLauncherClass, 200, 100, c.words);
        EXPECT_EQ(u8(l + kLauncherRestFrames), c.rest);
        EXPECT_EQ(u8(l + kLauncherOpenFrames), c.open);
        EXPECT_EQ(s16(l + kLauncherShotSpeed), c.speed);
        EXPECT_EQ(live_x(l), (std::vector<int>{0, 0, 0, 0}));
        EXPECT_EQ(u16(l + kObjKind) & kLauncherKind, kLauncherKind);
        EXPECT_EQ(state_of(l), Launcher_Start_addr);
    }
    uint8_t* l = spawn(kRomLauncherClass, 200, 100, {10, 3, 0});
    std::vector<int> fired;
    for (int f = 0; f < 40; ++f) {
        ek::class_frames(l);
        if (state_of(l) == Launcher_Rest_addr && u32(shot(l, 0) + kShotX) != 0 && fired.size() < 4 &&
            (fired.empty() || fired.back() != f - 1))
            fired.push_back(f);
        if (u32(shot(l, 0) + kShotX)) Launcher_ClearShots(l);
    }
    // Rest, its 10 frames counted down, Open, its 3, Fire, then Rest on
    // the next frame: a cycle of 11 + 4 + 1 = 16 frames.
    ASSERT_GE(fired.size(), 2u);
    EXPECT_EQ(fired[1] - fired[0], 16);
    EXPECT_EQ(songs().size(), 2 * fired.size());
    EXPECT_EQ(songs().back(), ft::play(186));
    for (const std::array<int16_t, 5> words : {std::array<int16_t, 5>{255, 0, 0}, std::array<int16_t, 5>{0, 255, 0}}) {
        uint8_t* stuck = spawn(kRomLauncherClass, 300, 100, words);
        ek::class_frames(stuck, 600);
        EXPECT_EQ(live_x(stuck), (std::vector<int>{0, 0, 0, 0}));
        EXPECT_EQ(s16(stuck + kObjStateDelay), 255);
    }
}

// Each fire takes the first free slots: right then left, 10 px to the
// side and 16 px up; four busy slots take nothing; a negative speed fires
// left first; 0 puts both to the left, standing still.
TEST_F(Launcher, ShotsTakeTheFirstFreeSlots) {
    uint8_t* l = spawn(kRomLauncherClass, 200, 100);
    Launcher_Fire(l);
    EXPECT_EQ(live_x(l), (std::vector<int>{210, 190, 0, 0}));
    EXPECT_EQ(s32(shot(l, 0) + kShotY), 84 * 256);
    EXPECT_EQ(s16(shot(l, 0) + kShotSpeed), 2048);
    EXPECT_EQ(s16(shot(l, 1) + kShotSpeed), -2048);
    Launcher_Fire(l);
    Launcher_Fire(l);
    EXPECT_EQ(live_x(l), (std::vector<int>{210, 190, 210, 190}));
    set32(shot(l, 1) + kShotX, 0);
    Launcher_Fire(l);  // one free: only the right shot
    EXPECT_EQ(live_x(l), (std::vector<int>{210, 210, 210, 190}));
    for (int16_t speed : {int16_t{-512}, int16_t{0}}) {
        Launcher_ClearShots(l);
        set16(l + kLauncherShotSpeed, static_cast<uint16_t>(speed));
        Launcher_Fire(l);
        EXPECT_EQ(live_x(l), speed ? (std::vector<int>{190, 210, 0, 0}) : (std::vector<int>{190, 190, 0, 0}));
    }
}

// The first player (1, 2, then 3 and 4) in play, out of hurt recovery,
// whose box B holds the point (edges included) is hurt with (player, 0,
// 9 or 10, 1, x, y); the shot explodes there, hurt or not.
TEST_F(Launcher, AShotHurtsTheFirstPlayerWhoseBoxHoldsItAndExplodes) {
    uint8_t* l = spawn(kRomLauncherClass, 200, 100);
    struct Case {
        int x, y;
        bool hit;
    };
    // The shot ends its move at (218, 84).
    const Case cases[] = {{226, 84, true}, {227, 84, false}, {210, 84, true},  {209, 84, false},
                          {218, 84, true}, {218, 83, false}, {218, 116, true}, {218, 117, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        fx.clear();
        Explosion_ResetPool();
        player(1, c.x, c.y);
        put_shot(l, 210, 84, 2048);
        Launcher_Draw(l);
        ASSERT_EQ(hurt().size(), c.hit ? 1u : 0u);
        if (c.hit) {
            EXPECT_EQ(hurt_args(0), (std::vector<uint32_t>{kPlayer1, 0, 9, 1, 218, 84}));
            EXPECT_EQ(explosions(), (std::vector<std::pair<int, int>>{{218, 84}}));
            EXPECT_EQ(u32(shot(l, 0) + kShotX), 0u);
        } else {
            EXPECT_EQ(s32(shot(l, 0) + kShotX), 218 * 256);
        }
    }
    // Players 1 and 2 first; one in hurt recovery or out of play is passed.
    opt_players = 3;
    uint8_t* p3 = player(3, 190, 90);
    const struct {
        uint16_t p1_cooldown, p2_state;
        uint8_t* hurt;
    } order[] = {{0, 0x8000, g_Player1}, {5, 0x8000, g_Player2}, {5, 0x4000, p3}};
    for (const auto& o : order) {
        fx.clear();
        hurt_context.clear();
        player(1, 190, 90, 0x8000, o.p1_cooldown);
        player(2, 190, 90, o.p2_state);
        put_shot(l, 192, 84, -512);
        Launcher_Draw(l);
        ASSERT_EQ(hurt(), std::vector<uint8_t*>{o.hurt});
        EXPECT_EQ(fx.calls_to(kHurt)[0].args[2], 10u);
        EXPECT_EQ(hurt_context, std::vector<uint16_t>{static_cast<uint16_t>(o.hurt == p3 ? 3 : 0)});
    }
    // With two players the extra ones are not tested.
    opt_players = 2;
    fx.clear();
    put_shot(l, 192, 84, -512);
    Launcher_Draw(l);
    EXPECT_TRUE(hurt().empty());
}

// The map: off its edges or into a block with bit 14 the shot explodes.
// The view: more than 128 px left of or 448 px right of its left edge the
// shot vanishes quietly; outside the visible band it moves on undrawn.
TEST_F(Launcher, MapAndViewEndOrHideAShot) {
    uint8_t* l = spawn(kRomLauncherClass, 200, 100);
    zn::store16(wk::fg_place(15, 2), 0x4000);
    set16(g_CameraX, 300);
    set16(g_CameraY, 100);
    enum Outcome { drawn, hidden, vanished, exploded };
    struct Case {
        int x, y;
        Outcome outcome;
    };
    const Case cases[] = {{400, 100, drawn},    {480, 80, exploded},  {479, 80, drawn},    {1280, 100, exploded},
                          {748, 100, hidden},   {749, 100, vanished}, {172, 100, hidden},  {171, 100, vanished},
                          {268, 100, hidden},   {269, 100, drawn},    {619, 100, drawn},   {620, 100, hidden},
                          {400, 69, drawn},     {400, 68, hidden},    {400, 323, drawn},   {400, 324, hidden},
                          {400, -1, exploded},  {400, 512, exploded}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Explosion_ResetPool();
        open_frame();
        put_shot(l, c.x, c.y);
        Launcher_Draw(l);
        const auto w = written();
        EXPECT_EQ(w.size(), c.outcome == drawn ? 1u : 0u);
        EXPECT_EQ(explosions().size(), c.outcome == exploded ? 1u : 0u);
        EXPECT_EQ(u32(shot(l, 0) + kShotX) != 0, c.outcome == drawn || c.outcome == hidden);
        if (c.outcome == drawn) {
            EXPECT_EQ(w[0].y, c.y - 100 + 128);
            EXPECT_EQ(w[0].size, 0);
            EXPECT_EQ(w[0].attr, shot_attribute());
            EXPECT_EQ(w[0].x, c.x - 300 + 128);
        }
    }
    // In 16:9 the visible band widens by the extents.
    ek::WideView wide("48");
    const int le = ws_left_extent(), re = ws_right_extent();
    ASSERT_GT(le, 0);
    for (const auto& [x, seen] : std::vector<std::pair<int, bool>>{
             {300 - 31 - le, true}, {300 - 32 - le, false}, {300 + 319 + re, true}, {300 + 320 + re, false}}) {
        SCOPED_TRACE(x);
        open_frame();
        put_shot(l, x, 100);
        Launcher_Draw(l);
        EXPECT_EQ(written().size(), seen ? 1u : 0u);
    }
}

// Two moves a frame with the two-player step or the frame tick; a shot
// whose x becomes exactly 0 frees its slot; a full sprite list drops the
// sprite and leaves the cursor while the shot moves on.
TEST_F(Launcher, StepsZeroXAndAFullList) {
    uint8_t* l = spawn(kRomLauncherClass, 200, 100);
    for (const auto& [two_step, tick, moved] : std::vector<std::tuple<int, int, int>>{{0, 0, 8}, {1, 0, 16}, {0, 1, 16}}) {
        set8(g_TwoPlayerStep, static_cast<uint8_t>(two_step));
        set8(g_FrameTick, static_cast<uint8_t>(tick));
        put_shot(l, 100, 100, 2048);
        Launcher_Draw(l);
        EXPECT_EQ(s32(shot(l, 0) + kShotX), (100 + moved) * 256);
    }
    set8(g_TwoPlayerStep, 0);
    set8(g_FrameTick, 0);
    put_shot(l, 8, 100, -2048);
    Launcher_Draw(l);
    EXPECT_EQ(u32(shot(l, 0) + kShotX), 0u);
    EXPECT_TRUE(explosions().empty());
    Launcher_AddShot(l, 2048);
    EXPECT_EQ(s32(shot(l, 0) + kShotX), 210 * 256) << "the slot is free again";

    open_frame(2);
    const uint32_t cursor = write_address();
    et::set8(cursor + 3, 80);  // the next link names the list's end: full
    put_shot(l, 100, 100, 2048);
    Launcher_Draw(l);
    EXPECT_EQ(write_address(), cursor);
    EXPECT_EQ(u16(g_SprIndex), 1u);
    EXPECT_EQ(s32(shot(l, 0) + kShotX), 108 * 256);
    EXPECT_EQ(fx.calls_to(kParentDraw).size(), 5u);  // the launcher's own picture every time
}

// --- Spore mines --------------------------------------------------------------------------

class SporeMines : public HazardTest {
protected:
    void SetUp() override {
        HazardTest::SetUp();
        // The heap's first bytes scrambled: the pool must clear its block.
        const uint32_t top = u32(g_HeapTop);
        for (uint32_t a = top; a < top + 800; ++a) set8(a, 0xA5);
        // Scripts: resting loops over pictures 0 and 1, two sub-frames
        // each; the ticks show picture 1 then 0 once.
        script(kRomSporeRestScript, 0, 2, {0, 1});
        for (uint32_t at : kRomSporeTickScripts) script(at, kSporeScriptStops, 1, {1, 0});
        SporeMine_LevelInit();
    }
    static void script(uint32_t at, uint8_t flags, uint16_t length, std::vector<uint8_t> pictures) {
        std::vector<uint8_t> bytes = {flags, static_cast<uint8_t>(pictures.size()), static_cast<uint8_t>(length >> 8),
                                      static_cast<uint8_t>(length), 0, 0};
        for (uint8_t p : pictures) bytes.insert(bytes.end(), {0, p});
        et::rom_put(at, bytes);
    }
    static uint32_t count() { return u16(g_SporeMinePoolCount); }
    static uint8_t* element(uint32_t i) { return zn::load_ptr(g_SporeMinePool) + kSporeElementBytes * i; }
    static uint8_t* mine(int16_t x, int16_t y) {
        uint8_t* e = SporeMine_PoolAdd(placement(x, y));
        EXPECT_NE(e, nullptr);
        return e;
    }
    static uint32_t state(const uint8_t* e) { return u32(e + kSporeState); }
    static void updates(int n = 1) {
        for (int i = 0; i < n; ++i) SporeMine_PoolUpdate();
    }
    static const uint8_t* draw_node() {
        for (uint32_t i = 0; i < kDrawNodeCount; ++i) {
            const uint8_t* node = g_DrawNodes + kDrawNodeBytes * i;
            if (u32(node + kDrawRoutine) == SporeMine_PoolDraw_addr) return node;
        }
        return nullptr;
    }
};

TEST_F(SporeMines, PoolSetUpTimerAndDrawNode) {
    ASSERT_NE(u32(g_SporeMinePool), 0u);
    EXPECT_EQ(count(), 0u);
    const uint8_t* block = zn::load_ptr(g_SporeMinePool);
    EXPECT_EQ(std::vector<uint8_t>(block, block + kSporePoolBytes), std::vector<uint8_t>(kSporePoolBytes, 0));
    const uint8_t* node = draw_node();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(u16(node + kDrawKey), 1535u);
    uint8_t* m = mine(100, 100);
    run_timers(2);  // the timer runs from the pass after the next
    EXPECT_EQ(state(m), SporeMine_FindTarget_addr);
}

// A 21st mine is not made and its record stays to be offered again; a
// mine that exploded leaves its record alive and never comes back, one
// that scrolled out hands its record back and returns armed.
TEST_F(SporeMines, TheSpawnRecordsFeedTwentyElements) {
    std::vector<wk::Placement> placed;
    for (int i = 0; i < 21; ++i) placed.push_back({.x = static_cast<int16_t>(20 + 10 * i), .y = 100});
    et::place_level_objects(kRomSporeMineClass, placed);
    for (int i = 0; i < 10; ++i) obj_spawn_pass();
    ASSERT_EQ(count(), 20u);
    const int pending = ek::pending_record_of_full_pool(21);
    ASSERT_NE(pending, -1);
    EXPECT_TRUE(objects_of(kRomSporeMineClass).empty()) << "a mine takes no object slot";
    // One explodes: the pending one enters; the exploded one stays gone.
    const uint32_t finished = u32(element(3) + kSporeRecord);
    set32(element(3) + kSporeState, 0);
    updates();
    for (int i = 0; i < 10; ++i) obj_spawn_pass();
    EXPECT_EQ(count(), 20u);
    EXPECT_EQ(u8(zn::host(finished) + kSpawnFlags), kSpawnHasObject);
    std::set<uint32_t> held;
    for (uint32_t i = 0; i < 20; ++i) held.insert(u32(element(i) + kSporeRecord));
    EXPECT_FALSE(held.count(finished));
    // All scroll out (and back): they come back armed, except the exploded.
    updates(5);
    set16(g_CameraX, 2000);
    updates();
    EXPECT_EQ(count(), 0u);
    set16(g_CameraX, 0);
    for (int i = 0; i < 10; ++i) obj_spawn_pass();
    EXPECT_EQ(count(), 20u);
    for (uint32_t i = 0; i < 20; ++i) {
        EXPECT_EQ(state(element(i)), SporeMine_Arm_addr);
        EXPECT_NE(u32(element(i) + kSporeRecord), finished);
    }
}

// The cull: the deactivation window (x -100 to 420, y -50 to 314 from the
// camera) reaching 32 px further right and below.
TEST_F(SporeMines, TheCullReachesThirtyTwoPixelsPastTheRightAndBottom) {
    const std::tuple<int16_t, int16_t, bool> cases[] = {{452, 100, true}, {453, 100, false}, {100, 346, true},
                                                       {100, 347, false}, {-100, 100, true}, {-101, 100, false},
                                                       {100, -50, true},  {100, -51, false}};
    for (const auto& [x, y, kept] : cases) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        uint8_t* e = mine(static_cast<int16_t>(x + 40), static_cast<int16_t>(y + 30));
        set16(g_CameraX, 40);
        set16(g_CameraY, 30);
        updates();
        EXPECT_EQ(count(), kept ? 1u : 0u);
        if (kept) SporeMine_PoolRemove(e);
    }
}

// A dropped element takes the last one's bytes, which is handled in the
// same pass: no element skipped, none handled twice.
TEST_F(SporeMines, ADroppedElementTakesTheLastWhichRunsInTheSamePass) {
    for (int16_t x : {10, 20, 30, 40}) set16(mine(x, 10) + kSporeDelay, 50);
    set32(element(1) + kSporeState, 0);
    set32(element(3) + kSporeState, 0);  // the last is dropped too, then the moved one
    updates();
    ASSERT_EQ(count(), 2u);
    EXPECT_EQ(s16(element(0) + kSporeX), 10);
    EXPECT_EQ(s16(element(1) + kSporeX), 30);
    EXPECT_EQ(s16(element(0) + kSporeDelay), 49);
    EXPECT_EQ(s16(element(1) + kSporeDelay), 49);
}

// No active player: the mine stays in FindTarget and tries every frame.
// A target that never comes near is chosen anew after 60 frames (30 in the
// two-player step).
TEST_F(SporeMines, TargetsAndRetargets) {
    set16(g_Player1 + kObjStateWord, 0x4000);
    uint8_t* e = mine(100, 100);
    updates(10);
    EXPECT_EQ(state(e), SporeMine_FindTarget_addr);
    EXPECT_EQ(u32(e + kSporeTarget), 0u);
    player(2, 600, 100);
    updates();
    EXPECT_EQ(state(e), SporeMine_Watch_addr);
    EXPECT_EQ(u32(e + kSporeTarget) & 0xFFFFFF, kPlayer2);
    for (const int two_step : {0, 1}) {
        SCOPED_TRACE(two_step);
        set8(g_TwoPlayerStep, static_cast<uint8_t>(two_step));
        set32(e + kSporeState, SporeMine_FindTarget_addr);
        updates();
        int frames = 0;
        while (state(e) == SporeMine_Watch_addr && frames < 100) {
            updates();
            ++frames;
        }
        EXPECT_EQ(frames, two_step ? 30 : 60);
        EXPECT_EQ(state(e), SporeMine_FindTarget_addr);
    }
}

// Within 80 x 40 px of the target's box A (edges included) the first tick
// runs; the explosion follows 70 updates later, with sound 185 at each of
// the four ticks; the blast hurts with (player, 0, 4, 1, x, y).
TEST_F(SporeMines, TicksAndExplodesSeventyFramesAfterTheFirstTick) {
    uint8_t* e = mine(300, 200);
    struct Case {
        int x, y;  // player 1's place: box A x - 8 .. x + 8, y - 32 .. y
        bool near;
    };
    const Case cases[] = {{212, 200, true}, {211, 200, false}, {388, 200, true}, {389, 200, false},
                          {300, 160, true}, {300, 159, false}, {300, 272, true}, {300, 273, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        player(1, c.x, c.y);
        set32(e + kSporeTarget, g_Player1.address);
        set16(e + kSporeRetarget, 10);
        SporeMine_Watch(e);
        EXPECT_EQ(state(e), c.near ? SporeMine_Tick1_addr : SporeMine_Watch_addr);
        set32(e + kSporeState, SporeMine_Watch_addr);
    }
    player(1, 300, 200);
    set32(e + kSporeState, SporeMine_Tick1_addr);
    const size_t songs_before = songs().size();
    int frames = 0;
    while (state(e) != 0 && frames < 200) {
        updates();
        ++frames;
    }
    // Tick1 runs in the first update, the explosion 70 updates later.
    EXPECT_EQ(frames, 71);
    const std::vector<ft::Song> all = songs();
    const std::vector<ft::Song> heard(all.begin() + static_cast<long>(songs_before), all.end());
    EXPECT_EQ(std::count(heard.begin(), heard.end(), ft::play(185)), 4) << "four ticks";
    EXPECT_EQ(heard[1], ft::play(185));
    EXPECT_GE(std::count(heard.begin(), heard.end(), ft::play(56)), 1) << "the blast";
    ASSERT_EQ(hurt(), std::vector<uint8_t*>{g_Player1});
    EXPECT_EQ(hurt_args(0), (std::vector<uint32_t>{kPlayer1, 0, 4, 1, 300, 200}));
    EXPECT_EQ(explosions(), (std::vector<std::pair<int, int>>{{300, 200}}));
    updates();
    EXPECT_EQ(count(), 0u);
}

// The blast's rectangle: 60 px either side and 40 px above and below the
// point, touching counts; hurt recovery and players out of play pass;
// players 3 and 4 are hurt in their own context (only up to `players`);
// the debris carrier is made (and expires) through its class's spawn slot.
TEST_F(SporeMines, TheBlastHurtsEveryPlayerTouchingIt) {
    zt::object_table(40);  // room for every blast's debris carrier
    struct Case {
        int x, y;
        uint16_t state, cooldown;
        bool hurt;
    };
    // Boxes B: x - 8 .. x + 8, y - 32 .. y; the mine at (300, 200).
    const Case cases[] = {{232, 200, 0x8000, 0, true},  {231, 200, 0x8000, 0, false}, {368, 200, 0x8000, 0, true},
                          {369, 200, 0x8000, 0, false}, {300, 160, 0x8000, 0, true},  {300, 159, 0x8000, 0, false},
                          {300, 272, 0x8000, 0, true},  {300, 273, 0x8000, 0, false}, {300, 200, 0x8000, 3, false},
                          {300, 200, 0x4000, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        fx.clear();
        player(1, c.x, c.y, c.state, c.cooldown);
        SporeMine_Explode(mine(300, 200));
        EXPECT_EQ(hurt().size(), c.hurt ? 1u : 0u);
        SporeMine_PoolRemove(element(0));
    }
    opt_players = 4;
    fx.clear();
    hurt_context.clear();
    Timer_InitAll();  // the blasts and debris so far had taken every timer
    Explosion_ResetPool();
    player(1, 300, 200);
    player(2, 300, 200);
    uint8_t* p3 = player(3, 300, 200);
    uint8_t* p4 = player(4, 300, 200);
    const size_t carriers = objects_of(kRomPlainObjectClass).size();
    SporeMine_Explode(mine(300, 200));
    EXPECT_EQ(hurt(), (std::vector<uint8_t*>{g_Player1, g_Player2, p3, p4}));
    EXPECT_EQ(hurt_context, (std::vector<uint16_t>{0, 0, 3, 4}));
    const auto plains = objects_of(kRomPlainObjectClass);
    ASSERT_EQ(plains.size(), carriers + 1);
    EXPECT_NE(ek::debris_kind(plains.back()), 0) << "the carrier was handed to the debris burst";
    opt_players = 2;
    fx.clear();
    SporeMine_Explode(element(0));
    EXPECT_EQ(hurt().size(), 2u);
}

// One 32 x 24 entry a mine, with its own picture, no visibility test; a
// full list drops it and leaves the cursor.
TEST_F(SporeMines, EachMineDrawsItsOwnPicture) {
    uint8_t* a = mine(100, 100);
    uint8_t* b = mine(2000, 100);
    set16(b + kSporePicture, 1);
    set16(g_CameraX, 10);
    set16(g_CameraY, 20);
    Draw_RunList();
    const uint16_t tile = u16(g_SpriteDefs + kSpriteDefBytes * u16(g_SporeMineSprDef) + 6);
    const auto w = written();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].y, 100 - 20 + 104);
    EXPECT_EQ(w[0].size, 14);
    EXPECT_EQ(w[0].attr, tile | 0xE000);
    EXPECT_EQ(w[0].x, 100 - 10 + 112);
    EXPECT_EQ(w[1].attr, (tile + 12) | 0xE000);
    EXPECT_EQ(w[1].x, 2000 - 10 + 112);
    (void)a;
    open_frame(1);
    const uint32_t cursor = write_address();
    et::set8(cursor + 3, 80);
    SporeMine_PoolDraw();
    EXPECT_EQ(write_address(), cursor);
}

// With every timer taken at level start the pool is never updated, yet
// drawn: its elements could neither explode nor leave, so the pool takes
// none (SporeMine_PoolAdd answers as a full pool) and the records wait.
TEST_F(SporeMines, WithoutATimerThePoolTakesNoMine) {
    use_up_timers();
    SporeMine_PoolInit();
    EXPECT_EQ(SporeMine_PoolAdd(placement(100, 100)), nullptr);
    et::place_level_objects(kRomSporeMineClass, std::vector<wk::Placement>{{.x = 100, .y = 100}});
    for (int i = 0; i < 3; ++i) obj_spawn_pass();
    EXPECT_EQ(count(), 0u);
    EXPECT_TRUE(u8(ek::spawn_record(0) + kSpawnFlags) & kSpawnPending);
}

}  // namespace thornwild_pools_test
}  // namespace
