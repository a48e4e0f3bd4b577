// The players-3/4 services: the answers over players 1 to `players`, the
// owners of objects and where their sprites go, the extra pads, the extra
// sprite lists and the extra players' twins of the game's player chores.
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/sprite_list.h"
#include "tests/players34/p34_fixture.h"

namespace {

using namespace p34t;

constexpr uint32_t kDraw = et::fixture(0);

class Services : public P34Test {};

// With two players nothing looks at players 3 and 4, even in play.
TEST_F(Services, TwoPlayersNeverReachTheExtraPlayers) {
    opt_players = 2;
    in_play(3, kRomBrunok, 10, 10);
    in_play(4, kRomBrunok, 20, 20);
    set16(record(3) + kObjHealth, 0x700);
    set16(p34_context(4) + kCtxPadPressed, 0x80);
    zt::object_table(8);
    set8(g_P34ObjOwner.host() + 2, 4);
    uint8_t* others[3] = {};
    EXPECT_EQ(P34_CountInPlay(), 0u);
    EXPECT_EQ(P34_CountInPlayCapped(0), 0u);
    EXPECT_EQ(P34_TargetPlayer(), g_Player2.host());
    EXPECT_EQ(P34_NearestPlayer(0, 0), nullptr);
    EXPECT_EQ(P34_FirstInPlay(), nullptr);
    EXPECT_EQ(P34_OtherPlayers(g_Player1, others), 0u);
    EXPECT_EQ(P34_AnyAlive(), 0u);
    EXPECT_EQ(P34_StartPressed(), 0u);
    EXPECT_EQ(p34_player_character(3), 0u);
    EXPECT_EQ(P34_InheritPlayerBit(g_Player1 + kObjSpriteFlags, 1), 0u);
    EXPECT_EQ(P34_PlayerOfObject(et::ObjectTest::slot(2)), 0u);
    EXPECT_EQ(P34_PlayerOfObject(g_Player3), 3u);
    EXPECT_EQ(P34_PlayerOfObject(g_Player4), 4u);
}

// Nobody in play: player 2's record to aim at, nobody nearest or first,
// and the bounds leave their outputs alone.
TEST_F(Services, NobodyInPlay) {
    set16(record(1) + kObjStateWord, 0xC000);  // out of play
    EXPECT_EQ(P34_TargetPlayer(), g_Player2.host());
    EXPECT_EQ(P34_NearestPlayer(100, 100), nullptr);
    EXPECT_EQ(P34_FirstInPlay(), nullptr);
    int16_t box[4] = {11, 22, 33, 44};
    EXPECT_EQ(P34_PlayersBounds(&box[0], &box[1], &box[2], &box[3]), 0);
    EXPECT_EQ(std::vector<int16_t>(box, box + 4), (std::vector<int16_t>{11, 22, 33, 44}));
}

TEST_F(Services, PlayersInPlay) {
    const struct {
        std::vector<int> players;  // in play, at (100 n, 10 n) except as set below
        int target, first;
    } cases[] = {{{1, 3}, 1, 1}, {{2, 4}, 2, 2}, {{4}, 4, 4}, {{3, 4}, 3, 3}};
    for (const auto& c : cases) {
        for (int n = 1; n <= 4; ++n) set16(record(n) + kObjStateWord, 0);
        for (int n : c.players) in_play(n, kRomBrunok, 100 * n, 10 * n);
        EXPECT_EQ(P34_TargetPlayer(), record(c.target));
        EXPECT_EQ(P34_FirstInPlay(), record(c.first));
        EXPECT_EQ(P34_CountInPlay(), static_cast<uint16_t>(c.players.size() - (c.players[0] < 3)));
        uint8_t* others[3] = {};
        EXPECT_EQ(P34_OtherPlayers(record(c.players[0]), others), c.players.size() - 1);
        EXPECT_EQ(others[0], c.players.size() > 1 ? record(c.players[1]) : nullptr);
    }
    // Bounds over players 1, 3 and 4 in whole pixels.
    in_play(1, kRomBrunok, 50, -20);
    in_play(3, kRomBrunok, 300, 40);
    in_play(4, kRomBrunok, 120, 90);
    int16_t box[4] = {};
    EXPECT_EQ(P34_PlayersBounds(&box[0], &box[1], &box[2], &box[3]), 3);
    EXPECT_EQ(std::vector<int16_t>(box, box + 4), (std::vector<int16_t>{50, 300, -20, 90}));
}

// The sum of the distances to (0, 0); on a tie the higher-numbered player.
TEST_F(Services, NearestPlayer) {
    struct At {
        bool in;
        int32_t x, y;
    };
    constexpr At out{false, 0, 0};
    const struct {
        At at[4];
        int nearest;
    } cases[] = {
        {{{true, 100, 0}, out, {true, 0, 100}, out}, 3},
        {{{true, 100, 0}, {true, -100, 0}, out, out}, 2},
        {{{true, 100, 0}, out, {true, 50, 60}, {true, -40, -60}}, 4},
        {{{true, 100, 0}, out, out, {true, 300, 0}}, 1},
        {{out, {true, 10, 0}, {true, 5, 4}, out}, 3},
        {{out, out, out, {true, 500, -500}}, 4},
    };
    for (const auto& c : cases) {
        for (int n = 1; n <= 4; ++n) {
            set16(record(n) + kObjStateWord, 0);
            if (c.at[n - 1].in) in_play(n, kRomBrunok, c.at[n - 1].x, c.at[n - 1].y);
        }
        EXPECT_EQ(P34_NearestPlayer(0, 0), record(c.nearest)) << c.nearest;
    }
}

// Owners: the extra player whose context was in when a slot was handed
// out; only a slot's first byte, within the table's ordinary slots, counts.
// An object of player 4 draws into player 4's list, one of nobody into the
// main list.
TEST_F(Services, OwnedObjectsDrawIntoTheirOwnersList) {
    zt::object_table(8);
    P34_Enter(4);
    uint8_t* mine = Obj_FindFree();
    set16(mine + kObjStateWord, 0x8000);
    P34_Leave(4);
    uint8_t* nobodys = Obj_FindFree();
    set16(nobodys + kObjStateWord, 0x8000);
    EXPECT_EQ(P34_PlayerOfObject(mine), 4u);
    EXPECT_EQ(P34_PlayerOfObject(nobodys), 0u);
    EXPECT_EQ(P34_PlayerOfObject(mine + 1), 0u);
    // The storage's two unused slots after the last ordinary one.
    uint8_t* storage = zn::load_ptr(g_ObjStorage);
    set8(g_P34ObjOwner.host() + 10, 3);
    set8(g_P34ObjOwner.host() + 9, 3);
    EXPECT_EQ(P34_PlayerOfObject(storage + 7 * kObjSlotBytes), 3u);
    EXPECT_EQ(P34_PlayerOfObject(storage + 8 * kObjSlotBytes), 0u);

    fx.add(kDraw, 1, [](const zt::RoutineCall& c) {
        const uint16_t marker = static_cast<uint16_t>(c.args[0] & 0xFFF);
        sprite_append(marker, 0, 0, marker);
        return 0u;
    });
    fx.install();
    Spr_InitTable();
    Spr_BeginFrame();
    P34_StartSpriteLists();
    for (uint8_t* obj : {mine, nobodys}) {
        zn::RoutineCell draw = cell(kDraw);
        Draw_AddNode(&draw, obj, 1, 3, 1, 0);
    }
    Draw_RunList();
    P34_CloseSpriteLists();
    const auto first_y = [](uint32_t list) { return u16(list + kEntryY); };
    EXPECT_EQ(first_y(kP34ListBase + 4 * kP34ListStride), zn::addr(mine) & 0xFFF);
    EXPECT_EQ(first_y(kP34SpriteTable), zn::addr(nobodys) & 0xFFF);
    EXPECT_EQ(first_y(kP34ListBase + 3 * kP34ListStride), 0u);
    EXPECT_EQ(active(), 0u);
    // Player 4's cursor is kept in its context: one entry written.
    EXPECT_EQ(u16(p34_context(4) + kCtxSprLast), 0u);
    EXPECT_EQ(u16(p34_context(3) + kCtxSprLast), 81u);
}

// An extra list is linked afresh only when its chain is not in place; the
// frame then starts on it without touching the main list's cursor.
TEST_F(Services, ExtraSpriteListsOpenInsideTheirContexts) {
    opt_players = 3;
    Spr_InitTable();
    Spr_BeginFrame();
    sprite_append(1, 0, 0, 1);
    const uint32_t main_ptr = u32(g_SprWritePtr);
    uint8_t* list3 = zn::host(kP34ListBase + 3 * kP34ListStride);
    P34_StartSpriteLists();
    EXPECT_EQ(u8(list3 + kEntryBytes * 79 + kEntryLink), 80u);
    EXPECT_EQ(u8(list3 + kEntryBytes * 80 + kEntryLink), 80u);
    EXPECT_EQ(u32(p34_context(3) + kCtxSprWritePtr), kP34ListBase + 3 * kP34ListStride + kEntryBytes * 81);
    EXPECT_EQ(u32(g_SprWritePtr), main_ptr);
    // A link changed inside the chain is left as it is at the next frame.
    set8(list3 + kEntryBytes * 5 + kEntryLink, 9);
    P34_StartSpriteLists();
    EXPECT_EQ(u8(list3 + kEntryBytes * 5 + kEntryLink), 9u);
    // The sink's link wrong: linked afresh.
    set8(list3 + kEntryBytes * 80 + kEntryLink, 7);
    P34_StartSpriteLists();
    EXPECT_EQ(u8(list3 + kEntryBytes * 5 + kEntryLink), 6u);
    EXPECT_EQ(u8(zn::host(kP34ListBase + 4 * kP34ListStride) + kEntryBytes * 80 + kEntryLink), 0u);  // no player 4
}

// The host's pad word turned into the pad port's six-button word.
TEST_F(Services, ReadPad) {
    const struct {
        int n;
        uint16_t host, port;
    } cases[] = {
        {4, 0x0F00 | 0x01 | 0x80, 0x4F81},  // X, Y, Z, Mode, Up, Start
        {4, 0x0000, 0x4000},
        {3, 0x0100, 0x4400},  // X
        {3, 0x0200, 0x4200},  // Y
        {3, 0x0400, 0x4100},  // Z
        {3, 0x0800, 0x4800},  // Mode
        {3, 0x3000 | 0x54, 0x4054},
        {2, 0x00FF, 0x0000},
    };
    for (const auto& c : cases) {
        g_ExtraPadWords[0] = g_ExtraPadWords[1] = c.host;
        EXPECT_EQ(P34_ReadPad(c.n), c.port) << c.n << " " << std::hex << c.host;
    }
    g_ExtraPadWords[0] = g_ExtraPadWords[1] = 0;
}

// Extra players with a character add to the sound driver's player count,
// which stays at 2.
TEST_F(Services, CountsForTheSoundDriver) {
    in_play(3, kRomPorvine);
    in_play(4, kRomFerrox);
    EXPECT_EQ(P34_CountInPlayCapped(2), 2u);
    EXPECT_EQ(P34_CountInPlayCapped(0), 2u);
    EXPECT_EQ(p34_player_character(3), 2u);
    EXPECT_EQ(p34_player_character(4), 3u);
    set32(record(4) + kObjClass, 0);  // in play without a character
    EXPECT_EQ(P34_CountInPlayCapped(0), 1u);
    EXPECT_EQ(P34_CountInPlay(), 2u);
    opt_players = 3;
    EXPECT_EQ(p34_player_character(4), 0u);
}

TEST_F(Services, InheritPlayerBit) {
    const struct {
        bool extra_front;
        int clear;
        uint8_t before, after;
    } cases[] = {{true, 0, 0x00, 0x04}, {false, 0, 0x04, 0x04}, {false, 1, 0x07, 0x03}, {false, 2, 0x04, 0x00}};
    in_play(4);
    for (const auto& c : cases) {
        set8(record(4) + kObjSpriteFlags, c.extra_front ? 0x04 : 0x00);
        uint8_t* flags = zn::host(0xFF9000) + kObjSpriteFlags;
        set8(flags, c.before);
        EXPECT_EQ(P34_InheritPlayerBit(flags, c.clear), 1u);
        EXPECT_EQ(u8(flags), c.after) << c.extra_front << " " << c.clear;
    }
    set16(record(4) + kObjStateWord, 0);
    EXPECT_EQ(P34_InheritPlayerBit(g_Player1 + kObjSpriteFlags, 1), 0u);
}

// Start, health, the alive mask of players 1-2 and the front bit, for the
// extra players in play.
TEST_F(Services, ExtraPlayersChores) {
    in_play(3);
    in_play(4);
    set16(record(3) + kObjHealth, 0);
    set16(record(4) + kObjHealth, 0x100);
    EXPECT_EQ(P34_AnyAlive(), 1u);
    P34_ClearHealth();
    EXPECT_EQ(P34_AnyAlive(), 0u);

    set16(p34_context(4) + kCtxPadPressed, 0x0080);
    set16(p34_context(3) + kCtxPadPressed, 0x0040);
    EXPECT_EQ(P34_StartPressed(), 4u);
    set16(p34_context(3) + kCtxPadPressed, 0x00C0);
    EXPECT_EQ(P34_StartPressed(), 3u);

    set8(g_P34AliveMask, 0);
    EXPECT_EQ(P34_AliveMaskChanged(), 0u);
    in_play(2);
    EXPECT_EQ(P34_AliveMaskChanged(), 1u);
    P34_StoreAliveMask();
    EXPECT_EQ(u8(g_P34AliveMask), 2u);
    EXPECT_EQ(P34_AliveMaskChanged(), 0u);

    // The front bit set and cleared, the draw node following it.
    zn::RoutineCell draw = cell(kDraw);
    set16(record(3) + kObjDrawNode, static_cast<uint16_t>(Draw_AddNode(&draw, record(3), 1, 2, 1, 0)));
    P34_SetPlayerBit(0, 1);
    EXPECT_EQ(u8(record(3) + kObjSpriteFlags) & 4, 0u);
    EXPECT_EQ(u16(g_DrawNodes + 20 * s16(record(3) + kObjDrawNode) + kDrawFlags) & kDrawFront, 0u);
    P34_SetPlayerBit(1, 0);
    EXPECT_EQ(u8(record(4) + kObjSpriteFlags) & 4, 4u);
    EXPECT_EQ(u16(g_DrawNodes + 20 * s16(record(3) + kObjDrawNode) + kDrawFlags) & kDrawFront, 0u);

    // The player-select objects' contexts.
    uint8_t* chooser = zn::host(0xFF9000);
    for (uint32_t n : {0u, 2u, 3u, 4u, 5u}) {
        set8(chooser + 63, n);
        EXPECT_EQ(P34_ContextOf(chooser), n == 3 || n == 4 ? p34_context(static_cast<int>(n)) : nullptr);
    }
}

// The scroll pushes the extra players standing in play (or Ferrox carried
// by his script) whose box edge is left of the limit.
TEST_F(Services, ShiftPlayersX) {
    const struct {
        uint16_t state;
        uint32_t character, script;
        int16_t edge;
        bool moved;
    } cases[] = {
        {0x8000, kRomBrunok, 0, 100, true},   {0x9000, kRomBrunok, 0, 100, false},
        {0x8000, kRomBrunok, 0, 200, false},  {0x8000, kRomBrunok, 0, 250, false},
        {0x0000, kRomFerrox, 0x1CD732, 100, true}, {0x0000, kRomFerrox, 0, 100, false},
        {0x0000, kRomBrunok, 0x1CD732, 100, false},
    };
    opt_players = 3;
    for (const auto& c : cases) {
        uint8_t* p = in_play(3, c.character, 500, 0);
        set16(p + kObjStateWord, c.state);
        set32(p + kObjScript, c.script);
        set32(p + kObjSegmentPos, 0x1000);
        set16(p + kObjBoxA + kBoxRight, static_cast<uint16_t>(c.edge));
        P34_ShiftPlayersX(3, 200);
        EXPECT_EQ(u32(p + kObjX), c.moved ? 497u * 256 : 500u * 256) << std::hex << c.state << " " << c.edge;
        EXPECT_EQ(u32(p + kObjSegmentPos), c.moved ? 0x1000u - 3 * 256 : 0x1000u);
    }
}

}  // namespace
