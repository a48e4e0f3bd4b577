// Optrel's beam: the power level, sound and art of a fire, the wall
// measurement that cuts the shape, the two piece lists written into the
// sprite list (mirrored facing left, ended by a full list, followed by a
// blank entry), the enemy test that alternates between the lists, and the
// scene runner's cancel.
#include "game/engine/frame_routines.h"
#include "tests/players/optrel_beam_fixture.h"

namespace obt {
namespace {

class Beam : public BeamTest {
protected:
    // Player 1 firing `shape` (as power level 0 of the level set), facing
    // left or right, at (200, 100) with the camera at (0, 0).
    uint8_t* fire(const BeamShape& s, bool left = false) {
        s.place(shape(4));
        put_beam_set(kRomBeamLevel, shape(4), shape(4), shape(4));
        uint8_t* p = optrel();
        if (left) et::set8(p + kObjSpriteFlags, kSpriteFacingLeft);
        Optrel_FireBeam(p, kRomBeamLevel, 0);
        return p;
    }
    static constexpr uint16_t kAttr = (0x100 + 43) | 0x2000;  // the beam art's tile, palette line 1
    static Entry piece(int32_t x, int32_t y, int32_t size, int32_t attr) { return {y + 128, size, attr, x + 128}; }
    static Entry blank() { return {0xFFFF, 0, 0, 0xFFFF}; }
};

// Power 1 from 1,793 health, one more when charged: strength 1 << power,
// the shape and art frame of that level, sound 162 when charged else 161.
TEST_F(Beam, PowerStrengthAndSound) {
    const struct {
        int16_t health;
        bool charged;
        uint32_t power;
        const char* sound;
    } cases[] = {{1792, false, 0, "stop 161, play 161"},
                 {1793, false, 1, "stop 161, play 161"},
                 {1792, true, 1, "stop 162, play 162"},
                 {2000, true, 2, "stop 162, play 162"}};
    for (const auto& c : cases) {
        uint8_t* p = optrel();
        et::set16(p + kObjHealth, static_cast<uint16_t>(c.health));
        et::set32(p + kPlayerFlags, c.charged ? kPFlagCharged : 0);
        sounds->take();
        Optrel_FireBeam(p, kRomBeamUp, 0);
        SCOPED_TRACE(c.health);
        EXPECT_EQ(sounds->take(), c.sound);
        EXPECT_EQ(u8(p + kObjAttackB), 1u << c.power);
        EXPECT_EQ(u32(p + kBeamShape), shape(c.power));
        EXPECT_EQ(u8(p + kObjAttackA), 20 + c.power);
        EXPECT_EQ(u8(p + kBeamArtFrame), c.power);
        EXPECT_EQ(u8(p + kBeamActive), 1u);
        EXPECT_EQ(s16(p + kPlayerCount168), 14);
        EXPECT_EQ(u16(p + kBeamReachX), 0u);
        EXPECT_EQ(u16(p + kBeamTile), 0x100u + 43);
    }
}

// The art follows the set's own address; a level shape's attack code 9
// becomes 10 facing right; the player's draw key goes into the attribute.
TEST_F(Beam, ArtByBeamSetAndAttributes) {
    const std::pair<uint32_t, uint32_t> art[] = {
        {kRomBeamUp, kRomBeamArtUpright},       {kRomBeamAirUp, kRomBeamArtUpright},
        {kRomBeamAirDown, kRomBeamArtUpright},  {kRomBeamDownB, kRomBeamArtUpright},
        {kRomBeamUpSide, kRomBeamArtDiagonal},  {kRomBeamDown, kRomBeamArtDiagonal},
        {kRomBeamAirUpSide, kRomBeamArtDiagonal}, {kRomBeamAirDownSide, kRomBeamArtDiagonal},
        {kRomBeamLevel, kRomBeamArtLevel},      {kRomBeamCrouch, kRomBeamArtLevel},
        {kRomBeamAirLevel, kRomBeamArtLevel}};
    for (const auto& [set, table] : art) {
        uint8_t* p = optrel();
        Optrel_FireBeam(p, set, 0);
        EXPECT_EQ(u32(p + kBeamArtTable), table) << std::hex << set;
    }
    for (bool left : {false, true}) {
        uint8_t* p = fire({.dx = 10, .dy = -20, .attack = 9, .list1 = {{0, 0, 0, 0, 0}}}, left);
        EXPECT_EQ(u8(p + kObjAttackA), left ? 9u : 10u);
        EXPECT_EQ((u8(p + kBeamFlags) & kBeamFlagLeft) != 0, left);
        EXPECT_EQ(s16(p + kBeamOriginX), left ? 190 : 210);
        EXPECT_EQ(s16(p + kBeamOriginY), 80);
        EXPECT_EQ(u16(p + kBeamAttr), kAttr);
    }
    uint8_t* p = optrel();
    et::set8(p + kObjSpriteFlags, kSpriteDrawKey);
    Optrel_FireBeam(p, kRomBeamDown, 1);
    EXPECT_EQ(u8(p + kBeamFlags) & (kBeamFlagKey | kBeamFlagFlip), kBeamFlagKey | kBeamFlagFlip);
    EXPECT_EQ(u16(p + kBeamAttr), kAttr | 0x8000u);
}

// The level measurement finds the first wall 20 px at a time; groups of
// pieces reaching past it are cut.  Both lists follow one another, then a
// blank entry; the flicker data name where they lie.
TEST_F(Beam, MeasuredReachCutsTheShape) {
    solid(8, 2);  // x 256-287, y 64-95: found at 270, 60 px from the origin
    BeamShape s{.dx = 10, .dy = -20, .direction = 0, .reach = 100};
    s.list1 = {{0, -4, 0, 0x1, 0x00}, {30, -4, 1, 0x1, 0x01}, {60, -4, 2, 0x1, 0x02}, {64, -4, 3, 0x1, 0x03}};
    s.list2 = {{0, -8, 0, 0x5, 0x10}, {60, -8, 2, 0x5, 0x11 | 0x0000}, {62, -8, 2, 0x5, 0x12}};
    uint8_t* p = fire(s);
    open_frame(3);
    Optrel_DrawBeam(p, p + kBeamSprite);
    EXPECT_EQ(u16(p + kBeamReachX), 60u);
    EXPECT_EQ(u16(p + kBeamReachY), 0xFFFFu);
    EXPECT_NE(u32(p + kPlayerFlags) & kPFlagTileHookHit, 0u);
    EXPECT_EQ(u8(p + kBeamCount1), 3u);
    EXPECT_EQ(u8(p + kBeamCount2), 3u);
    const std::vector<Entry> want = {{200, 0, 0, 200},              {201, 0, 0, 201},
                                     {202, 0, 0, 202},              piece(210, 76, 1, kAttr),
                                     piece(240, 76, 1, kAttr + 1),  piece(270, 76, 1, kAttr + 2),
                                     piece(210, 72, 5, kAttr + 0x10), piece(270, 72, 5, kAttr + 0x11),
                                     piece(272, 72, 5, kAttr + 0x12), blank()};
    EXPECT_EQ(written(), want);
    EXPECT_EQ(u8(g_BeamFlickerNew + 0), 2u);
    EXPECT_EQ(u8(g_BeamFlickerNew + 1), 3u);
    EXPECT_EQ(u8(g_BeamFlickerNew + 2), 6u);
    EXPECT_EQ(u8(g_BeamFlickerNew + 3), 255u);
    EXPECT_EQ(u8(g_BeamFlickerSpr + 3), 9u);
    EXPECT_EQ(u8(g_BeamFlickerPending), 255u);
    EXPECT_EQ(u16(kBeamFlickerP34), 0u);

    // Measured once: a wall that goes away is not looked for again.
    block(8, 2, 0);
    open_frame(3);
    Optrel_DrawBeam(p, p + kBeamSprite);
    EXPECT_EQ(u16(p + kBeamReachX), 60u);
}

// An origin inside a wall measures 0: a group whose x offset is not 0
// (either way) is cut, and the measurement is made again the next frame.
// Without a wall within the shape's reach both reaches have no limit.
TEST_F(Beam, OriginInsideAWallAndNoWall) {
    solid(6, 2);  // the origin (210, 80)
    BeamShape s{.dx = 10, .dy = -20, .reach = 40};
    s.list1 = {{0, 0, 0, 0, 0}, {4, 0, 0, 0, 1}, {8, 0, 1, 0, 2}};
    s.list2 = {{-8, 0, 0, 0, 3}};
    uint8_t* p = fire(s);
    open_frame(0);
    Optrel_DrawBeam(p, p + kBeamSprite);
    EXPECT_EQ(u16(p + kBeamReachX), 0u);
    EXPECT_EQ(u8(p + kBeamCount1), 2u);  // the group of offset 0 is checked at its first piece only
    EXPECT_EQ(u8(p + kBeamCount2), 0u);
    map();
    solid(9, 2);  // x 288: beyond the reach of 40
    open_frame(0);
    Optrel_DrawBeam(p, p + kBeamSprite);
    EXPECT_EQ(u16(p + kBeamReachX), 0xFFFFu);
    EXPECT_EQ(u16(p + kBeamReachY), 0xFFFFu);
    EXPECT_EQ(u8(p + kBeamCount1), 3u);
    EXPECT_EQ(u8(p + kBeamCount2), 1u);
}

// Upright and diagonal measurements limit the vertical reach, which cuts
// groups by the distance of their middle from the origin.
TEST_F(Beam, VerticalReach) {
    const struct {
        uint8_t direction;
        uint16_t x, y;
        uint8_t count;
    } cases[] = {{1, 0xFFFF, 20, 1}, {2, 0xFFFF, 60, 3}, {3, 50, 50, 3}, {4, 50, 50, 3}};
    for (const auto& c : cases) {
        map();
        solid(6, 1);  // above the origin (210, 80): y 32-63
        solid(6, 4);  // below it: y 128-159
        solid(8, 0);  // up the diagonal: (260, 30)
        solid(8, 4);  // down the diagonal: (260, 130)
        BeamShape s{.dx = 10, .dy = -20, .direction = c.direction, .reach = 100};
        // Middles 8, 32 and 48 px from the origin.
        s.list1 = {{0, -16, 0, 0x1, 0}, {0, -40, 1, 0x1, 1}, {0, 40, 2, 0x1, 2}};
        uint8_t* p = fire(s);
        open_frame(0);
        Optrel_DrawBeam(p, p + kBeamSprite);
        SCOPED_TRACE(int{c.direction});
        EXPECT_EQ(u16(p + kBeamReachX), c.x);
        EXPECT_EQ(u16(p + kBeamReachY), c.y);
        EXPECT_EQ(u8(p + kBeamCount1), c.count);
    }
}

// Facing left every piece is mirrored around the origin and flipped; the
// pieces' own flips are XORed in; a piece off screen still counts.
TEST_F(Beam, FacingLeftMirrors) {
    BeamShape s{.dx = 10, .dy = -20};
    s.list1 = {{0, 0, 0, 0x5, 1}, {20, -4, 0x08, 0x1, 2}, {30, -200, 0, 0x1, 3}};
    uint8_t* p = fire(s, true);
    open_frame(0);
    Optrel_DrawBeam(p, p + kBeamSprite);
    EXPECT_EQ(u8(p + kBeamCount1), 3u);
    const std::vector<Entry> want = {piece(190 - 16, 80, 5, (kAttr + 1) | 0x800),
                                     piece(190 - 20 - 8, 76, 1, ((kAttr + 2) | 0x800) ^ 0x800), blank()};
    EXPECT_EQ(written(), want);
}

// A full list ends the piece list with one sprite dropped and leaves no
// room for the blank entry.
TEST_F(Beam, FullListEndsTheList) {
    BeamShape s{.dx = 10, .dy = -20};
    s.list1 = {{0, 0, 0, 0, 1}, {8, 0, 0, 0, 2}, {16, 0, 0, 0, 3}};
    uint8_t* p = fire(s);
    open_frame(79);
    Optrel_DrawBeam(p, p + kBeamSprite);
    EXPECT_EQ(u8(p + kBeamCount1), 1u);
    EXPECT_EQ(dropped(), 1u);
    EXPECT_EQ(u16(g_SprIndex), 79u);
    EXPECT_EQ(u8(g_BeamFlickerSpr + 3), 80u);
    EXPECT_EQ(u16(et::kMainList + 8 * 79 + 6), 210u + 128);
}

// A beam that is the first thing drawn in a frame starts at entry 0 of the
// list (not past the list's last entry); the entry before it is none.
TEST_F(Beam, FirstSpriteOfTheFrame) {
    BeamShape s{.dx = 10, .dy = -20};
    s.list1 = {{0, 0, 0, 0, 1}};
    s.list2 = {{8, 0, 0, 0, 2}};
    uint8_t* p = fire(s);
    open_frame(0);
    // The 8 bytes after the list's head (the variables after the list).
    const auto past_the_list = [] {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < 8; ++i) out.push_back(u8(et::kMainList + 8 * 82 + i));
        return out;
    };
    const std::vector<uint32_t> after = past_the_list();
    Optrel_DrawBeam(p, p + kBeamSprite);
    EXPECT_EQ(written(), (std::vector<Entry>{piece(210, 80, 0, kAttr + 1), piece(218, 80, 0, kAttr + 2), blank()}));
    EXPECT_EQ(past_the_list(), after);
    EXPECT_EQ(u8(g_BeamFlickerNew + 0), 255u);
    EXPECT_EQ(u8(g_BeamFlickerNew + 1), 0u);
    EXPECT_EQ(u8(g_BeamFlickerNew + 2), 1u);
}

// The draw: the beam first, then the Player's own drawing, then the enemy
// test, which takes list 2 on odd counts and list 1 on even ones, hurts an
// enemy once a frame at the middle of the overlap, and skips one whose
// hurt timer runs.
TEST_F(Beam, EnemiesAlternateBetweenTheLists) {
    BeamShape s{.dx = 10, .dy = -20};
    s.list1 = {{0, 0, 0, 0x5, 1}, {8, 0, 0, 0x5, 1}};  // x 210-234, y 80-96 (two overlapping pieces)
    s.list2 = {{40, 0, 0, 0x5, 2}};                     // x 250-266
    uint8_t* p = fire(s);
    uint8_t* one = enemy(2, {90, 220, 110, 240});
    uint8_t* two = enemy(3, {70, 260, 90, 280});
    enemy(4, {80, 210, 90, 230}, 3);
    std::vector<std::array<int32_t, 6>> hurts;
    for (int frame = 0; frame < 3; ++frame) {
        open_frame(0);
        fx.clear();
        Optrel_Draw(p);
        const auto order = fx.order();
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order.front(), kParentDraw);
        for (const auto& h : enemy_hurts()) hurts.push_back(h);
    }
    EXPECT_EQ(hurts, (std::vector<std::array<int32_t, 6>>{
                         {slot_address(3), 0, 10, 1, 263, 85},    // frame 1: list 2
                         {slot_address(2), 0, 10, 1, 223, 93},    // frame 2: list 1, the first piece
                         {slot_address(3), 0, 10, 1, 263, 85}}));  // frame 3: list 2
    EXPECT_EQ(u16(p + kBeamHitCounter), 3u);
    (void)one;
    (void)two;

    // A beam that has run out is neither drawn nor tested.
    open_frame(0);
    fx.clear();
    et::set8(p + kBeamActive, 0);
    Optrel_Draw(p);
    EXPECT_TRUE(written().empty());
    EXPECT_TRUE(enemy_hurts().empty());
    EXPECT_EQ(u8(g_BeamFlickerNew + 3), 0u);
}

// The scene runner's cancel: the beam of an Optrel in play, player 1
// first, and the flicker reset.
TEST_F(Beam, CancelBeam) {
    const auto armed = [] {
        for (uint32_t i = 0; i < 4; ++i) et::set8(g_BeamFlickerNew + i, 7);
        et::set8(g_BeamFlickerOn, 255);
    };
    // Player 1 an Optrel in play.
    uint8_t* one = optrel(false, 1);
    uint8_t* two = optrel(false, 2);
    Optrel_FireBeam(one, kRomBeamLevel, 0);
    Optrel_FireBeam(two, kRomBeamLevel, 0);
    armed();
    Optrel_CancelBeam();
    EXPECT_FALSE(has_beam(one));
    EXPECT_TRUE(has_beam(two));
    EXPECT_EQ(u8(g_BeamFlickerOn), 0u);
    EXPECT_EQ(u32(g_BeamFlickerNew), 0u);
    // Player 1 out of play: player 2's.
    Optrel_FireBeam(one, kRomBeamLevel, 0);
    et::set16(one + kObjStateWord, 0xC000);
    Optrel_CancelBeam();
    EXPECT_TRUE(has_beam(one));
    EXPECT_FALSE(has_beam(two));
    // Player 1 in play and another character, player 2 without a beam: nothing.
    et::set16(one + kObjStateWord, kStateInPlay);
    et::set32(one + kObjClass, zt::kKitCharacter);
    armed();
    Optrel_CancelBeam();
    EXPECT_TRUE(has_beam(one));
    EXPECT_EQ(u8(g_BeamFlickerOn), 255u);
}

}  // namespace
}  // namespace obt
