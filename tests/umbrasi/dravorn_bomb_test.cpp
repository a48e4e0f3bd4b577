// The Dravorn bombs: the ellipse, the angle and its laps, the drop and the
// bounce kinds, the common speed timer, the depth rows, the drawing of a
// bomb, its shadow and the players' shadows (through the A2 draw hook too),
// and the ends of a bomb: shot, touching a player, after three laps.
#include "game/engine/sprite_routines.h"
#include "game/kit/calls.h"
#include "game/kit/stage_calls.h"
#include "game/umbrasi/umbrasi_stages_routines.h"
#include "tests/umbrasi/dravorn_fixture.h"

namespace {
namespace dravorn_bomb_test {

using namespace dvt;

class DravornBomb : public DravornTest {
protected:
    // A bomb on the floor (no longer dropping) at `degrees`.
    uint8_t* running(int32_t degrees, uint16_t kind = 0) {
        uint8_t* b = bomb(0, kind);
        zn::and16(b + kBombFlags, static_cast<uint16_t>(~kBombDropping));
        set32(b + kBombAngle, static_cast<uint32_t>(degrees * 256));
        return b;
    }
    static uint8_t* node_of(const uint8_t* b) { return g_DrawNodes + kDrawNodeBytes * u16(b + kObjDrawNode); }
};

// x = (256 - ((sin a x 224) >> 16)) << 8 and floor = 194 + ((cos a x 32) >> 16),
// the shifts rounding toward minus infinity.
TEST_F(DravornBomb, RunsOnTheEllipseCentredOn256) {
    struct Case {
        int32_t degrees, x, floor;
    };
    const Case cases[] = {{0, 256, 226}, {30, 144, 221}, {45, 98, 216}, {90, 32, 194},
                          {180, 256, 162}, {200, 333, 163}, {270, 480, 194}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        uint8_t* b = running(c.degrees);
        set32(b + kBombHeight, 0x0800);  // 8 px up
        DravornBomb_Move(b, 1);
        EXPECT_EQ(u32(b + kObjX), static_cast<uint32_t>(c.x * 256));
        EXPECT_EQ(s16(b + kBombFloor), c.floor);
        EXPECT_EQ(static_cast<int32_t>(u32(b + kObjY)), c.floor * 256 - 0x800);
        Obj_Delete(b);
    }
}

// The angle takes the common speed every call (twice with two steps a
// frame) and wraps at 360 degrees both ways.
TEST_F(DravornBomb, TheAngleTakesTheCommonSpeedAndWraps) {
    struct Case {
        int32_t from;
        int16_t speed;
        bool two;
        int32_t to;
    };
    const Case cases[] = {{1000, 354, false, 1354}, {1000, 354, true, 1708}, {92000, 300, false, 140},
                          {92000, 100, true, 40}, {100, -300, false, 91960}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        uint8_t* b = running(0);
        set32(b + kBombAngle, static_cast<uint32_t>(c.from));
        set16(g_DravBombSpeed, static_cast<uint16_t>(c.speed));
        set8(g_TwoPlayerStep, c.two);
        DravornBomb_Move(b, c.two ? 2 : 1);
        EXPECT_EQ(static_cast<int32_t>(u32(b + kBombAngle)), c.to);
        EXPECT_EQ(s16(b + kBombSpeed), c.speed);
        Obj_Delete(b);
    }
}

// Laps count on upward crossings of 180 degrees only, so a bomb made at
// 180 counts its first one a full turn later; the third bursts it (pattern
// 2 debris) and lowers the bomb count.
TEST_F(DravornBomb, TheThirdLapBurstsTheBomb) {
    uint8_t* b = bomb();
    EXPECT_EQ(u32(b + kBombAngle), 180u * 256);
    EXPECT_EQ(s16(g_SceneVar3B08), 1);
    zn::and16(b + kBombFlags, static_cast<uint16_t>(~kBombDropping));
    set16(g_DravBombSpeed, 36 * 256);  // ten calls a turn
    std::vector<int> laps_at;
    for (int tick = 1; tick <= 30; ++tick) {
        const uint32_t laps = u16(b + kBombLaps);
        DravornBomb_Tick(b);
        if (tick < 30 && u16(b + kBombLaps) != laps) laps_at.push_back(tick);
    }
    EXPECT_EQ(laps_at, (std::vector<int>{10, 20}));
    EXPECT_EQ(s16(g_SceneVar3B08), 0);
    EXPECT_EQ(fx.calls_to(kExpire).size(), 1u);
    EXPECT_EQ(ek::debris_kind(b), 'A');
    Debris_Finish(b);
}

// The drop adds 80 of gravity once a call, with two steps a frame too, and
// plays 233 on landing; a bomb with a bounce kind then bounces.
TEST_F(DravornBomb, DropsUnderGravityOnceACall) {
    std::vector<int32_t> ys[2];
    for (const bool two : {false, true}) {
        set8(g_TwoPlayerStep, two);
        uint8_t* b = bomb(0, 2);
        for (int i = 0; i < 40 && (u16(b + kBombFlags) & kBombDropping); ++i) {
            DravornBomb_Move(b, two ? 2 : 1);
            ys[two].push_back(static_cast<int32_t>(u32(b + kObjY)));
        }
        EXPECT_EQ(u16(b + kBombFlags), kBombBouncing);
        Obj_Delete(b);
    }
    EXPECT_EQ(ys[0], ys[1]);
    ASSERT_GE(ys[0].size(), 3u);
    EXPECT_EQ(ys[0][0], -20 * 256);         // speed 0 at first
    EXPECT_EQ(ys[0][1], -20 * 256 + 80);
    EXPECT_EQ(ys[0][2], -20 * 256 + 240);
    EXPECT_GE(ys[0].back(), 162 * 256);     // the back of the ellipse
    const std::vector<ft::Song> landed = {ft::stop(233), ft::play(233)};
    const std::vector<ft::Song> all = songs();
    EXPECT_EQ(std::count(all.begin(), all.end(), ft::play(233)), 2);
    EXPECT_NE(std::search(all.begin(), all.end(), landed.begin(), landed.end()), all.end());
}

// By bounce kind: 0 runs on the floor, 1 rises once to 40 px and stays,
// 2 and 3 bounce between 0 and 40 px at 100 and 200 a step, n steps a call.
TEST_F(DravornBomb, BouncesByItsKind) {
    struct Case {
        uint16_t kind;
        int steps;
        int32_t step, last;  // the largest change a call, the height at the end
        bool stays;
    };
    const Case cases[] = {{0, 1, 0, 0, false},     {1, 1, 100, 10240, true}, {1, 2, 200, 10240, true},
                          {2, 1, 100, -1, false},  {2, 2, 200, -1, false},   {3, 1, 200, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " x" << c.steps);
        uint8_t* b = bomb(0, c.kind);
        set32(b + kObjY, 200 * 256);  // lands on the first call
        DravornBomb_Move(b, static_cast<uint16_t>(c.steps));
        int32_t top = 0, bottom = 0, biggest = 0, last = 0;
        for (int i = 0; i < 400; ++i) {
            DravornBomb_Move(b, static_cast<uint16_t>(c.steps));
            const int32_t h = static_cast<int32_t>(u32(b + kBombHeight));
            top = std::max(top, h), bottom = std::min(bottom, h);
            biggest = std::max(biggest, std::abs(h - last));
            last = h;
            EXPECT_EQ(static_cast<int32_t>(u32(b + kObjY)), s16(b + kBombFloor) * 256 - h);
        }
        EXPECT_EQ(bottom, 0);
        EXPECT_EQ(top, c.kind == 0 ? 0 : 10240);
        EXPECT_EQ(biggest, c.step);
        if (c.last >= 0) {
            EXPECT_EQ(last, c.last);
        }
        EXPECT_EQ(static_cast<bool>(u16(b + kBombFlags) & kBombBouncing), c.kind != 0 && !c.stays);
        Obj_Delete(b);
    }
}

// The common speed grows by the acceleration every period frames up to
// 640; set-up starts it at 0.
TEST_F(DravornBomb, TheSpeedTimerRaisesTheCommonSpeedTo640) {
    ASSERT_NE(u32(g_SceneVar3B20), 0u);
    uint8_t* timer = zn::load_ptr(g_SceneVar3B20);
    EXPECT_EQ(u32(timer + kTimerArgument), u32(g_SceneVar3B20));
    EXPECT_EQ(u16(g_DravBombSpeed), 0u);
    DravornBomb_SetSpeedParams(3, 354, 1);
    EXPECT_EQ(u16(timer + kTimerPeriod), 3u);
    std::vector<int> rises;
    for (int pass = 1; pass <= 1000; ++pass) {
        const int16_t before = s16(g_DravBombSpeed);
        run_timers();
        if (s16(g_DravBombSpeed) != before) rises.push_back(pass);
    }
    ASSERT_EQ(rises.size(), 640u - 354u);
    for (size_t i = 1; i < rises.size(); ++i) ASSERT_EQ(rises[i] - rises[i - 1], 3) << i;
    EXPECT_EQ(s16(g_DravBombSpeed), 640);
    // A larger step passes 640 once, then stops.
    DravornBomb_SetSpeedParams(1, 637, 5);
    run_timers(5);
    EXPECT_EQ(s16(g_DravBombSpeed), 642);
}

// Without a free timer the set-up leaves g_SceneVar3B20 at 0, and a bombing
// run sets only the speed and the acceleration.
TEST_F(DravornBomb, WithoutAFreeTimerOnlyTheSpeedIsSet) {
    use_up_timers();
    set16(g_DravBombSpeed, 77);
    DravornBomb_StartSpeedTimer();
    EXPECT_EQ(u32(g_SceneVar3B20), 0u);
    EXPECT_EQ(u16(g_DravBombSpeed), 77u);
    DravornBomb_SetSpeedParams(3, 360, 2);
    EXPECT_EQ(u16(g_DravBombSpeed), 360u);
    EXPECT_EQ(u16(g_DravBombAccel), 2u);
}

// The spawn: a bomb at (256, -20) with the speed and kind given; the
// shootable one in the enemy body list on palette line 1 with frame 9; a
// spawn that finds no free slot raises nothing.
TEST_F(DravornBomb, SpawnSetsTheKind) {
    const int16_t bounce[] = {0, -100, 100, 200, 0};
    for (uint16_t low = 0; low < 5; ++low) {
        for (const uint16_t high : {0, 0x10}) {
            SCOPED_TRACE(testing::Message() << low << " " << high);
            uint8_t* b = bomb(354, static_cast<uint16_t>(high | low));
            EXPECT_EQ(px(b), 256);
            EXPECT_EQ(py(b), -20);
            EXPECT_EQ(s16(b + kBombSpeed), 354);
            EXPECT_EQ(u16(b + kBombBounceKind), low);
            EXPECT_EQ(u16(b + kBombClassKind), high);
            EXPECT_EQ(s16(b + kBombBounceSpeed), bounce[low]);
            EXPECT_EQ(u16(b + kBombFlags), kBombDropping | (low == 2 || low == 3 ? kBombBouncing : 0));
            EXPECT_EQ(u8(b + kObjSpriteFlags) & 3u, high ? 1u : 2u);
            EXPECT_EQ(u8(b + kObjFrame), high ? 9u : 4u);
            EXPECT_EQ(static_cast<bool>(u16(b + kObjKind) & kKindNoBody), high == 0);
            EXPECT_EQ(u32(b + kObjBodyNode) != 0, high != 0);
            EXPECT_EQ(u32(b + kBombAngle), 0xB400u);
            if (high) Coll_HitListRemove(zn::load_ptr(b + kObjBodyNode), g_HitListEnemyBody);
            Obj_Delete(b);
        }
    }
    EXPECT_EQ(s16(g_SceneVar3B08), 10);
    for (int i = 0; i < 20; ++i) DravornBomb_Spawn(354, 0);
    const int16_t count = s16(g_SceneVar3B08);
    EXPECT_EQ(count, static_cast<int16_t>(10 + made_count()));
    DravornBomb_Spawn(354, 0x10);
    EXPECT_EQ(s16(g_SceneVar3B08), count);
}

// The depth rows by the angle before the motion: piece step, layer and
// priority; a shootable bomb shows the step + 5 and can be hit only at
// step 0; mirrored below 180 degrees; the shadow is piece step + 10.
TEST_F(DravornBomb, TheAngleGivesDepthFrameAndHurtTimer) {
    struct Case {
        int32_t degrees;
        uint8_t step, layer;
        int priority;  // -1 kept, 0 cleared, 1 set
    };
    const Case cases[] = {{0, 0, 0x20, -1},   {59, 0, 0x20, -1},  {60, 1, 0x40, 0},   {84, 1, 0x40, 0},
                          {85, 2, 0x60, -1},  {104, 2, 0x60, -1}, {105, 3, 0x80, -1}, {125, 4, 0xC0, -1},
                          {179, 4, 0xC0, -1}, {180, 4, 0xA0, -1}, {234, 4, 0xA0, -1}, {235, 3, 0x80, -1},
                          {255, 2, 0x60, -1}, {275, 1, 0x40, 1},  {299, 1, 0x40, 1},  {300, 0, 0x10, -1},
                          {359, 0, 0x10, -1}};
    for (const Case& c : cases) {
        for (const uint16_t kind : {0, 0x10}) {
            for (const uint8_t prio_before : {0, 4}) {
                SCOPED_TRACE(testing::Message() << c.degrees << " kind " << kind << " prio " << int(prio_before));
                uint8_t* b = running(c.degrees, kind);
                set8(b + kObjSpriteFlags, (u8(b + kObjSpriteFlags) & ~4u) | prio_before);
                set16(b + kObjHitCooldown, 99);
                DravornBomb_Tick(b);
                const uint8_t prio = c.priority < 0 ? prio_before : c.priority ? 4 : 0;
                EXPECT_EQ(u8(b + kObjFrame), kind ? c.step + 5u : c.step);
                EXPECT_EQ(u8(b + kObjLayer), c.layer);
                EXPECT_EQ(u8(b + kObjSpriteFlags) & 4u, prio);
                EXPECT_EQ(u8(b + kBombShadow), c.step + 10u);
                EXPECT_EQ(static_cast<bool>(u8(b + kObjSpriteFlags) & kSpriteFacingLeft), c.degrees < 180);
                EXPECT_EQ(u16(b + kObjHitCooldown), kind ? (c.step == 0 ? 0u : 30u) : 99u);
                if (kind) Coll_HitListRemove(zn::load_ptr(b + kObjBodyNode), g_HitListEnemyBody);
                Obj_Delete(b);
            }
        }
    }
}

// Draw_SetLayer re-keys the draw node only when the frame, the layer or the
// priority changed.
TEST_F(DravornBomb, TheDrawNodeIsReKeyedOnlyOnAChange) {
    uint8_t* b = running(10);
    zn::RoutineCell draw = kit::routine_cell(DravornBomb_Draw_addr);
    set16(b + kObjDrawNode, static_cast<uint16_t>(Draw_AddNode(&draw, b, 0, u8(b + kObjLayer), 0, 1)));
    ASSERT_NE(s16(b + kObjDrawNode), -1);
    DravornBomb_Tick(b);
    const uint16_t key = static_cast<uint16_t>(u16(node_of(b) + kDrawKey));
    set16(node_of(b) + kDrawKey, 0x0123);  // a mark no re-keying leaves
    DravornBomb_Tick(b);                    // the same row
    EXPECT_EQ(u16(node_of(b) + kDrawKey), 0x0123u);
    set32(b + kBombAngle, 200 * 256);       // another layer
    DravornBomb_Tick(b);
    EXPECT_NE(u16(node_of(b) + kDrawKey), 0x0123u);
    EXPECT_NE(u16(node_of(b) + kDrawKey), key);
}

// The bomb's piece and its shadow: palette, priority and the tile base;
// the bomb mirrored below 180 degrees, its shadow never.
TEST_F(DravornBomb, DrawsItsPieceAndShadow) {
    uint8_t* b = running(30);
    DravornBomb_Tick(b);  // frame 0, layer $20, mirrored; x 144, floor 221
    set8(b + kObjSpriteFlags, u8(b + kObjSpriteFlags) | 4);
    set16(g_CameraX, 20);
    set16(g_CameraY, 10);
    open_frame();
    DravornBomb_Draw(b);
    const uint16_t base = static_cast<uint16_t>(u16(b + kObjTile));
    const int32_t y = py(b);
    ASSERT_EQ(written().size(), 2u);
    const Entry piece = written()[0], shadow = written()[1];
    EXPECT_EQ(piece.x, 144 - kPieceDx - 20 + 128);
    EXPECT_EQ(piece.y, y - kPieceDy - 10 + 128);
    EXPECT_EQ(piece.size, kPieceSizeCode);
    EXPECT_EQ(piece.attr, 0x8000 | 2 << 13 | 0x0800 | (0x10 + base));
    EXPECT_EQ(shadow.x, 144 - kShadowDx - 20 + 128);
    EXPECT_EQ(shadow.y, 221 - kShadowDy - 10 + 128);
    EXPECT_EQ(shadow.size, kShadowSizeCode);
    EXPECT_EQ(shadow.attr, 0x8000 | 2 << 13 | (0x4A + base));
    // No frame, nothing drawn.
    set8(b + kObjFrame, 255);
    open_frame();
    DravornBomb_Draw(b);
    EXPECT_TRUE(written().empty());
}

// A piece shows only for -(left extent + 2 dx) < sx < right extent + 320
// and -dy < sy < 224, with the real 16:9 view; the shadow only with the bomb.
TEST_F(DravornBomb, IsCulledAgainstTheWideView) {
    struct Case {
        int32_t camera_x, camera_y;
        bool narrow, wide;  // drawn without and with the 16:9 view
    };
    // The bomb at (256, y) with its piece's sx = 248 - camera x.
    const Case cases[] = {{300, 0, false, true}, {264, 0, false, true}, {263, 0, true, true},
                          {248 - 320, 0, false, true}, {248 - 319, 0, true, true}, {-400, 0, false, false}};
    for (const bool widescreen : {false, true}) {
        std::unique_ptr<ek::WideView> view;
        if (widescreen) view = std::make_unique<ek::WideView>("64");
        ASSERT_EQ(ws_left_extent() > 0, widescreen);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.camera_x << (widescreen ? " wide" : ""));
            uint8_t* b = running(0);
            DravornBomb_Tick(b);
            set32(b + kObjY, 100 * 256);
            set16(g_CameraX, static_cast<uint16_t>(c.camera_x));
            set16(g_CameraY, static_cast<uint16_t>(c.camera_y));
            open_frame();
            DravornBomb_Draw(b);
            const bool drawn = widescreen ? c.wide : c.narrow;
            EXPECT_EQ(written().size(), drawn ? 2u : 0u);
            Obj_Delete(b);
        }
    }
    // Vertically: sy = 84 - camera y; a bomb above the view draws no shadow.
    uint8_t* b = running(0);
    DravornBomb_Tick(b);
    set32(b + kObjY, 100 * 256);
    for (const auto& [camera_y, count] : std::vector<std::pair<int, size_t>>{{100, 0}, {99, 2}, {-140, 0}, {-139, 1}}) {
        SCOPED_TRACE(camera_y);
        set16(g_CameraX, 0);
        set16(g_CameraY, static_cast<uint16_t>(camera_y));
        open_frame();
        DravornBomb_Draw(b);
        EXPECT_EQ(written().size(), count);
    }
}

// A player's shadow: two halves of piece 10 at sx + 121 and sx + 135, on
// the floor the player rides or on the arena's curve while airborne.
TEST_F(DravornBomb, DrawsAPlayersShadow) {
    uint8_t* p = player(1, 200, 150);
    set8(p + kObjSpriteFlags, 4 | 1);
    set16(g_CameraY, 20);
    const uint16_t art = static_cast<uint16_t>(u16(g_SpriteDefs + kSpriteDefBytes * u16(g_DravBombSprDef) + 6));
    for (const bool riding : {false, true}) {
        SCOPED_TRACE(riding);
        set32(p + kObjSegment, riding ? 0xFF1234 : 0);
        open_frame();
        DravornBomb_DrawPlayerShadow(p);
        const int32_t floor = riding ? 150 : 232 - (56 >> 4);
        const std::vector<Entry> got = written();
        ASSERT_EQ(got.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(got[i].y, floor - kShadowDy - 20 + 128);
            EXPECT_EQ(got[i].x, 200 - kShadowDx + (i ? 135 : 121));
            EXPECT_EQ(got[i].size, kShadowSizeCode);
            EXPECT_EQ(got[i].attr, 0x8000 | 1 << 13 | (0x4A + art));
        }
    }
    // Right of the centre the curve falls the same way.
    set32(p + kObjX, 312 * 256);
    set32(p + kObjSegment, 0);
    open_frame();
    DravornBomb_DrawPlayerShadow(p);
    EXPECT_EQ(written()[0].y, 232 - 3 - kShadowDy - 20 + 128);
}

// The A2 draw hook with the real shadow: one for each player in play;
// players 3 and 4, up to opt_players, read where they are without entering
// their context (all six halves go to the wide list).
TEST_F(DravornBomb, TheA2DrawHookShadowsEveryPlayerInPlay) {
    opt_players = 4;
    player(3, 100, 180);
    player(4, 400, 180, 100, 0xC000);  // out of play
    set16(g_CameraY, 10);
    open_frame();
    UmbrasiA2_DrawHook();
    std::vector<int32_t> xs;
    for (const Entry& e : written(et::kWideList)) xs.push_back(e.x - 121 + kShadowDx);
    EXPECT_EQ(xs, (std::vector<int32_t>{160, 174, 300, 314, 100, 114}));
    EXPECT_EQ(u16(et::kSelector), 0u);
    // With three players, player 4 is not looked at even in play.
    player(4, 400, 180);
    opt_players = 3;
    open_frame();
    UmbrasiA2_DrawHook();
    EXPECT_EQ(written(et::kWideList).size(), 6u);
    // Player 2 out of play draws no shadow.
    opt_players = 2;
    set16(g_Player2 + kObjStateWord, 0xC000);
    open_frame();
    UmbrasiA2_DrawHook();
    EXPECT_EQ(written().size(), 2u);
}

// A shot shootable bomb: frame 255, the count lowered, the reward (an
// explosion, a pickup of 210, the shake, the shot count), then hurting
// debris from (256, 256).  The reward shows counts 1-11 and completes at
// 12; every later shot still calls the completion.
TEST_F(DravornBomb, AShotShootableBombGivesItsReward) {
    std::vector<uint16_t> blocks(11 * umbrasi::kCountBlockBytes / 2);
    for (size_t n = 0; n < blocks.size(); ++n) blocks[n] = static_cast<uint16_t>(0x100 + n);
    et::rom_put_words(umbrasi::kRomA2CountColours, blocks);
    art(2).place(umbrasi::kRomA2SpriteFrames);  // the scene sprite the completion resets
    Spr_InitRecord(kit::scene_sprite(0), 1, zn::host(umbrasi::kRomA2SpriteFrames), 0, 0, 0x380, 0);
    for (int shot = 1; shot <= 13; ++shot) {
        SCOPED_TRACE(shot);
        pickups.clear();
        set16(g_SceneVar3B0E, 0);
        uint8_t* b = bomb(354, 0x10);
        set32(b + kObjX, 180 * 256);
        set32(b + kObjY, 210 * 256);
        set32(g_CamShake, 0);
        const int16_t count = s16(g_SceneVar3B08);
        const size_t songs_before = songs().size();
        call_routine(class_routine(b, kClassTakeDamage), b, g_Player1, 5, 1, 180, 200);
        EXPECT_EQ(s16(g_SceneVar3B08), count - 1);
        EXPECT_EQ(s16(g_SceneVar3B0C), std::min(shot, 12));
        EXPECT_EQ(u32(g_CamShake), kRomBombShake);
        EXPECT_EQ(pickups, (std::vector<std::array<int32_t, 3>>{{180, 210, 210}}));
        const std::vector<ft::Song> all = songs();
        EXPECT_NE(std::find(all.begin() + static_cast<long>(songs_before), all.end(), ft::play(kExplosionSong)), all.end());
        // The count display: colours of the block, or the completion.
        if (shot < 12) {
            EXPECT_EQ(u16(g_PalBase + 2), 0x100u + (shot - 1) * umbrasi::kCountBlockBytes / 2 + 1);
        }
        EXPECT_EQ(u16(g_SceneVar3B0E), shot >= 12 ? 1u : 0u);
        EXPECT_EQ(ek::debris_kind(b), 'D');
        EXPECT_EQ(ek::debris_run(b).script, kRomBombDebris);
        EXPECT_EQ(ek::debris_run(b).x, 256 - 16);
        EXPECT_EQ(ek::debris_run(b).y, 256 - 16);
        Debris_Finish(b);
        // The completion's own burst; the explosion runs out.
        for (uint32_t i = 2; i < u16(g_ObjCount); ++i)
            if (ek::debris_kind(zt::object_slot(i))) Debris_Finish(zt::object_slot(i));
        run_timers(60);
    }
}

// An ordinary bomb hit bursts with pattern 2 and gives nothing.
TEST_F(DravornBomb, AnOrdinaryBombHitJustBursts) {
    uint8_t* b = bomb(354, 0x02);
    DravornBomb_Hurt(b, g_Player1, 5, 1, 0, 0);
    EXPECT_EQ(s16(g_SceneVar3B08), 0);
    EXPECT_EQ(s16(g_SceneVar3B0C), 0);
    EXPECT_TRUE(pickups.empty());
    EXPECT_EQ(ek::debris_kind(b), 'A');
    Debris_Finish(b);
}

// A touch hands (victim, bomb, kind, damage, x, y) to the victim's +38 as
// received, then the bomb bursts and the count falls.
TEST_F(DravornBomb, ATouchHurtsThePlayerAndBurstsTheBomb) {
    uint8_t* b = bomb(354, 0x10);
    call_routine(class_routine(b, kClassHit), b, g_Player2, int32_t{-3}, int32_t{-128}, int32_t{-5}, int32_t{300});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{zn::addr(g_Player2), zn::addr(b), 0xFFFFFFFDu, 0xFFFFFF80u,
                                                           0xFFFFFFFBu, 300u}));
    EXPECT_EQ(s16(g_SceneVar3B08), 0);
    EXPECT_EQ(ek::debris_kind(b), 'A');
    Debris_Finish(b);
}

}  // namespace dravorn_bomb_test
}  // namespace
