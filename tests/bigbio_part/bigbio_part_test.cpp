// The BigBio part: creation from its placement, leaving play, hits and the
// flinch, the crawler's drop, turn and landing, the walker's thinking,
// walking, pauses and volleys of BioShot.
#include "tests/bigbio_part/bigbio_part_fixture.h"

namespace {

using namespace bpt;
using ft::play;
using ft::stop;

constexpr uint16_t kCeilingType = 34;

class Part : public PartTest {
protected:
    // The crawler's level: a ceiling at y 100 from x 100 to 300 and, unless
    // left out, a floor below it from (100, 300) up to (300, 280).
    static void crawler_level(bool floor = true) {
        zt::SegmentList list;
        list.segment(kCeilingType, 100, 100, 300, 100);
        if (floor) list.floor(100, 300, 300, 280);
        segments(list);
    }
    // The walker's level: a floor at y 300 from x 100 to 300.
    static void walker_level() { segments(zt::SegmentList().floor(100, 300, 300, 300)); }

    // A part placed at (x, y) that has run its first state, its boxes as its
    // frame gives them.
    uint8_t* started(int16_t x, int16_t y, uint16_t kind, uint16_t pause = 0, uint16_t volley = 0) {
        uint8_t* obj = part(x, y, kind, pause, volley);
        BigBioPart_StateStart(obj);
        Obj_UpdateBoxes(obj);
        return obj;
    }
    static void free_object(uint8_t* obj) { set16(obj + kObjStateWord, 0); }
    static bool facing_left(const uint8_t* obj) { return u8(obj + kObjSpriteFlags) & kBioFacingLeft; }
    static void face(uint8_t* obj, bool left) {
        set8(obj + kObjSpriteFlags, (u8(obj + kObjSpriteFlags) & ~kBioFacingLeft) | (left ? kBioFacingLeft : 0));
    }
    // Player 1 at dx, dy from the object's point (box A standing on it).
    uint8_t* player_at(const uint8_t* obj, int32_t dx, int32_t dy) { return player(1, px(obj) + dx, py(obj) + dy); }
};

// The placement's words choose the kind, the pause, the volley and the
// walking speed (0 takes the defaults; a speed choice of 3 leaves the word).
TEST_F(Part, CreatedFromItsPlacement) {
    struct Case {
        uint16_t kind, pause, volley, speed;
        uint8_t crawler;
        uint16_t want_pause, want_volley, want_speed;
    };
    const Case cases[] = {
        {0x0001, 0, 0, 0, 1, 90, 2, 288},
        {0x0100, 30, 5, 1, 0, 30, 5, 128},
        {0x0002, 0xFFFF, 1, 2, 2, 0xFFFF, 1, 512},
        {0x0000, 7, 3, 3, 0, 7, 3, 0x1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        set16(zt::object_slot(2) + kPartWalkSpeed, 0x1234);
        uint8_t* obj = part(300, 200, c.kind, c.pause, c.volley, c.speed);
        ASSERT_EQ(obj, zt::object_slot(2));
        EXPECT_EQ(u8(obj + kPartCrawler), c.crawler);
        EXPECT_EQ(u16(obj + kPartPause), c.want_pause);
        EXPECT_EQ(u16(obj + kPartVolley), c.want_volley);
        EXPECT_EQ(u16(obj + kPartWalkSpeed), c.want_speed);
        EXPECT_EQ(u32(obj + kObjX), 300u * 256);
        EXPECT_EQ(u32(obj + kObjY), 200u * 256);
        EXPECT_EQ(u16(obj + kObjStartX), 300);
        EXPECT_EQ(u16(obj + kObjStartY), 200);
        EXPECT_EQ(s16(obj + kObjHealth), 4);
        EXPECT_EQ(u32(obj + kPartHitRecord), kRomPartHitRecord);
        EXPECT_EQ(state(obj), BigBioPart_StateStart_addr);
        EXPECT_EQ(u32(obj + kObjNormalRoutine), BigBioPart_StateStart_addr);
        EXPECT_EQ(u32(obj + kObjHealthRoutine), BigBioPart_StateDamaged_addr);
        EXPECT_EQ(u16(obj + kObjKind) & 0x80, 0x80);
        EXPECT_EQ(u32(obj + kObjFrameTable), kRomBioFrames0);
        EXPECT_EQ(u8(obj + kObjSpriteFlags) & 3, 1);
        EXPECT_EQ(u8(obj + kPartHurtable), 0);
        free_object(obj);
    }
    EXPECT_EQ(BigBioPart_Size(), 168u);
}

// The priority bit comes from player 1 in play, else player 2 in play,
// else (no extra player in play) player 1 all the same.
TEST_F(Part, PriorityFromTheFirstPlayerInPlay) {
    struct Case {
        const char* what;
        bool p1_in, p2_in;
        uint8_t p1_flags, p2_flags;
        bool front;
    };
    const Case cases[] = {
        {"player 1 in front", true, true, kBioFront, 0, true},
        {"player 1 behind, player 2 in front", true, true, 0, kBioFront, false},
        {"player 1 out, player 2 behind", false, true, kBioFront, 0, false},
        {"player 1 out, player 2 in front", false, true, 0, kBioFront, true},
        {"both out: player 1's", false, false, kBioFront, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set16(p1 + kObjStateWord, c.p1_in ? 0x9000 : 0xD000);
        set16(p2 + kObjStateWord, c.p2_in ? 0x9000 : 0xD000);
        set8(p1 + kObjSpriteFlags, c.p1_flags);
        set8(p2 + kObjSpriteFlags, c.p2_flags);
        uint8_t* obj = part(300, 200, 0);
        EXPECT_EQ((u8(obj + kObjSpriteFlags) & kBioFront) != 0, c.front);
        free_object(obj);
    }
}

// Leaving play: the parent's routine, and for a crawler (even landed) its
// slot and timer freed and its spawn record re-armed.
TEST_F(Part, ACrawlerTakenOutOfPlayIsFreedAndItsRecordReArmed) {
    constexpr uint32_t kRecords = 0xFF8900;
    set32(g_SpawnRecs, kRecords);
    for (uint8_t crawler : {1, 0}) {
        SCOPED_TRACE(crawler);
        fx.clear();
        uint8_t* obj = part(300, 200, crawler);
        uint8_t* record = zn::host(kRecords + kSpawnRecordBytes * 3);
        set8(record + kSpawnFlags, 0x03);
        set8(record + kSpawnObject, u8(obj + kObjIndex));
        set8(obj + kObjSpawnRecord, 3);
        const uint32_t timer = u32(obj + kObjTimer);
        ASSERT_NE(timer, 0u);
        const uint16_t state_word = u16(obj + kObjStateWord);
        BigBioPart_OnDeactivate(obj);
        EXPECT_EQ(called(kLeave), std::vector<uint8_t*>{obj});
        if (crawler) {
            EXPECT_EQ(u16(obj + kObjStateWord), 0);
            EXPECT_EQ(u32(obj + kObjTimer), 0u);
            EXPECT_EQ(s16(zn::host(timer) + kTimerState), -1);
            EXPECT_EQ(u8(record + kSpawnFlags), 0x01);
            EXPECT_EQ(u8(record + kSpawnObject), 255);
        } else {
            EXPECT_EQ(u16(obj + kObjStateWord), state_word);
            EXPECT_EQ(u32(obj + kObjTimer), timer);
            EXPECT_EQ(u8(record + kSpawnFlags), 0x03);
            free_object(obj);
        }
    }
}

// Hits: none while it hangs; the grip's kinds go to the parent alone; any
// other costs health, turns it for kinds 9 and 10 and flinches it.
TEST_F(Part, Hits) {
    struct Case {
        const char* what;
        uint8_t hurtable;
        int8_t kind, damage;
        bool to_parent, counted;
        int16_t health;
        bool left;  // facing after the hit (it faced left before)
    };
    const Case cases[] = {
        {"hanging", 0, 4, 1, false, false, 4, true},
        {"grip 13", 1, 13, 2, true, false, 4, true},
        {"grip 15", 1, 15, 2, true, false, 4, true},
        {"kind 4", 1, 4, 3, false, true, 1, true},
        {"kind 9 turns it right", 1, 9, 1, false, true, 3, false},
        {"kind 10 turns it left", 1, 10, -2, false, true, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.clear();
        const std::vector<ft::Song> songs_before = songs();
        uint8_t* obj = part(300, 200, 0);
        set8(obj + kPartHurtable, c.hurtable);
        face(obj, true);
        set32(obj + kObjStateRoutine, BigBioPart_StateThink_addr);
        set16(obj + kObjStateDelay, 17);
        BigBioPart_Hurt(obj, p1, c.kind, c.damage, 11, 22);
        const auto parent = fx.calls_to(kHurt);
        if (c.to_parent) {
            ASSERT_EQ(parent.size(), 1u);
            EXPECT_EQ(parent[0].args, (std::vector<uint32_t>{zn::addr(obj), zn::addr(p1), static_cast<uint32_t>(c.kind),
                                                             2, 11, 22}));
        } else {
            EXPECT_TRUE(parent.empty());
        }
        EXPECT_EQ(s16(obj + kObjHealth), c.health);
        EXPECT_EQ(facing_left(obj), c.left);
        EXPECT_EQ(state(obj), c.counted ? BigBioPart_StateDamaged_addr : BigBioPart_StateThink_addr);
        EXPECT_EQ(u16(obj + kObjStateDelay), c.counted ? 0 : 17);
        EXPECT_EQ(u16(obj + kObjHitCooldown), c.counted ? 40 : 0);
        const std::vector<ft::Song> all = songs();
        const auto heard = std::vector<ft::Song>(all.begin() + static_cast<long>(songs_before.size()), all.end());
        const std::vector<ft::Song> want = c.counted ? std::vector<ft::Song>{stop(99), play(99)} : std::vector<ft::Song>{};
        EXPECT_EQ(heard, want);
        free_object(obj);
    }
}

// The flinch by the health left, or the class's destruction.
TEST_F(Part, TheFlinchOrTheEnd) {
    struct Case {
        int16_t health;
        uint32_t script;
        bool destroyed;
    };
    const Case cases[] = {{3, kRomPartFlinchScript, false},
                          {2, kRomPartHeavyFlinchScript, false},
                          {1, kRomPartHeavyFlinchScript, false},
                          {0, 0, true},
                          {-5, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        fx.clear();
        uint8_t* obj = part(300, 200, 0);
        set16(obj + kObjHealth, c.health);
        set16(obj + kObjSpeedX, 100);
        set16(obj + kObjAccelY, 40);
        BigBioPart_StateDamaged(obj);
        EXPECT_EQ(u16(obj + kObjSpeedX), 0);
        EXPECT_EQ(u16(obj + kObjAccelY), 0);
        EXPECT_EQ(called(kDestroy), c.destroyed ? std::vector<uint8_t*>{obj} : std::vector<uint8_t*>{});
        if (c.destroyed) {
            EXPECT_EQ(u16(obj + kObjHitCooldown), 10000);
            EXPECT_EQ(u16(obj + kObjStateDelay), 255);
            EXPECT_EQ(state(obj), BigBioPart_StateDamaged_addr);
        } else {
            EXPECT_EQ(u32(obj + kObjScript), c.script);
            EXPECT_EQ(u16(obj + kObjHitCooldown), 40);
            EXPECT_EQ(u16(obj + kObjStateDelay), 40);
            EXPECT_EQ(state(obj), BigBioPart_StateThink_addr);
        }
        free_object(obj);
    }
}

// The first state: a crawler hangs from the nearest ceiling upside down and
// cannot be hurt; a walker takes the nearest segment of any type.  With no
// segment found neither is attached: it stays where it stands.
TEST_F(Part, FirstStateAttachesOnlyToASegmentFound) {
    struct Case {
        const char* what;
        uint16_t kind;
        bool level;
        uint32_t next;
    };
    const Case cases[] = {
        {"crawler", 1, true, BigBioPart_StateCrawl_addr},
        {"crawler, no ceiling", 1, false, BigBioPart_StateCrawl_addr},
        {"walker", 0, true, BigBioPart_StateAimLevel_addr},
        {"walker, no segment", 0, false, BigBioPart_StateAimLevel_addr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.level)
            crawler_level();
        else
            segments(zt::SegmentList());
        player(1, 5000, 104);  // far, level with it
        uint8_t* obj = part(200, 104, c.kind);
        BigBioPart_StateStart(obj);
        if (c.level) {
            EXPECT_EQ(u32(obj + kObjSegment), zn::addr(seg(0)));
        } else {
            EXPECT_EQ(u32(obj + kObjSegment), 0u);
            EXPECT_EQ(u32(obj + kObjX), 200u * 256);
            EXPECT_EQ(u32(obj + kObjY), 104u * 256);
        }
        if (c.kind == 1) {
            EXPECT_EQ(state(obj), BigBioPart_StateCrawl_addr);
            EXPECT_EQ(u8(obj + kObjSpriteFlags) & (kBioUpsideDown | kBioFacingLeft), kBioUpsideDown);
            EXPECT_EQ(s16(obj + kObjAccelX), 5);
            EXPECT_EQ(u16(obj + kObjMaxSpeedX), 80);
            EXPECT_EQ(u32(obj + kObjScript), kRomPartCrawlScript);
            EXPECT_EQ(u8(obj + kPartHurtable), 0);
        } else {
            // Thought at once: far, loaded, level: aims.
            EXPECT_EQ(state(obj), BigBioPart_StateFireLevel_addr);
            EXPECT_EQ(u8(obj + kPartHurtable), 1);
        }
        free_object(obj);
    }
}

// A crawler drops when the nearest player is 1 to 209 px below it and
// within 39 px across, onto the floor's higher end; with no floor below
// it crawls on.
TEST_F(Part, TheCrawlerDropsOnAPlayerPassingBelow) {
    struct Case {
        int32_t dx, dy;
        bool floor, drops;
    };
    const Case cases[] = {
        {0, 0, true, false},   {0, 1, true, true},     {0, 209, true, true},  {0, 210, true, false},
        {39, 100, true, true}, {-39, 100, true, true}, {40, 100, true, false}, {-40, 100, true, false},
        {0, -5, true, false},  {0, 100, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << (c.floor ? "" : " no floor"));
        crawler_level(c.floor);
        player(1, 5000, 0);
        uint8_t* obj = started(200, 104, 1);
        const int32_t y = py(obj);
        player_at(obj, c.dx, c.dy);
        BigBioPart_StateCrawl(obj);
        if (c.drops) {
            EXPECT_EQ(state(obj), BigBioPart_StateTurnUpright_addr);
            EXPECT_EQ(u16(obj + kObjStateDelay), 255);
            EXPECT_EQ(s16(obj + kPartFloorY), 280);
            EXPECT_EQ(u32(obj + kPartFloor), zn::addr(seg(1)));
            EXPECT_EQ(u32(obj + kObjSegment), 0u);
            EXPECT_EQ(s16(obj + kObjAccelY), 40);
            EXPECT_EQ(u16(obj + kObjAccelX), 0);
            EXPECT_EQ(u16(obj + kObjKind) & kKindFalling, kKindFalling);
            EXPECT_EQ(u32(obj + kObjScript), kRomPartDropScript);
        } else {
            EXPECT_EQ(state(obj), BigBioPart_StateCrawl_addr);
            EXPECT_EQ(u16(obj + kObjStateDelay), 0);
            EXPECT_EQ(u32(obj + kObjSegment), zn::addr(seg(0)));
            EXPECT_EQ(u16(obj + kObjAccelY), 0);
            EXPECT_EQ(u16(obj + kObjKind) & kKindFalling, 0);
        }
        EXPECT_EQ(py(obj), y);
        free_object(obj);
    }
}

// At the ceiling's end ahead it turns: speed 0, the acceleration the new
// way (the first state crawls at once, so a crawler placed there turns in
// it); with ceiling ahead it crawls on.
TEST_F(Part, TheCrawlerTurnsAtTheCeilingsEnd) {
    crawler_level();
    uint8_t* obj = part(105, 104, 1);
    set16(obj + kObjSpeedX, 77);
    BigBioPart_StateStart(obj);
    EXPECT_TRUE(facing_left(obj));
    EXPECT_EQ(u16(obj + kObjSpeedX), 0);
    EXPECT_EQ(s16(obj + kObjAccelX), -5);
    EXPECT_EQ(state(obj), BigBioPart_StateCrawl_addr);
    set16(obj + kObjSpeedX, 77);
    BigBioPart_StateCrawl(obj);
    EXPECT_TRUE(facing_left(obj));
    EXPECT_EQ(u16(obj + kObjSpeedX), 77);
    EXPECT_EQ(s16(obj + kObjAccelX), -5);

    uint8_t* other = part(200, 104, 1);
    BigBioPart_StateStart(other);
    EXPECT_FALSE(facing_left(other));
    EXPECT_EQ(s16(other + kObjAccelX), 5);
}

// Turning upright keeps box A's centre; the fall then lands on the floor's
// height as a walker that can be hurt.
TEST_F(Part, TurnUprightThenFallAndLand) {
    crawler_level();
    player(1, 5000, 0);
    uint8_t* obj = started(200, 104, 1);
    player_at(obj, 0, 100);
    BigBioPart_StateCrawl(obj);
    set16(obj + kPartWalkSpeed, 288);
    const int32_t y = py(obj);
    Obj_UpdateBoxA(obj);
    const int32_t centre = s16(obj + kObjBoxA + kBoxTop) + s16(obj + kObjBoxA + kBoxBottom);
    BigBioPart_StateTurnUpright(obj);
    EXPECT_EQ(u8(obj + kObjSpriteFlags) & kBioUpsideDown, 0);
    EXPECT_EQ(u32(obj + kObjScript), kRomPartUprightScript);
    EXPECT_EQ(py(obj), y + 40);
    Obj_UpdateBoxA(obj);
    EXPECT_EQ(s16(obj + kObjBoxA + kBoxTop) + s16(obj + kObjBoxA + kBoxBottom), centre);
    EXPECT_EQ(state(obj), BigBioPart_StateFall_addr);
    EXPECT_EQ(u16(obj + kObjStateDelay), 0);

    set32(obj + kObjY, 279 * 256 + 255);
    BigBioPart_StateFall(obj);
    EXPECT_EQ(state(obj), BigBioPart_StateFall_addr);
    EXPECT_EQ(u8(obj + kPartHurtable), 0);

    set32(obj + kObjY, 280 * 256);
    set8(obj + kObjFrame, 3);
    BigBioPart_StateFall(obj);
    EXPECT_EQ(state(obj), BigBioPart_StateThink_addr);
    EXPECT_EQ(u16(obj + kObjStateDelay), 9);
    EXPECT_EQ(u32(obj + kObjSegment), zn::addr(seg(1)));
    EXPECT_EQ(u8(obj + kObjFrame), 6);
    EXPECT_EQ(u32(obj + kObjScript), 0u);
    EXPECT_EQ(u16(obj + kObjAccelY), 0);
    EXPECT_EQ(u16(obj + kObjSpeedY), 0);
    EXPECT_EQ(u16(obj + kObjKind) & kKindFalling, 0);
    EXPECT_EQ(u8(obj + kPartHurtable), 1);
    EXPECT_EQ(u16(obj + kObjMaxSpeedX), 288);
}

// Thinking: a close player (under 70 px across and 40 px between the
// centres) stops it for the close-range pause; a far one is aimed at by
// the height of its centre once the reload is over; while reloading it
// walks, or stands at its platform's end.
TEST_F(Part, Thinking) {
    struct Case {
        const char* what;
        int32_t dx, dc;
        uint16_t reload;
        int16_t x;  // the part's
        uint32_t next;
        uint16_t delay;
    };
    const Case cases[] = {
        {"close", 69, 0, 0, 200, BigBioPart_StatePause_addr, 255},
        {"close, left", -69, 39, 5, 200, BigBioPart_StatePause_addr, 255},
        {"far across", 70, 0, 0, 200, BigBioPart_StateFireLevel_addr, 255},
        {"far below", 0, 40, 0, 200, BigBioPart_StateFireDown_addr, 255},
        {"over 30 px higher", 100, -31, 0, 200, BigBioPart_StateFireUp_addr, 255},
        {"30 px higher", 100, -30, 0, 200, BigBioPart_StateFireLevel_addr, 255},
        {"5 px lower", -100, 5, 0, 200, BigBioPart_StateFireLevel_addr, 255},
        {"over 5 px lower", -100, 6, 0, 200, BigBioPart_StateFireDown_addr, 255},
        {"reloading", 100, 0, 5, 200, BigBioPart_StateWalk_addr, 0},
        {"reloading at the end", -100, 0, 5, 295, BigBioPart_StateThink_addr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        walker_level();
        player(1, 5000, 0);
        uint8_t* obj = started(c.x, 300, 0, 0, 3);
        set16(obj + kObjCountdown, c.reload);
        set16(obj + kObjSpeedX, 55);
        set16(obj + kObjAccelX, 5);
        set32(obj + kObjScript, 0);
        face(obj, c.dx >= 0);  // away from the player
        player_at(obj, c.dx, c.dc);
        BigBioPart_StateThink(obj);
        EXPECT_EQ(state(obj), c.next);
        EXPECT_EQ(u16(obj + kObjStateDelay), c.delay);
        if (c.next == BigBioPart_StatePause_addr || c.reload == 0) {
            EXPECT_EQ(facing_left(obj), c.dx < 0);
            EXPECT_EQ(u16(obj + kObjSpeedX), 0);
            EXPECT_EQ(u16(obj + kObjAccelX), 0);
        }
        if (c.next == BigBioPart_StatePause_addr) {
            EXPECT_EQ(u32(obj + kObjScript), kRomPartCloseScript);
        }
        if (c.reload == 0 && c.next != BigBioPart_StatePause_addr) {
            EXPECT_EQ(s16(obj + kPartShotsLeft), 3);
        }
        if (c.next == BigBioPart_StateWalk_addr) {
            EXPECT_EQ(u32(obj + kObjScript), kRomPartWalkScript);
            EXPECT_EQ(s16(obj + kObjSpeedX), facing_left(obj) ? -288 : 288);
        }
        if (c.x == 295) {
            EXPECT_EQ(u16(obj + kObjSpeedX), 55);
        }
        free_object(obj);
    }
}

// Walking: the platform's end cuts the reload short; a close player stops
// it; otherwise it walks while its animation runs.
TEST_F(Part, Walking) {
    struct Case {
        const char* what;
        int16_t x;
        int32_t dx;
        bool script;
        uint32_t next;
        uint16_t reload;
    };
    const Case cases[] = {
        {"at the end", 295, 100, true, BigBioPart_StateThink_addr, 0},
        {"close", 200, 50, true, BigBioPart_StatePause_addr, 40},
        {"animation running", 200, 100, true, BigBioPart_StateWalk_addr, 40},
        {"animation over", 200, 100, false, BigBioPart_StateThink_addr, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        walker_level();
        player(1, 5000, 0);
        uint8_t* obj = started(c.x, 300, 0);
        face(obj, false);
        set16(obj + kObjCountdown, 40);
        set16(obj + kObjSpeedX, 288);
        set32(obj + kObjScript, c.script ? kRomPartWalkScript : 0);
        player_at(obj, c.dx, 0);
        BigBioPart_StateWalk(obj);
        EXPECT_EQ(state(obj), c.next);
        EXPECT_EQ(u16(obj + kObjCountdown), c.reload);
        if (c.x == 295) {
            EXPECT_EQ(u32(obj + kObjScript), 0u);
            EXPECT_EQ(u16(obj + kObjSpeedX), 0);
        }
        free_object(obj);
    }
}

// The pause waits its frames; -1 thinks again at once.
TEST_F(Part, ThePause) {
    walker_level();
    uint8_t* obj = started(200, 300, 0, 50);
    player_at(obj, 100, 0);
    BigBioPart_StatePause(obj);
    EXPECT_EQ(state(obj), BigBioPart_StateThink_addr);
    EXPECT_EQ(u16(obj + kObjStateDelay), 50);

    set16(obj + kPartPause, 0xFFFF);
    BigBioPart_StatePause(obj);
    EXPECT_EQ(state(obj), BigBioPart_StateFireLevel_addr);  // thought and aimed
}

// The shots by kind and facing: from the mouth, at their speeds, in front
// when the part is; each counted against the volley.
TEST_F(Part, FiringShots) {
    struct Case {
        uint8_t kind;
        bool left;
        int32_t x, y, vx, vy;
    };
    const Case cases[] = {
        {255, false, 252, 222, 600, -180}, {255, true, 148, 222, -600, -180}, {0, false, 258, 249, 960, 0},
        {0, true, 142, 249, -960, 0},      {1, false, 248, 257, 600, 180},    {1, true, 152, 257, -600, 180},
        {7, false, 248, 257, 600, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.kind} << (c.left ? " left" : " right"));
        uint8_t* obj = part(200, 300, 0);
        face(obj, c.left);
        set8(obj + kObjSpriteFlags, u8(obj + kObjSpriteFlags) | (c.left ? kBioFront : 0));
        set16(obj + kPartShotsLeft, 2);
        BigBioPart_FireShot(obj, c.kind);
        const auto fired = shots();
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(px(fired[0]), c.x);
        EXPECT_EQ(py(fired[0]), c.y);
        EXPECT_EQ(s16(fired[0] + kObjSpeedX), c.vx);
        EXPECT_EQ(s16(fired[0] + kObjSpeedY), c.vy);
        EXPECT_EQ((u8(fired[0] + kObjSpriteFlags) & kBioFront) != 0, c.left);
        EXPECT_EQ(s16(obj + kPartShotsLeft), 1);
        free_object(fired[0]);
        free_object(obj);
    }
}

// A shot that finds no free object slot is not counted.
TEST_F(Part, AShotWithoutASlotIsNotCounted) {
    uint8_t* obj = part(200, 300, 0);
    set16(obj + kPartShotsLeft, 2);
    while (Obj_Spawn(0, zn::host(kRoot), 0, 0, 0)) {
    }
    BigBioPart_FireShot(obj, 0);
    EXPECT_EQ(s16(obj + kPartShotsLeft), 2);
}

// Each fire state fires its kind, shows its frame, and either aims again
// after 12 frames or, with no shot left, starts the reload and thinks after
// 25.
TEST_F(Part, TheEndOfAVolley) {
    struct Case {
        uint32_t fire, aim;
        int16_t vy;
        uint8_t frame;
    };
    const Case cases[] = {
        {BigBioPart_StateFireLevel_addr, BigBioPart_StateAimLevel_addr, 0, 7},
        {BigBioPart_StateFireUp_addr, BigBioPart_StateAimUp_addr, -180, 9},
        {BigBioPart_StateFireDown_addr, BigBioPart_StateAimDown_addr, 180, 23},
    };
    for (const Case& c : cases) {
        for (int16_t left : {2, 1}) {
            SCOPED_TRACE(testing::Message() << c.frame << " with " << left << " left");
            uint8_t* obj = part(200, 300, 0, 70);
            set16(obj + kPartShotsLeft, left);
            call_routine(c.fire, obj);
            const auto fired = shots();
            ASSERT_EQ(fired.size(), 1u);
            EXPECT_EQ(s16(fired[0] + kObjSpeedY), c.vy);
            EXPECT_EQ(u8(obj + kObjFrame), c.frame);
            EXPECT_EQ(u32(obj + kObjFrameTable), kRomBioFrames0);
            if (left == 2) {
                EXPECT_EQ(state(obj), c.aim);
                EXPECT_EQ(u16(obj + kObjStateDelay), 12);
                EXPECT_EQ(u16(obj + kObjCountdown), 0);
            } else {
                EXPECT_EQ(state(obj), BigBioPart_StateThink_addr);
                EXPECT_EQ(u16(obj + kObjStateDelay), 25);
                EXPECT_EQ(u16(obj + kObjCountdown), 70);
            }
            free_object(fired[0]);
            free_object(obj);
        }
    }
}

// Through the engine's update: a walker fires its volley of three with
// 12-frame gaps, then reloads.  With a pause of -1 the reload is -1, which
// never counts down: that walker fires its one volley and then only walks
// or stands.
TEST_F(Part, VolleysThroughTheUpdate) {
    for (uint16_t pause : {40, 0xFFFF}) {
        SCOPED_TRACE(pause);
        walker_level();
        player(1, 5000, 0);
        uint8_t* obj = part(200, 300, 0, pause, 3);
        player(1, 600, 300);
        std::vector<int> fired_at;
        for (int f = 0; f < 200; ++f) {
            const size_t before = shots().size();
            Obj_Update(obj);
            if (shots().size() > before) fired_at.push_back(f);
            for (uint8_t* s : shots()) free_object(s);
        }
        ASSERT_GE(fired_at.size(), 3u);
        EXPECT_EQ(fired_at[1] - fired_at[0], fired_at[2] - fired_at[1]);
        if (pause == 40) {
            EXPECT_GT(fired_at.size(), 3u);
        } else {
            EXPECT_EQ(fired_at.size(), 3u);
            EXPECT_EQ(u16(obj + kObjCountdown), 0xFFFF);
        }
        free_object(obj);
    }
}

}  // namespace
