// The select loop: the character pool, the spawns, labels and lives counts
// of each frame, when it ends, and the results in the player records.  The
// panels and choosers are fixture spawns here; the frame hook plays the
// players' part on the cursors.
#include <functional>

#include "game/players/player_select.h"
#include "machine/machine_block.h"
#include "machine/vdp/vdp_ports.h"
#include "runtime/cpu_context.h"
#include "tests/player_select/select_fixture.h"

namespace pst {
namespace {

class SelectRun : public SelectTest {
protected:
    void SetUp() override {
        SelectTest::SetUp();
        fx.add(et::fixture(0), 5).add(et::fixture(1), 5);
        fx.add(et::fixture(2), 0, [this](const zt::RoutineCall&) {
            ++frames;
            if (on_frame) on_frame(frames);
            return 0u;
        });
        fx.add(et::fixture(3), 0);
        fx.install();
        portraits();
        et::rom_put_words(kRomPanelClass + kClassSpawn, {0x003F, 0x0000});
        et::rom_put_words(kRomChooserClass + kClassSpawn, {0x003F, 0x0010});
        set32(g_SceneFrameHook, et::fixture(2));
        set32(g_SceneDrawHook, et::fixture(3));
        put_text(kRomLabelP1, "AB");
        put_text(kRomLabelP2, "CD");
        set8(g_ScnCognaraUmbraSi, 18);
        set16(g_SceneIndex, 30);
        set8(g_P1CharIndex, 0);
        set8(g_P2CharIndex, 1);
        set16(g_P1Lives, 3);
        set16(g_P2Lives, 3);
        zn::a7_set(0xFFFF00);
        et::vdp_mode5();
        // The text window as the interlude leaves it.
        set16(g_TextWinTop, 3);
        set16(g_TextWinLeft, 5);
        set16(g_TextWinBottom, 22);
        set16(g_TextWinRight, 34);
    }

    // Runs the select; at each frame wait the sprites written so far are kept.
    void select() {
        frames = 0;
        zt::FrameWaitStub waits([this] { frame_sprites.push_back(written()); });
        PlayerSelect_Run();
    }
    // From frame n on, every cursor with a character is ready.
    std::function<void(int)> confirm_at(int n) {
        return [n](int frame) {
            if (frame < n) return;
            for (int p = 1; p <= 2; ++p)
                if (u8(cursor(p) + kCurChar) != kNoChar) set8(cursor(p) + kCurReady, 1);
        };
    }

    int frames = 0;
    std::function<void(int)> on_frame;
    std::vector<std::vector<Entry>> frame_sprites;
};

TEST_F(SelectRun, SpawnsAPanelThenAChooserPerCursorAndEndsTwoFramesAfterAllAreReady) {
    on_frame = confirm_at(3);
    select();
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(fx.order(), (std::vector<uint32_t>{et::fixture(0), et::fixture(0), et::fixture(1), et::fixture(1),
                                                 // then the frames' hooks
                                                 et::fixture(2), et::fixture(3), et::fixture(2), et::fixture(3),
                                                 et::fixture(2), et::fixture(3), et::fixture(2), et::fixture(3)}));
    const auto panels = fx.calls_to(et::fixture(0));
    EXPECT_EQ(panels[0].args, (std::vector<uint32_t>{0, kRomPanelClass, 0, 0, kCursor1}));
    EXPECT_EQ(panels[1].args, (std::vector<uint32_t>{0, kRomPanelClass, 0, 0, kCursor2}));
    EXPECT_EQ(fx.calls_to(et::fixture(1))[1].args, (std::vector<uint32_t>{0, kRomChooserClass, 0, 0, kCursor2}));
    EXPECT_EQ(u16(g_SceneVar3B02), 7u);
    EXPECT_EQ(u8(g_InLevelLoop), 0u);
    EXPECT_EQ(zn::a7_get(), 0xFFFF00u);
    // The cursors were where the game kept them, with their portraits' VRAM one after the other.
    EXPECT_EQ(u32(g_SceneVar3B28) & 0xFFFFFF, kCursor1);
    EXPECT_EQ(u16(cursor(2) + kCurVramTile), 200u + u16(cursor(1) + kCurTiles));
}

TEST_F(SelectRun, WithNobodyConfirmedTheSelectNeverEnds) {
    set8(g_P1CharIndex, kNoChar);
    set8(g_P2CharIndex, kNoChar);
    on_frame = [](int frame) {
        if (frame == 50) hold(1, 2, true);  // somebody finally joins and confirms
    };
    select();
    EXPECT_EQ(frames, 51);
}

TEST_F(SelectRun, FerroxIsNotOnOfferBeforeTheUmbrasiBriefing) {
    struct Case {
        int16_t scene;
        int32_t option;
        uint8_t p1_after;
        int icons;
    };
    const Case cases[] = {{17, 0, 4, 6}, {18, 0, 6, 7}, {17, 1, 6, 7}};
    for (const Case& c : cases) {
        frame_sprites.clear();
        opt_ferrox = c.option;
        set16(g_SceneIndex, static_cast<uint16_t>(c.scene));
        set8(g_P1CharIndex, kFerroxChar);
        set8(g_P2CharIndex, 2);
        set16(g_P1Health, 0x123);
        randoms(2, 4);  // the first draw is player 2's character, the second not
        on_frame = confirm_at(1);
        select();
        EXPECT_EQ(u8(g_P1CharIndex), c.p1_after) << c.scene << " " << c.option;
        EXPECT_EQ(u32(g_Player1), kCharClassRecords[c.p1_after]);
        EXPECT_EQ(u16(g_P1Health), 0x123u);
        int icons = 0;
        for (const Entry& e : frame_sprites.at(0)) icons += e.size == 11;
        EXPECT_EQ(icons, c.icons);
    }
}

TEST_F(SelectRun, TheChoicesGoIntoThePlayerRecords) {
    set8(g_P1CharIndex, kNoChar);  // joins during the select
    set16(g_P1Health, 0);
    set8(g_P2CharIndex, 2);  // keeps a character and its health
    set16(g_P2Health, 0x300);
    on_frame = [](int frame) {
        if (frame != 2) return;
        hold(1, 5, true);
        hold(2, 2, true);
    };
    select();
    EXPECT_EQ(u8(g_P1CharIndex), 5u);
    EXPECT_EQ(u16(g_P1Health), 0x700u);
    EXPECT_EQ(u32(g_Player1), kCharClassRecords[5]);
    EXPECT_EQ(u16(g_Player1 + kObjStateWord), 0xC000u);
    EXPECT_EQ(u8(g_P2CharIndex), 2u);
    EXPECT_EQ(u16(g_P2Health), 0x300u);
    EXPECT_EQ(u32(g_Player2), kCharClassRecords[2]);

    // A character outside 0-6 leaves the game.
    set8(g_P2CharIndex, 3);
    on_frame = [](int) {
        set8(cursor(1) + kCurReady, 1);
        set8(cursor(2) + kCurChar, 9);
        set8(cursor(2) + kCurReady, 1);
    };
    select();
    EXPECT_EQ(u8(g_P2CharIndex), kNoChar);
    EXPECT_EQ(u32(g_Player2), 0u);
    EXPECT_EQ(u16(g_Player2 + kObjStateWord), 0u);
}

TEST_F(SelectRun, LabelsAndLivesCountsShowOnlyForPlayersWhoCanPlay) {
    struct Case {
        uint16_t lives;
        std::vector<int> digits;
        int first_x;
    };
    const Case cases[] = {{3, {3}, 66}, {12, {1, 2}, 62}, {123, {9, 3}, 62}};
    for (const Case& c : cases) {
        frame_sprites.clear();
        set8(g_P1CharIndex, 0);
        set16(g_P1Lives, c.lives);
        set8(g_P2CharIndex, kNoChar);  // out, no lives: neither label nor count
        set16(g_P2Lives, 0);
        on_frame = confirm_at(1);
        select();
        std::vector<Entry> lives;
        for (const Entry& e : frame_sprites.at(0))
            if (e.y == 326) lives.push_back(e);
        ASSERT_EQ(lives.size(), 3 + c.digits.size()) << c.lives;
        const std::string prefix = "P1x";
        for (size_t i = 0; i < lives.size(); ++i) {
            EXPECT_EQ(lives[i].x, c.first_x + 8 * static_cast<int>(i) + 128) << c.lives << " " << i;
            EXPECT_EQ(lives[i].size, 0);
            const int expected = i < 3 ? kLivesTextAttrP1 + prefix[i] : kLivesDigitAttrP1 + c.digits[i - 3];
            EXPECT_EQ(lives[i].attr, expected) << c.lives << " " << i;
        }
    }
    const auto cell = [](int row, int column) {
        const uint32_t a = 0xE000 + 128 * row + 2 * column;
        return machine.vdp.vram[a] << 8 | machine.vdp.vram[a + 1];
    };
    EXPECT_NE(cell(22, 5), 0);   // player 1's label
    EXPECT_EQ(cell(22, 24), 0);  // none for player 2
    // Player 2 with lives gets the label, and the lives count once its cursor holds a character.
    set16(g_P2Lives, 2);
    frame_sprites.clear();
    on_frame = [](int frame) {
        if (frame == 2) hold(2, 4);
        if (frame == 3) {
            hold(1, 0, true);
            set8(cursor(2) + kCurReady, 1);
        }
    };
    select();
    const auto count_p2 = [](const std::vector<Entry>& sprites) {
        int n = 0;
        for (const Entry& e : sprites) n += e.y == 326 && e.x >= 202 + 128;
        return n;
    };
    EXPECT_EQ(count_p2(frame_sprites.at(0)), 0);
    EXPECT_EQ(count_p2(frame_sprites.at(1)), 4);
    EXPECT_NE(cell(22, 24), 0);
}

// At half rate each frame waits for the second video frame's tick; with
// V-interrupts masked it never comes, and the wait ends at the polling limit.
TEST_F(SelectRun, AHalfRateWaitWithoutVInterruptsStopsAtThePollingLimit) {
    set8(g_TwoPlayerStep, 1);
    vdp_control_write_word(0x8114);  // V-int off
    EXPECT_EXIT(PlayerSelect_Run(), testing::ExitedWithCode(3), "stuck polling the frame tick");
}

TEST_F(SelectRun, AStackBelowTheCursorsPlaceEndsTheProgram) {
    zn::a7_set(kCursor1 - 2);
    EXPECT_EXIT(PlayerSelect_Run(), testing::ExitedWithCode(5), "PlayerSelect_Run: A7 \\$FFFE22 is below the original's frame");
}

}  // namespace
}  // namespace pst
