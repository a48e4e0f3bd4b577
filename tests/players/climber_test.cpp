// The Climber class: the climb mode a segment offers, the grab test and its
// two windows, the safe spot and rejoin of a climber, the create, and the
// class and climb-mode queries the camera and the stages ask.
#include <gtest/gtest.h>

#include <vector>

#include "tests/players/player_fixture.h"

namespace pt {
namespace {

constexpr uint32_t kClimbers[] = {kRomBrunokClass, kRomPorvineClass, kRomMindraClass, kRomVarkoClass};

class Climber : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        zt::put_climber_class();
        for (uint32_t cls : kClimbers) character(zt::climber_class()).place(cls);
    }
    // Segment i of a type from (x1, y1) to (x2, y2).
    static uint8_t* put_seg(uint32_t i, uint8_t type, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        uint8_t* s = seg(i);
        et::set8(s + kSegType, type);
        for (auto [field, value] : {std::pair{kSegX1, x1}, {kSegY1, y1}, {kSegX2, x2}, {kSegY2, y2}})
            et::set16(s + field, static_cast<uint16_t>(value));
        return s;
    }
    // A climber in the air at (x, y) (box A 8 px either side, 16 up) that
    // touched segment `touched` in its last movement step.
    uint8_t* climber(uint32_t cls, int32_t x, int32_t y, uint32_t touched = kNoIndex, uint16_t word = 0) {
        uint8_t* p = player(1, 0x9000 | (touched != kNoIndex ? 0x0100 : 0), kKindNoMapCollision, x, y, cls);
        et::set8(p + kObjCollisionMark, touched);
        et::set16(p + kClimberWord, word);
        return p;
    }
};

// The mode a segment offers: walls by their height, ceilings by their
// width (62 px), a type-19 block by the side of the box; others nothing.
TEST_F(Climber, ModeASegmentOffers) {
    install();
    uint8_t* p = climber(kRomBrunokClass, 100, 100);  // box 92..108 across, 84..100 down
    struct Case {
        uint8_t type;
        int16_t x1, y1, x2, y2;
        uint16_t mode;
    };
    const Case cases[] = {
        {1, 90, 0, 90, 62, 2},      {1, 90, 61, 90, 0, 0},     {2, 110, 62, 110, 0, 3},  {2, 110, 0, 110, 61, 0},
        {4, 0, 80, 62, 80, 1},      {4, 61, 80, 0, 80, 0},     {3, 0, 80, 100, 80, 0},   {5, 90, 0, 90, 100, 0},
        {19, 30, 0, 92, 62, 2},     {19, 108, 0, 170, 62, 3},  {19, 60, 0, 140, 85, 0},  {19, 60, 0, 140, 84, 1},
        {19, 60, 0, 121, 84, 0},    {20, 30, 0, 92, 62, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.type} << " " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        EXPECT_EQ(Climber_SegClimbMode(p, put_seg(3, c.type, c.x1, c.y1, c.x2, c.y2)), c.mode);
    }
    EXPECT_EQ(Climber_SegClimbMode(p, nullptr), 0u);
}

// A grab needs the contact window (20 frames) and the button window (20
// after B, 10 after C where C grabs) open on the same frame, in either
// order; with the two-player step both close twice as fast.  Run through
// Player_Frame, which lowers the windows, with a state that tries to grab.
TEST_F(Climber, GrabWindows) {
    put_seg(4, 1, 90, 0, 90, 200);  // a wall on the left from 0 to 200
    int frame = 0, contact_frame = 0, press_frame = 0;
    uint16_t button = 0;
    std::vector<int> grabbed;
    on_speed_step = [&](uint8_t* p) {
        et::set16(p + kObjStateWord, (u16(p + kObjStateWord) & ~0x0180u) | (frame == contact_frame ? 0x0080 : 0));
    };
    on_state = [&](uint8_t* p) {
        if (Climber_TryGrab(p)) grabbed.push_back(frame);
    };
    install();
    struct Case {
        int contact, press;
        uint16_t button;
        bool c_grabs, two_step;
        int grab;  // the frame of the grab, -1 none
    };
    const Case cases[] = {
        {0, 0, 0x10, false, false, 0},   {0, 19, 0x10, false, false, 19}, {0, 20, 0x10, false, false, -1},
        {19, 0, 0x10, false, false, 19}, {20, 0, 0x10, false, false, -1}, {0, 9, 0x10, false, true, 9},
        {0, 10, 0x10, false, true, -1},  {9, 0, 0x20, true, false, 9},    {10, 0, 0x20, true, false, -1},
        {4, 0, 0x20, true, true, 4},     {5, 0, 0x20, true, true, -1},    {0, 0, 0x20, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.contact << " " << c.press << " " << c.button << " " << c.c_grabs << " "
                                        << c.two_step);
        et::set8(g_TwoPlayerStep, c.two_step);
        uint8_t* p = climber(kRomBrunokClass, 100, 100, 4, c.c_grabs ? kClimbCGrabs : 0);
        contact_frame = c.contact;
        press_frame = c.press;
        button = c.button;
        grabbed.clear();
        for (frame = 0; frame < 30 && grabbed.empty(); ++frame) {
            zt::set_pads(1, {.pressed = static_cast<uint16_t>(frame == press_frame ? button : 0)});
            Player_Frame(p);
        }
        EXPECT_EQ(grabbed.empty() ? -1 : grabbed[0], c.grab);
        if (!grabbed.empty()) {
            EXPECT_EQ(u16(p + kClimberWord) & (kClimbMode | kClimbOffered | kClimbByC),
                      kClimbWallLeft | kClimbWallLeft << 2 | (c.button == 0x20 ? kClimbByC : 0));
            EXPECT_EQ(u32(p + kClimberSeg), zn::addr(seg(4)));
        }
    }
    et::set8(g_TwoPlayerStep, 0);
}

// The limits of a grab, each tried with B pressed on the frame of contact:
// hanging only with bit 7 and Up held, not past the ceiling's end; a wall
// not too fast nor more than 10 px past its ends; not on the ground; not
// beyond the saved height while the leash holds the player.
TEST_F(Climber, GrabLimits) {
    install();
    put_seg(5, 4, 50, 60, 150, 60);  // a ceiling from x 50 to 150
    put_seg(6, 2, 110, 74, 110, 300);  // a wall on the right from y 74 to 300
    struct Case {
        const char* name;
        uint8_t seg;
        uint16_t word = 0, held = 0, state = 0x9100;
        int32_t x = 100, y = 100;
        int16_t speed_y = 0;
        uint32_t flags = 0;
        int16_t saved_y = 0;
        uint8_t facing = 0;
        uint8_t grab;
    };
    const Case cases[] = {
        {.name = "hang", .seg = 5, .word = kClimbMayHang, .held = 1, .grab = 1},
        {.name = "hang without Up", .seg = 5, .word = kClimbMayHang, .grab = 0},
        {.name = "hang without bit 7", .seg = 5, .held = 1, .grab = 0},
        // The box's leading side (x +/- 8) may reach 10 px short of the end.
        {.name = "hang near the end", .seg = 5, .word = kClimbMayHang, .held = 1, .x = 132, .grab = 1},
        {.name = "hang past the end", .seg = 5, .word = kClimbMayHang, .held = 1, .x = 133, .grab = 0},
        {.name = "hang near the left end", .seg = 5, .word = kClimbMayHang, .held = 1, .x = 68, .facing = 0x10,
         .grab = 1},
        {.name = "hang past the left end", .seg = 5, .word = kClimbMayHang, .held = 1, .x = 67, .facing = 0x10,
         .grab = 0},
        {.name = "wall", .seg = 6, .grab = 1},
        {.name = "wall falling at 4175", .seg = 6, .speed_y = 4175, .grab = 1},
        {.name = "wall falling at 4176", .seg = 6, .speed_y = 4176, .grab = 0},
        {.name = "wall rising at 4176", .seg = 6, .speed_y = -4176, .grab = 0},
        // The box's top (y - 16) must lie 10 px below the wall's top.
        {.name = "top 10 px inside", .seg = 6, .y = 100, .grab = 1},
        {.name = "top 9 px inside", .seg = 6, .y = 99, .grab = 0},
        {.name = "bottom 10 px inside", .seg = 6, .y = 290, .grab = 1},
        {.name = "bottom 9 px inside", .seg = 6, .y = 291, .grab = 0},
        {.name = "on the ground", .seg = 6, .state = 0x8100, .grab = 0},
        {.name = "held down, above", .seg = 6, .y = 120, .flags = kPFlagPinAbove, .saved_y = 121, .grab = 0},
        {.name = "held down, level", .seg = 6, .y = 121, .flags = kPFlagPinAbove, .saved_y = 121, .grab = 1},
        {.name = "held up, below", .seg = 6, .y = 122, .flags = kPFlagPinBelow, .saved_y = 121, .grab = 0},
        {.name = "held up, above", .seg = 6, .y = 120, .flags = kPFlagPinBelow, .saved_y = 121, .grab = 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t* p = climber(kRomPorvineClass, c.x, c.y, c.seg, c.word);
        et::set16(p + kObjStateWord, c.state);
        et::set16(p + kObjSpeedY, static_cast<uint16_t>(c.speed_y));
        et::set32(p + kPlayerFlags, c.flags);
        et::set16(p + kPlayerSavedY, static_cast<uint16_t>(c.saved_y));
        et::set8(p + kObjSpriteFlags, c.facing);
        zt::set_pads(1, {.held = c.held, .pressed = 0x10});
        EXPECT_EQ(Climber_TryGrab(p), c.grab);
        const uint16_t mode = c.seg == 5 ? kClimbHang : kClimbWallRight;
        EXPECT_EQ(u16(p + kClimberWord) & kClimbMode, c.grab ? mode : 0);
    }
}

// The safe spot of a climber: the held segment while climbing, else the
// ridden one, with the climb mode kept in bits 4-5; an upside-down Porvine
// is saved 65 px lower; without a segment nothing changes.  The rejoin holds
// the saved segment again in that mode, or lands as a Player does.
TEST_F(Climber, SafeSpotAndRejoin) {
    install();
    for (uint32_t cls : {kRomPorvineClass, kRomVarkoClass}) {
        uint8_t* p = climber(cls, 100, 100, kNoIndex, kClimbHang | kClimbSaved);
        et::set32(p + kClimberSeg, zn::addr(seg(7)));
        et::set32(p + kObjSegment, zn::addr(seg(8)));
        et::set8(p + kObjSpriteFlags, kSpriteUpsideDown);
        Climber_SaveSafeSpot(p);
        EXPECT_EQ(u32(p + kPlayerSavedSeg), zn::addr(seg(7)));
        EXPECT_EQ(s16(p + kPlayerSavedX), 100);
        EXPECT_EQ(s16(p + kPlayerSavedY), cls == kRomPorvineClass ? 165 : 100);
        EXPECT_EQ(u16(p + kClimberWord), kClimbHang | kClimbHang << 4);
    }
    uint8_t* p = climber(kRomBrunokClass, 100, 100, kNoIndex, kClimbSaved);
    et::set32(p + kObjSegment, zn::addr(seg(8)));
    Climber_SaveSafeSpot(p);
    EXPECT_EQ(u32(p + kPlayerSavedSeg), zn::addr(seg(8)));
    EXPECT_EQ(u16(p + kClimberWord), 0u);
    et::set32(p + kObjSegment, 0);
    et::set16(p + kClimberWord, kClimbWallLeft << 4);
    Climber_SaveSafeSpot(p);
    EXPECT_EQ(u32(p + kPlayerSavedSeg), zn::addr(seg(8)));
    EXPECT_EQ(u16(p + kClimberWord), kClimbWallLeft << 4);

    // The rejoin: bits 4-5 kept → the climbing state with the saved segment held.
    et::set32(p + kPlayerSavedSeg, zn::addr(seg(9)));
    et::set16(p + kClimberWord, kClimbWallRight << 4 | kClimbByC | kClimbCGrabs);
    Climber_Rejoin(p);
    EXPECT_EQ(u16(p + kClimberWord), kClimbWallRight << 4 | kClimbWallRight | kClimbCGrabs);
    EXPECT_EQ(u32(p + kClimberSeg), zn::addr(seg(9)));
    EXPECT_EQ(u32(p + kObjStateRoutine), kClimbing);
    et::set16(p + kClimberWord, 0);
    Climber_Rejoin(p);
    EXPECT_EQ(u32(p + kObjStateRoutine), Player_LandOnSavedSeg_addr);
}

// Rejoining beside a partner: a climber that kept hanging only beside
// another that may hang, one that kept a wall only beside a climber; else
// it goes back to its own safe spot.
TEST_F(Climber, RejoinBeside) {
    install();
    struct Case {
        uint32_t cls;
        uint16_t kept;
        uint32_t partner;
        uint8_t beside;
    };
    const Case cases[] = {
        {zt::kKitCharacter, 1, kRomBrunokClass, 1}, {kRomPorvineClass, 0, zt::kKitCharacter, 1},
        {kRomPorvineClass, 1, kRomVarkoClass, 1},   {kRomPorvineClass, 1, kRomBrunokClass, 0},
        {kRomPorvineClass, 1, kRomMindraClass, 0},  {kRomVarkoClass, 2, kRomMindraClass, 1},
        {kRomBrunokClass, 3, zt::kKitCharacter, 0},
    };
    for (const Case& c : cases) {
        uint8_t* partner = player(1, kStateInPlay, 0, 10, 10, c.partner);
        uint8_t* p = player(2, 0x9000, kKindNoMapCollision, 900, 900, c.cls);
        et::set16(p + kClimberWord, static_cast<uint16_t>(c.kept << 4));
        EXPECT_EQ(Player_CanRejoinBeside(p, partner), c.beside) << c.cls << " " << c.kept << " " << c.partner;
    }
    // A hanging Porvine beside a Brunok goes back to its own spot; beside a
    // Varko it takes the Varko's spot and its kept climb.
    for (uint32_t partner_cls : {kRomBrunokClass, kRomVarkoClass}) {
        uint8_t* partner = player(1, kStateInPlay, 0, 10, 10, partner_cls);
        et::set16(partner + kPlayerSavedX, 40);
        et::set16(partner + kPlayerSavedY, 50);
        et::set16(partner + kClimberWord, kClimbWallLeft << 4);
        uint8_t* p = player(2, 0x9000, kKindNoMapCollision, 900, 900, kRomPorvineClass);
        et::set16(p + kPlayerSavedX, 400);
        et::set16(p + kPlayerSavedY, 300);
        et::set16(p + kClimberWord, kClimbHang << 4);
        Player_StateRejoin(p);
        const bool beside = partner_cls == kRomVarkoClass;
        EXPECT_EQ(u32(p + kObjX), (beside ? 40u : 400u) << 8);
        EXPECT_EQ(u32(p + kObjY), (beside ? 50u : 300u) << 8);
        EXPECT_EQ(u16(p + kClimberWord) & kClimbMode, beside ? kClimbWallLeft : kClimbHang);
        EXPECT_EQ(u32(p + kObjStateRoutine), kClimbing);
    }
}

// The create runs the Player's create (through the Climber's parent long)
// with the same arguments, then clears the held segment and the climb word.
TEST_F(Climber, Create) {
    install();
    // The Climber's parent is the Player, whose create runs the root's.
    uint8_t* p = player(1, 0x9000, 0, 100, 100, kRomBrunokClass);
    et::set32(p + kClimberSeg, 0x1234);
    et::set16(p + kClimberWord, 0xFFFF);
    Climber_Create(p, 0x500, 0x600, 7);
    const auto calls = fx.calls_to(kRootCreate);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{zn::addr(p), 0x500u, 0x600u, 7u}));
    EXPECT_EQ(u32(p + kClimberSeg), 0u);
    EXPECT_EQ(u16(p + kClimberWord), 0u);
    EXPECT_EQ(Climber_Size(), 194u);
}

// The class and climb-mode queries over the four climbers, another class
// and a null object.
TEST_F(Climber, Queries) {
    install();
    struct Case {
        uint32_t cls;
        uint8_t climber, porvine_varko, brunok_mindra;
    };
    const Case cases[] = {
        {kRomBrunokClass, 1, 0, 1}, {kRomPorvineClass, 1, 1, 0}, {kRomMindraClass, 1, 0, 1},
        {kRomVarkoClass, 1, 1, 0},  {kRomOptrelClass, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        uint8_t* p = player(1, 0x9000, 0, 100, 100, c.cls);
        et::set16(p + kClimberWord, 0x00F6);  // mode 2 in bits 0-1
        EXPECT_EQ(Player_IsClimber(p), c.climber);
        EXPECT_EQ(Player_IsPorvineVarko(p), c.porvine_varko);
        EXPECT_EQ(Player_IsPorvineVarko2(p), c.porvine_varko);
        EXPECT_EQ(Player_IsBrunokMindra(p), c.brunok_mindra);
        EXPECT_EQ(Player_ClimbMode(p), c.climber ? 2u : 0u);
        EXPECT_EQ(Player_ClimbModePorvineVarko(p), c.porvine_varko ? 2u : 0u);
        EXPECT_EQ(Player_ClimbModeBrunokMindra(p), c.brunok_mindra ? 2u : 0u);
    }
    uint8_t (*const class_queries[])(uint8_t*) = {Player_IsClimber, Player_IsPorvineVarko, Player_IsPorvineVarko2,
                                                  Player_IsBrunokMindra};
    for (auto query : class_queries) EXPECT_EQ(query(nullptr), 0u);
    uint16_t (*const mode_queries[])(uint8_t*) = {Player_ClimbMode, Player_ClimbModePorvineVarko,
                                                 Player_ClimbModeBrunokMindra};
    for (auto query : mode_queries) EXPECT_EQ(query(nullptr), 0u);
}

// Whether the held segment reaches far enough into the view, facing left
// (its left end at least the camera's margin from the view's left edge) or
// right (its right end within 320 - margin).
TEST_F(Climber, SegmentInView) {
    install();
    et::set16(camera->object() + kCamClimbX, 48);
    et::set16(g_CameraX, 1000);
    put_seg(10, 4, 1300, 50, 1048, 50);
    uint8_t* p = climber(kRomPorvineClass, 1100, 100);
    et::set32(p + kClimberSeg, zn::addr(seg(10)));
    struct Case {
        uint8_t facing;
        int16_t camera_x;
        uint8_t in_view;
    };
    const Case cases[] = {{0x10, 1000, 1}, {0x10, 1001, 0}, {0, 1028, 1}, {0, 1027, 0}};
    for (const Case& c : cases) {
        et::set8(p + kObjSpriteFlags, c.facing);
        et::set16(g_CameraX, static_cast<uint16_t>(c.camera_x));
        EXPECT_EQ(Player_ClimbSegInView(p), c.in_view) << int{c.facing} << " " << c.camera_x;
    }
}

}  // namespace
}  // namespace pt
