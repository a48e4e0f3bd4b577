// The boulder: the layer it starts on, its bounces on ordinary and
// breakable floors with the dust, the shake and the sound, the speed cap
// and the two-step frame, the held boulder and its release, the shatter
// into three pieces and the ways the object ends.
#include "game/kit/calls.h"
#include "game/umbrasi/boulder_routines.h"
#include "extensions/widescreen.h"
#include "tests/effects/enemy_kit.h"
#include "tests/umbrasi/boulder_fixture.h"

namespace {
namespace boulder_test {

using namespace bdt;

class Boulder : public BoulderTest {};

// The nearest type-3 floor at or below the point in the grid cell gives
// the layer; a later floor at the same distance does not replace it; other
// types, floors beside or above the point do not count; none leaves 0.
TEST_F(Boulder, PicksTheLayerOfTheNearestFloorBelow) {
    zt::SegmentList list;
    list.floor(0, 80, 100, 80, 5)        // above the point
        .floor(0, 120, 100, 120, 3)      // nearest
        .floor(0, 120, 100, 120, 4)      // as near, later
        .segment(zt::kCeiling, 0, 110, 100, 110, 6)
        .floor(60, 105, 100, 105, 7)     // beside
        .floor(0, 150, 100, 150, 2);
    segments(list);
    uint8_t* b = boulder(50, 100);
    EXPECT_EQ(u8(b + kObjLayer), 3);

    segments(zt::SegmentList().segment(zt::kCeiling, 0, 120, 100, 120, 3));
    Boulder_PickLayer(b);
    EXPECT_EQ(u8(b + kObjLayer), 0);
}

// An ordinary floor: one layer below a floor of layer 1 or more, 0 on a
// layer-0 floor (the bounce tests end), a negative layer kept; a quarter
// of the speed upward, a random roll, the dust, the shake and sound 151.
TEST_F(Boulder, BouncesOnAFloorAndSinksALayer) {
    struct Case {
        int8_t floor_layer;
        uint8_t start_layer, layer;
        uint16_t delay;
    };
    for (const Case c : {Case{3, 5, 2, 0}, {1, 5, 0, 255}, {0, 5, 0, 255}, {-2, 0xFE, 0xFE, 0}}) {
        SCOPED_TRACE(int{c.floor_layer});
        segments(zt::SegmentList().floor(0, 120, 300, 120, c.floor_layer));
        uint8_t* b = boulder(50, 125);
        set8(b + kObjLayer, c.start_layer);
        set16(b + kObjSpeedY, 1000);
        set16(b + kDustTicks, 2);
        set32(g_CamShake, 0);
        Boulder_StateBounce(b);
        EXPECT_EQ(u8(b + kObjLayer), c.layer);
        EXPECT_EQ(u16(b + kObjStateDelay), c.delay);
        EXPECT_EQ(s16(b + kObjSpeedY), -250);
        EXPECT_EQ(std::abs(s16(b + kObjSpeedX)), kRollSpeed);
        EXPECT_EQ(u32(b + kDustScript), kRomDustScript);
        EXPECT_EQ(s16(b + kDustX), 50);
        EXPECT_EQ(s16(b + kDustY), 125);
        EXPECT_EQ(u8(b + kDustFrame), kDustFrameFirst);
        EXPECT_EQ(u16(b + kDustTicks), 2);  // carried over
        EXPECT_EQ(u32(b + kObjScript), kRomBodyScript);
        EXPECT_EQ(u32(g_CamShake), kRomShakeNear);
        Obj_Delete(b);
    }
    EXPECT_EQ(songs().back(), ft::play(kBoulderSong));
}

// Without a floor within 15 pixels under the point, nothing happens; a
// boulder that starts on layer 0 tests once and then falls through.
TEST_F(Boulder, FallsThroughWithoutAFloorBelow) {
    segments(zt::SegmentList().floor(0, 120, 300, 120, 3));
    uint8_t* b = boulder(50, 100);  // 20 px above: no landing
    set16(b + kObjSpeedY, 1000);
    Boulder_StateBounce(b);
    EXPECT_EQ(s16(b + kObjSpeedY), 1000);
    EXPECT_EQ(u32(b + kDustScript), 0u);

    segments(zt::SegmentList());
    uint8_t* lost = boulder(50, 100);
    EXPECT_EQ(u8(lost + kObjLayer), 0);
    Boulder_StateBounce(lost);
    EXPECT_EQ(u16(lost + kObjStateDelay), 255);
}

// A breakable floor sends the boulder toward its nearer end at 768 and
// bounces it at least 256 upward; the layer is kept.
TEST_F(Boulder, RollsOffABreakableFloorTowardTheNearerEnd) {
    struct Case {
        int32_t x;
        int16_t vy, vx, vy_after;
    };
    for (const Case c : {Case{110, 400, -768, -256}, {200, 2000, 768, -500}, {150, 1200, 768, -300}}) {
        SCOPED_TRACE(c.x);
        segments(zt::SegmentList().block(kSegBreakableA, 100, 120, 200, 152, 0));
        uint8_t* b = boulder(c.x, 122);
        set8(b + kObjLayer, 3);
        set16(b + kObjSpeedY, static_cast<uint16_t>(c.vy));
        Boulder_StateBounce(b);
        EXPECT_EQ(s16(b + kObjSpeedX), c.vx);
        EXPECT_EQ(s16(b + kObjSpeedY), c.vy_after);
        EXPECT_EQ(u8(b + kObjLayer), 3);
        EXPECT_EQ(u16(b + kObjStateDelay), 0);
        Obj_Delete(b);
    }
}

// The shake is the near one while box A reaches into the view grown by 40
// pixels and by the 16:9 margin, else the far one.
TEST_F(Boulder, ShakesByTheViewGrownBy40AndTheMargin) {
    segments(zt::SegmentList().floor(-400, 120, 800, 120, 3));
    const auto shake_at = [&](int32_t x) {
        uint8_t* b = boulder(x, 125);
        set8(b + kObjFrame, 0);
        set8(b + kObjLayer, 5);
        Obj_UpdateBoxes(b);
        set16(b + kObjSpeedY, 1000);
        Boulder_StateBounce(b);
        const uint32_t shake = u32(g_CamShake);
        Obj_Delete(b);
        return shake;
    };
    EXPECT_EQ(shake_at(367), kRomShakeNear);  // left edge 359 - 40 <= 320
    EXPECT_EQ(shake_at(369), kRomShakeFar);
    EXPECT_EQ(shake_at(-47), kRomShakeNear);  // right edge -39 + 40 >= 0
    EXPECT_EQ(shake_at(-49), kRomShakeFar);
    ek::WideView wide("40");
    const int m = ws_gameplay_margin();
    ASSERT_GT(m, 0);
    EXPECT_EQ(shake_at(369 + m - 2), kRomShakeNear);
    EXPECT_EQ(shake_at(-49 - m + 2), kRomShakeNear);
}

// The motion: the speeds and the gravity, the fall capped at 2048, twice
// with two steps; a shattered boulder moves its pieces.
TEST_F(Boulder, MovesWithGravityCappedAt2048) {
    uint8_t* b = boulder(50, 100);
    set16(b + kObjSpeedX, 336);
    set16(b + kObjSpeedY, 2000);
    Boulder_Move(b, 2);
    EXPECT_EQ(u32(b + kObjX), static_cast<uint32_t>((50 << 8) + 672));
    EXPECT_EQ(u32(b + kObjY), static_cast<uint32_t>((100 << 8) + 2000 + 2048));
    EXPECT_EQ(s16(b + kObjSpeedY), 2048);
    Boulder_Move(b, 0);
    EXPECT_EQ(s16(b + kObjSpeedY), 2048);
}

// Kind 0 falls at once with its sound; kind 1 is held with no speed and
// frame 0, cannot be hurt while held and falls 20 frames after it loses
// its parent.
TEST_F(Boulder, KindsFallOrAreHeld) {
    uint8_t* fall = boulder(50, 100, 0);
    EXPECT_EQ(state(fall), static_cast<int32_t>(Boulder_StartFalling_addr));
    EXPECT_EQ(u32(fall + kObjNormalRoutine), Boulder_StartFalling_addr);
    EXPECT_EQ(u16(fall + kObjKind) & kBoulderKind, kBoulderKind);
    EXPECT_EQ(u16(fall + kObjCountdown), kStartCountdown);
    EXPECT_EQ(u32(fall + kObjHealthRoutine), Boulder_Shatter_addr);
    Boulder_StartFalling(fall);
    EXPECT_EQ(songs().back(), ft::play(kBoulderSong));
    EXPECT_EQ(state(fall), static_cast<int32_t>(Boulder_StateBounce_addr));

    uint8_t* held = boulder(80, 100, 1);
    EXPECT_EQ(state(held), static_cast<int32_t>(Boulder_StartHeld_addr));
    Boulder_StartHeld(held);
    EXPECT_EQ(u8(held + kObjFrame), 0);
    EXPECT_EQ(s16(held + kObjSpeedX), 0);
    EXPECT_EQ(s16(held + kObjAccelY), 0);
    set8(held + kObjParent, 0);
    EXPECT_EQ(Boulder_Hurt(held, fall, 0, 5, 0, 0), 0u);
    Boulder_StateHeld(held);
    EXPECT_EQ(state(held), static_cast<int32_t>(Boulder_StateHeld_addr));
    set8(held + kObjParent, kNoIndex);
    Boulder_StateHeld(held);
    EXPECT_EQ(state(held), static_cast<int32_t>(Boulder_StateBounce_addr));
    EXPECT_EQ(u16(held + kObjStateDelay), kHeldRelease);
}

// Placed boulders take their kind from the placement's word +6: 0 falls,
// 1 is held, and any other kind keeps the states its parent's create set.
TEST_F(Boulder, PlacedKindsChooseTheFirstState) {
    constexpr uint32_t kPlace = 0xFF9200;
    uint8_t* plain = kit::spawn_object(kRoot, 100 << 8, 100 << 8);
    ASSERT_NE(plain, nullptr);
    struct Case {
        int16_t kind;
        uint32_t state;
    };
    for (const Case& c : {Case{0, Boulder_StartFalling_addr}, Case{1, Boulder_StartHeld_addr},
                          Case{2, u32(plain + kObjStateRoutine)}, Case{-1, u32(plain + kObjStateRoutine)}}) {
        SCOPED_TRACE(c.kind);
        for (uint32_t w = 0; w < 16; w += 2) set16(kPlace + w, 0);
        set16(kPlace + kPlacementKind, static_cast<uint16_t>(c.kind));
        uint8_t* b = kit::spawn_object(kRomBoulderClass, 100 << 8, 100 << 8, kPlace);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(u32(b + kObjStateRoutine), c.state);
        EXPECT_EQ(u32(b + kObjNormalRoutine), c.kind == 0 || c.kind == 1 ? c.state : u32(plain + kObjNormalRoutine));
        Obj_Delete(b);
    }
}

// The shatter: three pieces in quarter pixels from the position and the x
// speed, the pieces' frame, no more motion; the pieces fall with a y step
// growing by 2.
TEST_F(Boulder, ShattersIntoThreePieces) {
    uint8_t* b = boulder(100, 80);
    set8(b + kObjLayer, 2);
    set16(b + kObjSpeedX, 640);  // 10 quarter pixels a step
    Boulder_Shatter(b);
    const int16_t x = 400, y = 320, v = 10;
    const int16_t expect[3][4] = {{x - 48, y - 48, v - 4, 16}, {x + 64, y - 12, v + 12, 4}, {x + 4, y + 48, v - 8, 8}};
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        uint8_t* p = piece(b, i);
        EXPECT_EQ(s16(p + kPieceX), expect[i][0]);
        EXPECT_EQ(s16(p + kPieceY), expect[i][1]);
        EXPECT_EQ(static_cast<int8_t>(u8(p + kPieceStepX)), expect[i][2]);
        EXPECT_EQ(static_cast<int8_t>(u8(p + kPieceStepY)), expect[i][3]);
        EXPECT_EQ(u8(p + kPieceLayer), 2);
    }
    EXPECT_EQ(u16(b + kShattered), kShatteredMark);
    EXPECT_EQ(u8(b + kObjFrame), kPiecesFrame);
    EXPECT_EQ(u32(b + kObjScript), 0u);
    EXPECT_EQ(state(b), static_cast<int32_t>(Boulder_StatePieces_addr));
    Boulder_Move(b, 2);
    EXPECT_EQ(s16(piece(b, 0) + kPieceY), y - 48 + 16 + 18);
    EXPECT_EQ(static_cast<int8_t>(u8(piece(b, 0) + kPieceStepY)), 20);
}

// An on-screen piece that meets a floor bounces once (y step -20, x step
// +-5, a layer lower); the object expires once no piece is on screen.
TEST_F(Boulder, PiecesBounceOnceAndTheObjectExpiresOffScreen) {
    segments(zt::SegmentList().floor(0, 100, 300, 100, 1));
    uint8_t* b = boulder(100, 80);
    set8(b + kObjLayer, 1);
    Boulder_Shatter(b);
    uint8_t* p = piece(b, 2);
    set16(p + kPieceY, 101 * 4);
    Boulder_StatePieces(b);
    EXPECT_EQ(static_cast<int8_t>(u8(p + kPieceStepY)), -20);
    EXPECT_EQ(std::abs(static_cast<int8_t>(u8(p + kPieceStepX))), 5);
    EXPECT_EQ(u8(p + kPieceLayer), 0);
    EXPECT_TRUE(expired.empty());
    for (uint32_t i = 0; i < 3; ++i) set16(piece(b, i) + kPieceY, 230 * 4);
    Boulder_StatePieces(b);
    EXPECT_EQ(expired, std::vector<uint32_t>{zn::addr(b)});
}

// The dust ticks by the frame step and a once-script ends after its last
// frame; a boulder more than 324 px below the view's top expires.
TEST_F(Boulder, TheDustStepsAndTheBoulderExpiresFarBelow) {
    uint8_t* b = boulder(100, 80);
    set32(b + kDustScript, kRomDustScript);
    set8(g_TwoPlayerStep, 1);
    Boulder_FrameStep(b);  // 2 ticks
    EXPECT_EQ(u16(b + kDustIndex), 0);
    set16(b + kDustTicks, 1);
    Boulder_FrameStep(b);  // 3: the next frame
    EXPECT_EQ(u16(b + kDustIndex), 1);
    EXPECT_EQ(u8(b + kDustFrame), 8);
    EXPECT_EQ(u16(b + kDustTicks), 0);
    set16(b + kDustIndex, 2);
    set16(b + kDustTicks, 1);
    Boulder_FrameStep(b);
    EXPECT_EQ(u32(b + kDustScript), 0u);
    EXPECT_TRUE(expired.empty());
    set32(b + kObjY, 325u << 8);
    set16(b + kObjStateDelay, 255);
    Boulder_FrameStep(b);
    EXPECT_EQ(expired, std::vector<uint32_t>{zn::addr(b)});
}

}  // namespace boulder_test
}  // namespace
