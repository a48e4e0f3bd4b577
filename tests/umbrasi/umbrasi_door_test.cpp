// The shutter door: the trigger at 129 px (not 130), the drop that stops
// past 125 px, the hits that damage and break it, its fragments' start and
// side, the re-arm held by a player in its spot, the segment hook's
// replies and the pieces it draws by look and drop.
#include <memory>

#include "extensions/widescreen.h"
#include "game/players/player_data.h"
#include "game/umbrasi/umbrasi_objects_data.h"
#include "game/umbrasi/umbrasi_objects_routines.h"
#include "tests/umbrasi/dravorn_fixture.h"

namespace {
namespace umbrasi_door_test {

using namespace dvt;
using namespace umbrasi_objects;

inline constexpr uint32_t kPlacement = 0x260000;
inline constexpr int16_t kHomeX = 100, kRestY = 50;
inline constexpr uint8_t kDoorSeg = 5;

class UmbrasiDoor : public DravornTest {
protected:
    void SetUp() override {
        DravornTest::SetUp();
        root_slots(zt::ClassRecord().parent(kRoot))
            .slot(kClassCreate, UmbrasiDoor_Init_addr)
            .slot(kClassTakeDamage, UmbrasiDoor_Hurt_addr)
            .slot(kClassDraw, UmbrasiDoor_Draw_addr)
            .place(kRomDoorClass);
        art(4).place(kRomDoorArt);
        UmbrasiDoor_LevelInit(0);
        et::rom_put_words(kPlacement, {0, static_cast<uint16_t>(kHomeX), static_cast<uint16_t>(kRestY), 0, 0, 0, 0, 0});
    }

    // A door made in a free slot by its create, with its own segment.
    static uint8_t* door() {
        uint8_t* d = zt::object_slot(6);
        set32(d + kObjClass, kRomDoorClass);
        set16(d + kObjStateWord, kStateInPlay);
        UmbrasiDoor_Init(d, kHomeX << 8, 0, zn::host(kPlacement));
        set8(d + kObjOwnSegment, kDoorSeg);
        return d;
    }
    static void at(uint8_t* obj, int32_t x, int32_t y) {
        set32(obj + kObjX, static_cast<uint32_t>(x << 8));
        set32(obj + kObjY, static_cast<uint32_t>(y << 8));
    }
    static uint8_t* frag(const uint8_t* d, int n) { return zn::load_ptr(d + kDoorBuf) + kFragBytes * n; }
};

TEST_F(UmbrasiDoor, CreatesHiddenAtRestAndTriggersAt129Px) {
    uint8_t* d = door();
    EXPECT_EQ(s16(d + kDoorRestY), kRestY);
    EXPECT_EQ(u32(d + kObjY), uint32_t{kRestY} << 8);
    EXPECT_EQ(u16(d + kObjKind) & kDoorKind, kDoorKind);
    EXPECT_EQ(s16(d + kObjHealth), 4);
    EXPECT_EQ(u8(d + kDoorLook), kLookHidden);
    EXPECT_EQ(u32(d + kDoorBuf), u32(g_UmbrasiDoorBuf));
    EXPECT_EQ(state(d), UmbrasiDoor_StateReset_addr);
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * 28), UmbrasiDoor_SegHook_addr);
    UmbrasiDoor_StateReset(d);
    EXPECT_EQ(state(d), UmbrasiDoor_StateWait_addr);
    player(2, 2000, kFloorY);
    for (const auto& [dx, triggers] : std::vector<std::pair<int32_t, bool>>{{130, false}, {-130, false}, {129, true}, {-129, true}}) {
        set32(d + kObjStateRoutine, UmbrasiDoor_StateWait_addr);
        zn::and16(d + kObjKind, static_cast<uint16_t>(~kDoorTriggered));
        player(1, kHomeX + dx, kFloorY);
        UmbrasiDoor_StateWait(d);
        EXPECT_EQ(state(d), triggers ? UmbrasiDoor_StateStartDrop_addr : UmbrasiDoor_StateWait_addr) << dx;
        EXPECT_EQ((u16(d + kObjKind) & kDoorTriggered) != 0, triggers) << dx;
    }
}

// The drop: sound 188, moved by the engine at 1500, looked whole; it stops
// on the first check with the bottom more than 125 px down.
TEST_F(UmbrasiDoor, DropsUntilMoreThan125PxBelowItsRest) {
    uint8_t* d = door();
    set8(g_Segs + kSegBytes * kDoorSeg + kSegFlags, kSegInUse | kSegExcluded);
    UmbrasiDoor_StateStartDrop(d);
    EXPECT_EQ(u16(d + kObjKind) & kDoorStill, 0u);
    EXPECT_EQ(s16(d + kObjSpeedY), 1500);
    EXPECT_EQ(u8(d + kDoorLook), kLookWhole);
    EXPECT_EQ(u8(d + kDoorFollow), 1u);
    EXPECT_NE(u32(d + kObjBodyNode), 0u);
    EXPECT_EQ(u8(g_Segs + kSegBytes * kDoorSeg + kSegFlags), kSegInUse);
    const std::vector<ft::Song> all = songs();
    EXPECT_NE(std::find(all.begin(), all.end(), ft::play(188)), all.end());
    for (const auto& [depth, stops] : std::vector<std::pair<int32_t, bool>>{{32000, false}, {32001, true}}) {
        set32(d + kObjStateRoutine, UmbrasiDoor_StateDrop_addr);
        zn::and16(d + kObjKind, static_cast<uint16_t>(~kDoorStill));
        set32(d + kObjY, static_cast<uint32_t>((kRestY << 8) + depth));
        UmbrasiDoor_StateDrop(d);
        EXPECT_EQ(state(d), stops ? UmbrasiDoor_StateClosed_addr : UmbrasiDoor_StateDrop_addr) << depth;
        EXPECT_EQ((u16(d + kObjKind) & kDoorStill) != 0, stops) << depth;
    }
    // Moving, the boxes and the segment span home x - 5 ... + 37 from the
    // rest height to the bottom.
    UmbrasiDoor_Draw(d);
    const uint8_t* seg = g_Segs + kSegBytes * kDoorSeg;
    const int16_t bottom = static_cast<int16_t>(kRestY + 125);
    for (uint32_t box : {kObjBoxA, kObjBoxB})
        EXPECT_EQ((std::array<int32_t, 4>{s16(d + box + kBoxTop), s16(d + box + kBoxLeft), s16(d + box + kBoxBottom),
                                          s16(d + box + kBoxRight)}),
                  (std::array<int32_t, 4>{kRestY, kHomeX - 5, bottom, kHomeX + 37}));
    EXPECT_EQ((std::array<int32_t, 4>{s16(seg + kSegX1), s16(seg + kSegY1), s16(seg + kSegX2), s16(seg + kSegY2)}),
              (std::array<int32_t, 4>{kHomeX - 5, kRestY, kHomeX + 37, bottom}));
    UmbrasiDoor_StateClosed(d);
    EXPECT_EQ(u8(d + kDoorFollow), 0u);
    EXPECT_EQ(delay(d), 255);
}

// 3 points leave 1 and the damaged look; 1 more breaks it: 4 points back,
// look 3, hurt timer 200, the break state.  The fragments fly away from
// the hitter's side within the ranges of the random start.
TEST_F(UmbrasiDoor, BreaksOnTheFourthPointIntoFragmentsAwayFromTheHit) {
    for (const bool from_right : {false, true}) {
        uint8_t* d = door();
        at(d, kHomeX, kRestY + 126);
        set16(d + kObjStateDelay, 255);
        player(1, from_right ? kHomeX + 40 : kHomeX - 40, kFloorY);
        UmbrasiDoor_Hurt(d, g_Player1, 0, 3, 0, 0);
        EXPECT_EQ(s16(d + kObjHealth), 1);
        EXPECT_EQ(u8(d + kDoorLook), kLookDamaged);
        EXPECT_EQ(u16(d + kObjHitCooldown), 20u);
        EXPECT_EQ(delay(d), 0);
        EXPECT_EQ(s16(d + kDoorFragX), kHomeX + 16);
        EXPECT_EQ(s16(d + kDoorFragY), (kRestY + 126 + kRestY) >> 1);
        UmbrasiDoor_Hurt(d, g_Player1, 0, 1, 0, 0);
        EXPECT_EQ(s16(d + kObjHealth), 4);
        EXPECT_EQ(u8(d + kDoorLook), kLookBroken);
        EXPECT_EQ(u16(d + kObjHitCooldown), 200u);
        EXPECT_EQ(state(d), UmbrasiDoor_StateBreak_addr);
        zn::store_addr32(d + kObjBodyNode, Coll_HitListAdd(d, g_HitListEnemyBody));
        UmbrasiDoor_StateBreak(d);
        EXPECT_EQ(state(d), UmbrasiDoor_StateBroken_addr);
        EXPECT_EQ(u32(d + kObjBodyNode), 0u);
        EXPECT_TRUE(u8(g_Segs + kSegBytes * kDoorSeg + kSegFlags) & kSegExcluded);
        for (int n = 0; n < 16; ++n) {
            const uint8_t* f = frag(d, n);
            const int32_t sx = from_right ? -s16(f + kFragSpeedX) : s16(f + kFragSpeedX);
            EXPECT_GE(sx, 126) << n;
            EXPECT_LE(sx, 1149) << n;
            EXPECT_GE(s16(f + kFragSpeedY), -1819) << n;
            EXPECT_LE(s16(f + kFragSpeedY), -1563) << n;
            const int32_t ax = from_right ? -s16(f + kFragAccelX) : s16(f + kFragAccelX);
            EXPECT_GE(ax, -12) << n;
            EXPECT_LE(ax, -8) << n;
            EXPECT_GE(s16(f + kFragAccelY), 62) << n;
            EXPECT_LE(s16(f + kFragAccelY), 78) << n;
        }
        UmbrasiDoor_StateBroken(d);
        EXPECT_EQ(state(d), UmbrasiDoor_StateRearm_addr);
        EXPECT_EQ(delay(d), 90);
    }
}

// The re-arm waits while a player in play climbs anywhere or stands within
// 20 px in x and 1 px in y of the door, checking every 10 frames;
// out-of-play players never hold it; players 3 and 4 count up to
// opt_players.
TEST_F(UmbrasiDoor, RearmsWhenNoPlayerStandsInItsSpot) {
    struct Case {
        const char* name;
        int players;
        int n;            // the player placed, the others far away
        int32_t dx, dy;   // from the door, in 1/256 px
        uint16_t state;
        bool held;
        bool climbing = false;
    };
    const Case cases[] = {
        {"climbing far away", 2, 2, 0x100000, 0, kStateInPlay, true, true},
        {"climbing out of play", 2, 2, 0x100000, 0, kStateOutOfPlay, false, true},
        {"in the spot", 2, 1, 0, 0, kStateInPlay, true},
        {"19.99 px", 2, 2, 0x13FF, 0xFF, kStateInPlay, true},
        {"20 px", 2, 1, 0x1400, 0, kStateInPlay, false},
        {"1 px below", 2, 1, 0, 0x100, kStateInPlay, false},
        {"out of play", 2, 1, 0, 0, kStateOutOfPlay, false},
        {"player 3", 4, 3, 0, 0, kStateInPlay, true},
        {"player 4 beyond opt_players", 3, 4, 0, 0, kStateInPlay, false},
    };
    for (const Case& c : cases) {
        opt_players = c.players;
        uint8_t* d = door();
        at(d, kHomeX, kRestY + 126);
        for (int n = 1; n <= 4; ++n) player(n, 3000, kFloorY);
        uint8_t* p = player(c.n, 0, 0, 100, c.state);
        set32(p + kObjX, u32(d + kObjX) + static_cast<uint32_t>(c.dx));
        set32(p + kObjY, u32(d + kObjY) + static_cast<uint32_t>(c.dy));
        if (c.climbing) {
            set32(p + kObjClass, kRomBrunokClass);  // a climber, on a wall
            set16(p + kClimberWord, 1);
        }
        set16(d + kObjHealth, 1);
        set16(d + kObjHitCooldown, 200);
        set32(d + kObjStateRoutine, UmbrasiDoor_StateRearm_addr);
        UmbrasiDoor_StateRearm(d);
        EXPECT_EQ(state(d), c.held ? UmbrasiDoor_StateRearm_addr : UmbrasiDoor_StateReset_addr) << c.name;
        EXPECT_EQ(delay(d), c.held ? 10 : 0) << c.name;
        EXPECT_EQ(s16(d + kObjHealth), c.held ? 1 : 4) << c.name;
        EXPECT_EQ(u16(d + kObjHitCooldown), c.held ? 200u : 0u) << c.name;
        EXPECT_EQ(u16(et::kSelector), 0u) << c.name;
    }
}

// Event 3: 1 when box A misses the segment, else 2 with bytes +3 and +5 at
// +2 on the right half and -2 on the left; other events 0.
TEST_F(UmbrasiDoor, SegmentHookPushesAwayFromTheMiddle) {
    uint8_t* seg = g_Segs + kSegBytes * kDoorSeg;
    set16(seg + kSegX1, 95), set16(seg + kSegY1, 50), set16(seg + kSegX2, 137), set16(seg + kSegY2, 175);
    struct Case {
        uint16_t event;
        int16_t x, left, right;
        uint16_t answer;
        int8_t push;
    };
    const Case cases[] = {
        {3, 116, 108, 124, 2, 2}, {3, 115, 107, 123, 2, -2}, {3, 150, 138, 160, 1, 0},
        {3, 80, 70, 94, 1, 0},    {3, 90, 80, 95, 2, -2},    {0, 116, 108, 124, 0, 0}, {4, 116, 108, 124, 0, 0},
    };
    for (const Case& c : cases) {
        uint8_t* p = player(1, c.x, 100);
        set16(p + kObjBoxA + kBoxLeft, c.left), set16(p + kObjBoxA + kBoxRight, c.right);
        set16(p + kObjBoxA + kBoxTop, 70), set16(p + kObjBoxA + kBoxBottom, 100);
        std::array<uint8_t, 8> reply{};
        reply.fill(0x55);
        EXPECT_EQ(UmbrasiDoor_SegHook(c.event, seg, p, reply.data()), c.answer) << c.x << " " << c.event;
        if (c.answer == 2) {
            EXPECT_EQ(static_cast<int8_t>(reply[3]), c.push) << c.x;
            EXPECT_EQ(static_cast<int8_t>(reply[5]), c.push) << c.x;
            EXPECT_EQ(reply[4], 0u);
            EXPECT_EQ(reply[6], 0u);
        } else {
            EXPECT_EQ(reply[3], 0x55u);
        }
    }
}

// The pieces by look and drop: nothing hidden, the shutter's 32 x 32
// blocks, a 32 x 16 for a remainder of 16 or more, and the top; the
// damaged tiles; only the fragments when broken.
TEST_F(UmbrasiDoor, DrawsItsShutterByLookAndDrop) {
    uint8_t* d = door();
    const uint16_t t = u16(d + kDoorTile);
    struct Case {
        uint8_t look;
        int32_t drop;
        std::vector<std::pair<int32_t, uint16_t>> pieces;  // size byte, tile
    };
    const Case cases[] = {
        {kLookHidden, 125, {}},
        {kLookWhole, 0, {{13, t}}},
        {kLookWhole, 15, {{13, t}}},
        {kLookWhole, 16, {{13, t}, {13, t}}},
        {kLookWhole, 48, {{15, t + 8}, {13, t}, {13, t}}},
        {kLookDamaged, 125, {{15, t + 32}, {15, t + 32}, {15, t + 32}, {13, t + 24}, {13, t + 24}}},
    };
    for (const Case& c : cases) {
        open_frame();
        at(d, kHomeX, kRestY + c.drop);
        set8(d + kDoorLook, c.look);
        UmbrasiDoor_Draw(d);
        const std::vector<Entry> got = written();
        ASSERT_EQ(got.size(), c.pieces.size()) << int{c.look} << " " << c.drop;
        int32_t y = kRestY + c.drop;
        for (size_t i = 0; i < got.size(); ++i) {
            y -= c.pieces[i].first == 15 ? 32 : 16;
            EXPECT_EQ(got[i].size, c.pieces[i].first) << i;
            EXPECT_EQ(got[i].attr, c.pieces[i].second) << i;
            EXPECT_EQ(got[i].x, kHomeX + 128) << i;
            EXPECT_EQ(got[i].y, y + 128) << i;
        }
    }
    // Broken: the 16 fragments, 16 x 16 each, and they move.
    UmbrasiDoor_InitFragments(zn::load_ptr(d + kDoorBuf), 16, kHomeX << 8, 120 << 8, 0);
    const uint32_t x0 = u32(frag(d, 0) + kFragX);
    open_frame();
    set8(d + kDoorLook, kLookBroken);
    UmbrasiDoor_Draw(d);
    const std::vector<Entry> got = written();
    EXPECT_EQ(got.size(), 16u);
    for (const Entry& e : got) EXPECT_EQ(e.size, 5);
    EXPECT_NE(u32(frag(d, 0) + kFragX), x0);
}

// A piece is drawn while -32 - left extent < sx < 320 + right extent and
// -31 <= sy <= 223, with the real 16:9 view.
TEST_F(UmbrasiDoor, PiecesAreCulledAgainstTheWideView) {
    struct Case {
        int32_t sx, sy;
        bool narrow, wide;
    };
    const Case cases[] = {{-31, 0, true, true},    {-32, 0, false, true}, {-95, 0, false, true}, {-96, 0, false, false},
                          {319, 0, true, true},    {320, 0, false, true}, {383, 0, false, true}, {384, 0, false, false},
                          {0, -31, true, true},    {0, -32, false, false}, {0, 223, true, true}, {0, 224, false, false}};
    uint8_t* d = door();
    at(d, kHomeX, kRestY);  // no drop: the top piece alone, 16 px above
    set8(d + kDoorLook, kLookWhole);
    for (const bool widescreen : {false, true}) {
        std::unique_ptr<ek::WideView> view;
        if (widescreen) view = std::make_unique<ek::WideView>("64");
        ASSERT_EQ(ws_left_extent() > 0, widescreen);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy << (widescreen ? " wide" : ""));
            set16(g_CameraX, static_cast<uint16_t>(kHomeX - c.sx));
            set16(g_CameraY, static_cast<uint16_t>(kRestY - 16 - c.sy));
            open_frame();
            UmbrasiDoor_Draw(d);
            EXPECT_EQ(written().size(), (widescreen ? c.wide : c.narrow) ? 1u : 0u);
        }
    }
}

}  // namespace umbrasi_door_test
}  // namespace
