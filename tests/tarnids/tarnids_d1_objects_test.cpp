// The Tarnids D1 link objects one by one on the running stage: runners and
// panels made from records at chosen frames and run by the engine's own
// update, the link words read and set around them.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_list.h"
#include "game/engine/sprite_routines.h"
#include "tests/tarnids/d1_fixture.h"

namespace {
namespace tarnids_d1_objects_test {

using namespace d1t;

// Runner records: (x, y, link, speed, direction, post); the runners ride
// the type-33 segment from x 150 to 300.
uint8_t* runner_record(int16_t x, uint16_t link, int16_t speed, uint16_t direction, uint16_t post) {
    return TarnidsD1Stage::record({0, static_cast<uint16_t>(x), static_cast<uint16_t>(kRideY), link,
                                   static_cast<uint16_t>(speed), direction, 0, post});
}

// Speed 0 runs at 256, a negative speed by its magnitude, only the
// direction flag turns it; a link index past the table is link 0.
TEST_F(TarnidsD1Stage, RunnerSpeedDirectionAndLink) {
    start(stage());
    struct Case {
        int16_t speed;
        uint16_t direction, link;
        int16_t run;
        uint16_t kept_link;
    };
    const Case cases[] = {{0, 0, 2, 256, 2}, {-512, 0, 2, 512, 2}, {300, 1, 4, -300, 4}, {-300, 1, 20, -300, 0}};
    std::vector<uint8_t*> runners;
    std::vector<int32_t> x_at_launch;
    play(100, 40, [&](int level) {
        if (level == 5)
            for (const Case& c : cases) {
                runners.push_back(LinkRunner_Spawn(runner_record(225, c.link, c.speed, c.direction, 0)));
                ASSERT_NE(runners.back(), nullptr);
            }
        if (level == 10)
            for (size_t i = 0; i < runners.size(); ++i) {
                const uint8_t* r = runners[i];
                EXPECT_EQ(s16(r + kRunnerSpeed), cases[i].run) << i;
                EXPECT_EQ(u16(r + kRunnerLinkIndex), cases[i].kept_link) << i;
                EXPECT_EQ(u32(r + kRunnerLinkWord), u32(g_TarnidsD1Flags) + 2 * cases[i].kept_link) << i;
                EXPECT_EQ(u16(r + kObjKind) & kRunnerKind, kRunnerKind);
                // The appearing animation holds the launch.
                EXPECT_EQ(u32(r + kObjStateRoutine), LinkRunner_Launch_addr) << i;
                EXPECT_EQ(u16(r + kObjStateDelay), kHeldDelay) << i;
                x_at_launch.push_back(static_cast<int32_t>(u32(r + kObjX)));
            }
        if (level == 20)
            for (size_t i = 0; i < runners.size(); ++i) {
                const uint8_t* r = runners[i];
                EXPECT_EQ(u32(r + kObjStateRoutine), LinkRunner_Ride_addr) << i;
                EXPECT_EQ(s16(r + kObjSpeedX), cases[i].run) << i;
                EXPECT_EQ(static_cast<int32_t>(u32(r + kObjX)) < x_at_launch[i], cases[i].run < 0) << i;
            }
    });
    // None of them posts: no link word changed.
    for (uint16_t link = 0; link < 15; ++link) EXPECT_EQ(word_of(link), 0u) << link;
}

// Two runners of one link posting 30 updates apart: the first one's clear
// ends bit 1 while the second still waits; the second's changes nothing.
// A runner that has posted is out of the attack list.
TEST_F(TarnidsD1Stage, TwoRunnersOfOneLinkPostApart) {
    start(stage());
    uint8_t* first = nullptr;
    uint8_t* second = nullptr;
    std::vector<int> open_frames;
    int first_posted = -1, second_posted = -1;
    bool second_waiting_at_clear = false;
    play(260, 200, [&](int level) {
        if (level == 5) first = LinkRunner_Spawn(runner_record(200, 5, 768, 0, 1));
        if (level == 35) second = LinkRunner_Spawn(runner_record(200, 5, 768, 0, 1));
        const bool open = word_of(5) & kLinkDoorsOpen;
        if (open) open_frames.push_back(level);
        if (first && first_posted < 0 && u32(first + kObjStateRoutine) == LinkRunner_Unpost_addr) {
            first_posted = level;
            EXPECT_EQ(u32(first + kObjAttackNode), 0u);
        }
        if (second && second_posted < 0 && u32(second + kObjStateRoutine) == LinkRunner_Unpost_addr) second_posted = level;
        if (first_posted > 0 && level == first_posted + 61)
            second_waiting_at_clear = u32(second + kObjStateRoutine) == LinkRunner_Unpost_addr;
    });
    ASSERT_GT(first_posted, 0);
    EXPECT_EQ(second_posted - first_posted, 30);
    ASSERT_FALSE(open_frames.empty());
    EXPECT_EQ(open_frames.front(), first_posted);
    EXPECT_EQ(open_frames.back(), first_posted + 60);
    EXPECT_EQ(open_frames.size(), 61u);
    EXPECT_TRUE(second_waiting_at_clear);
    EXPECT_TRUE(objects_of(kRomRunnerClass).empty());
}

// A grab: the player is shocked every 4 updates with hit kind 7 and damage
// 1, his hurt timer and flash cleared after each; the runner holding him
// never leaves play; his health running out ends the runner at once,
// leaving sound 213 running.
TEST_F(TarnidsD1Stage, GrabShocksThePlayerUntilHisHealthRunsOut) {
    wk::Stage s = stage();
    put_hurt_recorder(s.player1);
    start(s);
    uint8_t* runner = nullptr;
    std::vector<int> shocks;
    int16_t health = 0;
    int gone_at = -1;
    play(140, 80, [&](int level) {
        if (level == 5) runner = LinkRunner_Spawn(runner_record(160, 6, 256, 0, 1));
        if (level == 20) {
            zn::store16(g_Player1 + kObjHealth, 5);
            health = 5;
            LinkRunner_Touch(runner, g_Player1, 0, 0, 0, 0);
            EXPECT_EQ(u16(runner + kRunnerFlags) & kRunnerHolds, kRunnerHolds);
            EXPECT_EQ(u32(runner + kRunnerGrabbed), zn::addr(g_Player1));
            EXPECT_EQ(u32(runner + kObjScript), 0u);
            EXPECT_EQ(LinkRunner_LeaveTest(runner), 0u);
        }
        if (level > 20 && gone_at < 0) {
            if (s16(g_Player1 + kObjHealth) < health) {
                shocks.push_back(level);
                health = s16(g_Player1 + kObjHealth);
                if (health > 0) {
                    EXPECT_EQ(u16(g_Player1 + kObjHitCooldown), 0u);
                    EXPECT_EQ(u16(g_Player1 + kObjKind) & kKindBlink, 0u);
                }
            }
            if (objects_of(kRomRunnerClass).empty()) gone_at = level;
        }
    });
    // The player's own hurt decides what a shock does (his hurt timer from
    // the contact keeps the first ones off); once they land, one point each.
    ASSERT_EQ(shocks.size(), 5u);
    for (size_t i = 1; i < shocks.size(); ++i) EXPECT_EQ(shocks[i] - shocks[i - 1], 4);
    // Every shock, every 4 updates from the grab on: (player, runner, kind
    // 7, damage 1, -1, -1); the first hurt is the engine's own contact (the
    // parent's slot +34).  The shock that empties his health ends the runner
    // at once.
    const std::vector<zt::RoutineCall> hurts = fx.calls_to(kHurtRecorder);
    ASSERT_GE(hurts.size(), 6u);
    EXPECT_EQ(hurt_levels[0], 20);
    for (size_t i = 1; i < hurts.size(); ++i) {
        const zt::RoutineCall& c = hurts[i];
        EXPECT_EQ(c.ptr(0), g_Player1.host());
        EXPECT_EQ(c.ptr(1), runner);
        EXPECT_EQ(static_cast<int8_t>(c.args[2]), 7);
        EXPECT_EQ(static_cast<int8_t>(c.args[3]), 1);
        EXPECT_EQ(c.value(4), -1);
        EXPECT_EQ(c.value(5), -1);
        if (i > 1) {
            EXPECT_EQ(hurt_levels[i] - hurt_levels[i - 1], 4) << i;
        }
    }
    EXPECT_EQ(hurt_levels.back(), shocks.back());
    EXPECT_EQ(gone_at, shocks.back());
    EXPECT_EQ(heard_count("play 213"), 1u) << heard;
    EXPECT_EQ(word_of(6), 0u);                       // a runner that grabbed never posts
}

// A player whose health outlasts the grab: 30 shocks, 4 updates apart; the
// 30th stops sound 213 and hands the runner to its expire state, which
// removes it on the next update.  No shock follows.
TEST_F(TarnidsD1Stage, AGrabEndsAfterThirtyShocks) {
    wk::Stage s = stage();
    put_hurt_recorder(s.player1);
    start(s);
    uint8_t* runner = nullptr;
    std::vector<int> stops;  // the level frames whose sounds hold a stop of 213
    size_t heard_before = 0;
    int gone_at = -1;
    play(230, 170, [&](int level) {
        if (level == 5) runner = LinkRunner_Spawn(runner_record(160, 6, 256, 0, 1));
        if (level == 20) {
            ASSERT_NE(runner, nullptr);
            zn::store16(g_Player1 + kObjHealth, 0x700);
            LinkRunner_Touch(runner, g_Player1, 0, 0, 0, 0);
        }
        if (heard.find("stop 213", heard_before) != std::string::npos) stops.push_back(level);
        heard_before = heard.size();
        if (level > 20 && gone_at < 0 && objects_of(kRomRunnerClass).empty()) gone_at = level;
    });
    const std::vector<int> shocks = shock_levels(runner);
    ASSERT_EQ(shocks.size(), 30u);
    for (size_t i = 1; i < shocks.size(); ++i) EXPECT_EQ(shocks[i] - shocks[i - 1], 4) << i;
    EXPECT_GT(s16(g_Player1 + kObjHealth), 0);
    // The grab's own stop before its play, then the end's.
    EXPECT_EQ(heard_count("stop 213"), 2u) << heard;
    EXPECT_EQ(heard_count("play 213"), 1u) << heard;
    ASSERT_EQ(stops.size(), 2u) << heard;
    EXPECT_EQ(stops[1], shocks.back());
    EXPECT_EQ(gone_at, shocks.back() + 1);
    EXPECT_EQ(word_of(6), 0u);  // nor did it post, though it carried the post flag
}

// A runner holding a player draws the player's frame again in the blast
// tiles instead of its own picture: palette line 1, each size's tile from
// the table at $15B210, every fourth piece by the V-blank count (piece n of
// P, counted down, shows when count + n is a multiple of 4), flipped in x
// while bit 1 and in y while bit 2 of the count is set.
TEST_F(TarnidsD1Stage, AHoldingRunnerDrawsThePlayerPieceByPieceInTheBlastTiles) {
    constexpr uint32_t kPlayerPiecesAt = 0x3F4000;  // a frame table of the test's
    start(stage());
    std::vector<uint8_t> sizes(16);
    for (int i = 0; i < 16; ++i) sizes[i] = static_cast<uint8_t>(3 * i + 1);
    et::rom_put(kRomBlastPieceTiles, sizes);
    struct Piece {
        int y, size, attr, x;
        bool operator==(const Piece&) const = default;
    };
    // What `draw` adds to a frame's list after a first sprite (the level
    // loop's filler or HUD always comes first).
    const auto drawn = [](const std::function<void()>& draw) {
        Spr_BeginFrame();
        sprite_append(0, 0, 0, 0);
        const uint32_t first = u16(g_SprIndex) + 1;
        draw();
        std::vector<Piece> out;
        for (uint32_t i = first; i <= u16(g_SprIndex); ++i) {
            const uint8_t* e = zn::host(0xFFE226 + 8 * i);  // the main sprite list
            out.push_back({int(u16(e)), int(u8(e + 2)), int(u16(e + 4)), int(u16(e + 6))});
        }
        return out;
    };
    uint8_t* runner = nullptr;
    bool checked = false;
    play(140, 80, [&](int level) {
        if (level == 5) runner = LinkRunner_Spawn(runner_record(160, 6, 256, 0, 1));
        if (level != 20) return;
        ASSERT_NE(runner, nullptr);
        zn::store16(g_Player1 + kObjHealth, 0x700);
        LinkRunner_Touch(runner, g_Player1, 0, 0, 0, 0);
        uint8_t* blast = g_SpriteDefs + kSpriteRecordBytes * u16(g_BlastSprDef);
        // The player shows a frame of six pieces of different sizes.
        zt::FrameTable pieces(24);
        pieces.frame({.pieces = {{.dx = -8, .dy = -16, .size = 0x5}, {.dx = 0, .dy = -16, .size = 0x1},
                                 {.dx = -8, .dy = -8, .size = 0x4}, {.dx = 8, .dy = -24, .size = 0xF},
                                 {.dx = -16, .dy = 0, .size = 0x0}, {.dx = 4, .dy = -4, .size = 0xA}}});
        pieces.place(kPlayerPiecesAt);
        const uint32_t table_was = u32(g_Player1 + kObjFrameTable);
        const uint8_t frame_was = u8(g_Player1 + kObjFrame);
        zn::store32(g_Player1 + kObjFrameTable, kPlayerPiecesAt);
        zn::store8(g_Player1 + kObjFrame, 0);
        // Every piece of the player's frame where the player stands, unlit.
        zn::store32(g_VBlankCount, 0);
        const std::vector<Piece> all =
            drawn([&] { Spr_DrawObjectPieces(g_Player1, zn::host(kRomBlastPieceTiles), blast, 0, 0, 0, 0, 0); });
        ASSERT_EQ(all.size(), 6u);
        for (const Piece& p : all) EXPECT_EQ(p.attr, ((u16(blast + kPieceAttributeBase) | 0x8000) + sizes[p.size]) & 0xFFFF);
        const int count = static_cast<int>(all.size());
        for (uint32_t v = 0; v < 8; ++v) {
            SCOPED_TRACE(v);
            zn::store32(g_VBlankCount, v);
            std::vector<Piece> want;
            for (int i = 0; i < count; ++i) {
                if ((v + static_cast<uint32_t>(count - i)) & 3) continue;
                Piece p = all[i];
                p.attr |= 0x2000 | ((v & 2) ? 0x0800 : 0) | ((v & 4) ? 0x1000 : 0);
                want.push_back(p);
            }
            EXPECT_EQ(drawn([&] { LinkRunner_Draw(runner); }), want);
        }
        zn::store32(g_Player1 + kObjFrameTable, table_was);
        zn::store8(g_Player1 + kObjFrame, frame_was);
        checked = true;
    });
    EXPECT_TRUE(checked);
}

// Two players at half rate: the engine counts the runner's shock countdown
// down by two, so a held player is shocked every second level frame, while
// a wreck's countdown to its next runner (+156) goes down by one a frame,
// its runners leaving at their period.
TEST_F(TarnidsD1Stage, AtHalfRateShocksComeTwiceAsOftenAndRunnersAtTheirPeriod) {
    wk::Stage s = stage();
    s.player2 = s.player1;
    put_hurt_recorder(s.player1);
    start(s);
    uint8_t* runner = nullptr;
    uint8_t* wreck = nullptr;
    std::vector<std::pair<int, int>> waits;  // (level, the wreck's countdown to its next runner)
    bool half_rate = true;
    play(140, 100, [&](int level) {
        half_rate = half_rate && (level < 2 || u8(g_TwoPlayerStep) == 1);
        if (level == 5) {
            set_word(7, kLinkDestroyed);
            wreck = spawn(kRomControlPanelClass, record({0, 230, 60, 7, 20, 768, 0, 0}));
            runner = LinkRunner_Spawn(runner_record(160, 6, 256, 0, 1));
            ASSERT_NE(wreck, nullptr);
            ASSERT_NE(runner, nullptr);
        }
        if (level == 20) {
            zn::store16(g_Player1 + kObjHealth, 5);
            LinkRunner_Touch(runner, g_Player1, 0, 0, 0, 0);
        }
        // (a level frame spans two video frames at half rate)
        if (wreck && level > 20 && level <= 90 && (waits.empty() || waits.back().first != level))
            waits.emplace_back(level, s16(wreck + kPanelRunnerWait));
    });
    EXPECT_TRUE(half_rate);
    const std::vector<int> shocks = shock_levels(runner);
    ASSERT_GE(shocks.size(), 3u);
    for (size_t i = 1; i < shocks.size(); ++i) EXPECT_EQ(shocks[i] - shocks[i - 1], 2) << i;
    std::vector<int> sent;  // the levels at which the countdown started again
    for (size_t i = 1; i < waits.size(); ++i) {
        ASSERT_EQ(waits[i].first, waits[i - 1].first + 1);
        if (waits[i].second == 20 - 1)
            sent.push_back(waits[i].first);
        else
            EXPECT_EQ(waits[i].second, waits[i - 1].second - 1) << waits[i].first;
    }
    ASSERT_GE(sent.size(), 2u);
    for (size_t i = 1; i < sent.size(); ++i) EXPECT_EQ(sent[i] - sent[i - 1], 20) << i;
}

// Panels made from their link word: bits 2 and 3 give level 3, bit 0 a
// wreck without an explosion; a link index past the table is link 0 for
// both panels; other bits never move a linked panel.  One hit more breaks
// the level-3 panel.  A wreck's animation loops to entry 0 with entry 0's
// duration and its first runner leaves 11 updates after it starts.
TEST_F(TarnidsD1Stage, PanelsStartFromTheirLinkWord) {
    start(stage());
    uint8_t *critical = nullptr, *wreck = nullptr, *linked_wreck = nullptr, *linked_waiting = nullptr;
    uint8_t *far_control = nullptr, *far_linked = nullptr;
    std::vector<std::pair<int, int>> entries;  // (level, entry) of the wreck's animation
    int first_runner = -1, wreck_started = -1;
    play(140, 80, [&](int level) {
        if (level == 5) {
            set_word(6, kLinkOneHit | kLinkTwoHits);
            set_word(7, kLinkDestroyed);
            critical = spawn(kRomControlPanelClass, record({0, 260, 60, 6, 1000, 768, 0, 0}));
            wreck = spawn(kRomControlPanelClass, record({0, 230, 60, 7, 40, 768, 0, 0}));
            linked_wreck = spawn(kRomLinkedPanelClass, record({0, 280, 60, 7, 1000, 768, 0, 0}));
            linked_waiting = spawn(kRomLinkedPanelClass, record({0, 290, 60, 6, 1000, 768, 0, 0}));
            far_control = spawn(kRomControlPanelClass, record({0, 100, 60, 20, 1000, 768, 0, 0}));
            far_linked = spawn(kRomLinkedPanelClass, record({0, 110, 60, 20, 1000, 768, 0, 0}));
            for (uint8_t* p : {critical, wreck, linked_wreck, linked_waiting, far_control, far_linked})
                ASSERT_NE(p, nullptr);
            EXPECT_EQ(u16(critical + kPanelLevel), kPanelCritical);
            EXPECT_EQ(u32(critical + kObjStateRoutine), ControlPanel_Critical_addr);
            EXPECT_EQ(u16(wreck + kPanelLevel), kPanelWreck);
            EXPECT_EQ(u32(wreck + kObjStateRoutine), ControlPanel_Wrecked_addr);
            EXPECT_EQ(u16(wreck + kObjKind) & kKindNoBody, kKindNoBody);
            EXPECT_EQ(u32(linked_wreck + kObjStateRoutine), LinkedPanel_Wrecked_addr);
            EXPECT_EQ(u32(linked_waiting + kObjStateRoutine), LinkedPanel_Wait_addr);
            EXPECT_EQ(u16(far_control + kPanelLinkIndex), 0u);
            EXPECT_EQ(u16(far_linked + kPanelLinkIndex), 0u);
            EXPECT_EQ(u32(far_linked + kPanelLinkWord), u32(g_TarnidsD1Flags));
        }
        if (!wreck) return;
        if (wreck_started < 0 && u32(wreck + kObjStateRoutine) == ControlPanel_WreckLoop_addr) wreck_started = level;
        entries.emplace_back(level, s16(wreck + kPanelWreckEntry));
        if (first_runner < 0) {
            for (uint8_t* r : objects_of(kRomRunnerClass))
                if (u16(r + kRunnerLinkIndex) == 7) first_runner = level;
        }
        if (level == 30) hit(critical);
        if (level == 50) {
            // The one wreck sprite record takes each wreck's frame as it is
            // drawn.
            const uint8_t* shared = g_SpriteDefs + kSpriteRecordBytes * u16(g_ControlPanelSprDef2);
            const auto frame_of = [](const uint8_t* p) {
                return u8(zn::host(u32(p + kPanelWreckTable) + 2 + 4 * s16(p + kPanelWreckEntry) + kWreckFrame));
            };
            ControlPanel_Draw(wreck);
            EXPECT_EQ(u8(shared + kRecFrame), frame_of(wreck));
            LinkedPanel_Draw(linked_wreck);
            EXPECT_EQ(u8(shared + kRecFrame), frame_of(linked_wreck));
            EXPECT_NE(frame_of(wreck), frame_of(linked_wreck));
        }
        if (level == 40) {
            EXPECT_EQ(word_of(6) & kLinkDestroyed, kLinkDestroyed);
            EXPECT_EQ(u32(critical + kObjStateRoutine), ControlPanel_WreckLoop_addr);
            EXPECT_EQ(u32(linked_waiting + kObjStateRoutine), LinkedPanel_WreckLoop_addr);
        }
        if (level == 25) {
            EXPECT_EQ(u32(linked_waiting + kObjStateRoutine), LinkedPanel_Wait_addr);
        }
    });
    EXPECT_EQ(first_runner - wreck_started, 11);
    // Entries 0 (5 updates) and 1 (7): the table starts again at entry 0.
    std::vector<int> changes;
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].second != entries[i - 1].second) changes.push_back(entries[i].second);
    ASSERT_GE(changes.size(), 4u);
    EXPECT_EQ(changes[0], 1);
    EXPECT_EQ(changes[1], 0);
    EXPECT_EQ(changes[2], 1);
    // No explosion for the panels made as wrecks: the only ones are the
    // critical panel's break and the burst of the linked panel of its link.
    EXPECT_EQ(heard_count("play 56"), 2u) << heard;
}

}  // namespace tarnids_d1_objects_test
}  // namespace
