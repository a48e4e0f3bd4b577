// The select with three or four players: set-up and join prompts, the tile
// budget, lives counts, palette line 2, the cursor images with digits and
// the select-screen idles.
#include <array>

#include "machine/machine_block.h"
#include "tests/player_select/select_fixture.h"

namespace pst {
namespace {

constexpr uint32_t kFont = 0x1F4666;

class P34Select : public SelectTest {
protected:
    void SetUp() override {
        SelectTest::SetUp();
        opt_players = 4;
        et::vdp_mode5();
    }
    static uint16_t vram_word(uint32_t address) {
        return static_cast<uint16_t>(machine.vdp.vram[address] << 8 | machine.vdp.vram[address + 1]);
    }
    // The five characters of a name-table word run, as text (attribute taken off).
    static std::string prompt(uint32_t address, uint16_t attribute) {
        std::string text;
        for (uint32_t k = 0; k < 5; ++k) text += static_cast<char>(vram_word(address + 2 * k) - attribute + 32);
        return text;
    }
    static uint16_t pixel(uint32_t image, int x, int y) {  // in a 16-tile cursor image at VRAM $F800
        const uint32_t tile = static_cast<uint32_t>((x / 8) * 4 + y / 8);
        const uint8_t byte = machine.vdp.vram[0xF800 + 512 * image + 32 * tile + 4 * (y % 8) + (x % 8) / 2];
        return x % 2 ? byte & 0x0F : byte >> 4;
    }
};

TEST_F(P34Select, SetUpSpawnsTheExtraCursorsObjectsAndPromptsEveryoneWhoCanPlay) {
    fx.add(et::fixture(0), 5).add(et::fixture(1), 5);
    fx.install();
    et::rom_put(kRomPanelClass + kClassSpawn, {0x00, 0x3F, 0x00, 0x00});
    et::rom_put(kRomChooserClass + kClassSpawn, {0x00, 0x3F, 0x00, 0x10});
    set16(g_PlayerTiles, 40);
    set16(g_P1VramTile, 300);
    set16(g_P2VramTile, 400);
    set32(g_ScaleParamsPtr, 0xFF8000);
    set16(g_P1Lives, 3);           // player 1: lives
    set16(g_P2Lives, 0);           // player 2: neither lives nor a character
    set8(p34_context(3) + kCtxCharIndex, 4);  // player 3: a character, no lives
    set16(p34_context(3) + kCtxLives, 0);
    set16(p34_context(4) + kCtxLives, 0);     // player 4: out
    set8(cursor(3) + kCurDelay + 1, 0x55);
    P34_SelectSetup(36);

    const auto panels = fx.calls_to(et::fixture(0));
    const auto choosers = fx.calls_to(et::fixture(1));
    ASSERT_EQ(panels.size(), 2u);
    ASSERT_EQ(choosers.size(), 2u);
    EXPECT_EQ(fx.order(), (std::vector<uint32_t>{et::fixture(0), et::fixture(1), et::fixture(0), et::fixture(1)}));
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(panels[j].args, (std::vector<uint32_t>{0, kRomPanelClass, 0, 0, 0xFE0300u + 66 * j}));
        EXPECT_EQ(choosers[j].args, (std::vector<uint32_t>{0, kRomChooserClass, 0, 0, 0xFE0300u + 66 * j}));
    }
    const uint8_t* c3 = cursor(3);
    EXPECT_EQ(u8(c3 + kCurPlayer), 3u);
    EXPECT_EQ(u8(c3 + kCurChar), 4u);
    EXPECT_EQ(u16(c3 + kCurIconX), icon_x(4));
    EXPECT_EQ(u8(c3 + kCurIcon), 7u);
    EXPECT_EQ(u16(c3 + kCurDelay), 0u);
    EXPECT_EQ(u16(c3 + kCurTiles), 36u);
    EXPECT_EQ(u16(c3 + kCurVramTile), 300u);
    EXPECT_EQ(u32(c3 + kCurParams), 0xFF8000u);
    EXPECT_EQ(u16(cursor(4) + kCurVramTile), 400u);
    EXPECT_EQ(u8(cursor(4) + kCurIcon), 8u);
    EXPECT_EQ(s16(cursor(4) + kCurIconX), -200);
    EXPECT_EQ(u16(g_P34State.host() + kP34Selecting), 1u);

    EXPECT_EQ(prompt(0xEA80 + 2 * 6, 0xE640), "PRESS");
    EXPECT_EQ(prompt(0xEB00 + 2 * 6, 0xE640), "START");
    EXPECT_EQ(vram_word(0xEA80 + 2 * 14), 0u);  // player 2: no prompt
    EXPECT_EQ(prompt(0xEA80 + 2 * 21, 0xC640), "PRESS");
    EXPECT_EQ(vram_word(0xEA80 + 2 * 29), 0u);  // player 4: no prompt
    P34_DrawJoinPrompt(4, 1);
    EXPECT_EQ(prompt(0xEA80 + 2 * 29, 0xC680), "READY");
    EXPECT_EQ(prompt(0xEB00 + 2 * 29, 0xC680), "     ");
}

TEST_F(P34Select, APortraitLargerThanThePlayersAreasEndsTheProgram) {
    set16(g_PlayerTiles, 35);
    EXPECT_EXIT(P34_SelectSetup(36), testing::ExitedWithCode(5),
                "PlayerSelect_Run: a portrait takes 36 tiles, players 1-2's areas have 35");
}

TEST_F(P34Select, LivesCountsShowTheMarkAndOneOrTwoDigits) {
    struct Case {
        int player;
        uint16_t lives;
        std::vector<std::array<int, 2>> tiles_x;  // attribute offset, x
    };
    const Case cases[] = {
        {1, 12, {{44, 74 - 16 + 128}, {17, 74 - 16 + 144}, {18, 74 - 16 + 152}}},
        {2, 5, {{44, 114 - 12 + 128}, {21, 114 - 12 + 144}}},
        {3, 100, {{44, 209 - 16 + 128}, {25, 209 - 16 + 144}, {16, 209 - 16 + 152}}},
        {4, 137, {{44, 249 - 16 + 128}, {25, 249 - 16 + 144}, {23, 249 - 16 + 152}}},
    };
    const uint16_t attribute[] = {0x66C0, 0x6680, 0x46C0, 0x4680};
    for (const Case& c : cases) {
        open_frame();
        for (int n = 1; n <= 4; ++n) hold(n, kNoChar);
        hold(c.player, 1);
        set16(c.player == 1 ? g_P1Lives.host() : c.player == 2 ? g_P2Lives.host() : p34_context(c.player) + kCtxLives,
              c.lives);
        P34_DrawLivesCounts();
        const auto e = written(et::kWideList);
        ASSERT_EQ(e.size(), c.tiles_x.size()) << c.lives;
        for (size_t i = 0; i < e.size(); ++i) {
            EXPECT_EQ(e[i].attr, attribute[c.player - 1] + c.tiles_x[i][0]) << c.lives << " " << i;
            EXPECT_EQ(e[i].x, c.tiles_x[i][1]) << c.lives << " " << i;
            EXPECT_EQ(e[i].y, 326);
            EXPECT_EQ(e[i].size, 0);
        }
    }
    // Nobody with a character: no counts, whatever the lives.
    open_frame();
    for (int n = 1; n <= 4; ++n) hold(n, kNoChar);
    set16(g_P1Lives, 0);
    P34_DrawLivesCounts();
    EXPECT_EQ(u16(g_SprIndex), 161u);  // still on the wide list's head
}

TEST_F(P34Select, PaletteLineTwoIsReworkedButNotDuringAFade) {
    const uint32_t line2 = 64, line3 = 96;
    set16(g_PalBase + line3 + 16, 0x0008);  // colour 8: red 4
    set16(g_PalBase + line3 + 18, 0x000E);  // colour 9: red 7
    set16(g_PalBase + line3 + 20, 0x00A0);  // colour 10: green 5
    set16(g_PalBase + line3 + 22, 0x0020);  // colour 11: green 1
    set16(g_PalBase + line2, 0x0EEE);
    set8(g_PalFadeActive, 1);
    P34_RefreshSelectPalette();
    EXPECT_EQ(u16(g_PalBase + line2), 0x0EEEu);
    EXPECT_EQ(u8(g_PalBaseDirty), 0u);
    set8(g_PalFadeActive, 0);
    P34_RefreshSelectPalette();
    const uint16_t expected[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0x00AE, 0x00EE, 0x0E84, 0x0E00, 0x00CE, 0x00EE, 0x0E84, 0x0EA6};
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(u16(g_PalBase + line2 + 2 * i), expected[i]) << i;
    EXPECT_EQ(u8(g_PalBaseDirty), 1u);
    set8(g_PalBaseDirty, 0);
    P34_RefreshSelectPalette();  // nothing differs now
    EXPECT_EQ(u8(g_PalBaseDirty), 0u);
}

TEST_F(P34Select, CursorImagesMovePlayer2sFrameAndOutlineTheDigits) {
    // Icon 7: a frame of colour 2 with its inside from column 4; icon 8 the
    // same in colour 3 with an inside at columns 10-12, rows 5-20.
    std::vector<uint8_t> art(2 * 512, 0);
    const auto put = [&art](int icon, int x, int y, uint8_t colour) {
        const int tile = (x / 8) * 4 + y / 8;
        uint8_t& byte = art[512 * icon + 32 * tile + 4 * (y % 8) + (x % 8) / 2];
        byte = x % 2 ? (byte & 0xF0) | colour : static_cast<uint8_t>((byte & 0x0F) | colour << 4);
    };
    for (int k = 0; k < 32; ++k) {
        put(0, k, 0, 2);
        put(1, k, 0, 3);
    }
    put(0, 4, 10, 9);
    for (int y = 5; y <= 20; ++y)
        for (int x = 10; x <= 12; ++x) put(1, x, y, 5);
    et::rom_put(0x0608E2 + 0x100, art);
    et::rom_put_words(0x0608E8, {0x0100, 0x0300});
    et::rom_put_words(0x060918 + 20 * 7, {0});
    et::rom_put_words(0x060918 + 20 * 8, {2});
    std::vector<uint8_t> glyphs(16, 0);
    glyphs[8 + 7] = 0x80;  // "4": one pixel, the glyph's bottom-left
    glyphs[0] = 0x40;      // "3": one pixel, top row, second column
    et::rom_put(kFont + 8 * (51 - 32), glyphs);
    P34_BuildSelectPortraits();

    // Player 2: the frame kept, the inside moved to start at column 4.
    EXPECT_EQ(pixel(0, 7, 0), 3);
    EXPECT_EQ(pixel(0, 4, 5), 5);
    EXPECT_EQ(pixel(0, 6, 20), 5);
    EXPECT_EQ(pixel(0, 10, 5), 0);
    // Player 3: player 1's frame, empty inside, "3" in colour 15 ending left
    // of (12, 20): the glyph's pixel at mask (2, 1) lands on (12 - 2 - 1 + 2, 20 - 9 + 1).
    EXPECT_EQ(pixel(1, 7, 0), 2);
    EXPECT_EQ(pixel(1, 4, 10), 0);
    EXPECT_EQ(pixel(1, 11, 12), 15);
    EXPECT_EQ(pixel(1, 10, 11), 1);
    EXPECT_EQ(pixel(1, 12, 13), 1);
    EXPECT_EQ(pixel(1, 13, 12), 0);
    // Player 4: player 2's frame and "4" in colour 13: its pixel at mask (1, 8).
    EXPECT_EQ(pixel(2, 0, 0), 3);
    EXPECT_EQ(pixel(2, 11, 19), 13);
    EXPECT_EQ(pixel(2, 12, 20), 1);
    EXPECT_EQ(pixel(2, 11, 21), 0);  // below the mask
}

TEST_F(P34Select, IdlesStartPastTheCharactersThresholdTessansIsFixed) {
    fx.add(et::fixture(2), 2);
    fx.install();
    zt::object_table(8);
    zt::ClassRecord().slot(kClassFrame, et::fixture(2)).place(kRootRecord);
    struct Case {
        uint8_t character;
        uint16_t threshold;  // the select record's, ignored for Tessan
        uint16_t random;
        uint16_t started;
    };
    const Case cases[] = {{2, 100, 3797, 0}, {2, 4000, 3798, 1}, {0, 100, 100, 0}, {0, 100, 101, 1}, {255, 0, 4000, 0}};
    uint8_t* chooser = slot(3);
    for (const Case& c : cases) {
        uint32_t script = 0;
        if (c.character <= 6) {
            const uint32_t record = kRomSelectRecords[c.character];
            script = zt::AnimScript{.flags = 1, .step = 4, .entries = {zt::AnimEntry::frame(0)}}.place(record + 0x100);
            et::rom_put_words(record + kSelRecIdleThreshold, {c.threshold});
            et::rom_put_words(record + kSelRecIdleScript, {static_cast<uint16_t>(script - record)});
        }
        hold(1, c.character);
        set32(chooser + kObjClass, kRootRecord);
        set32(chooser + kChCursor, kCursor1);
        set32(chooser + kObjScript, 0);
        randoms(c.random, 0);
        EXPECT_EQ(P34_MaybeIdle(chooser), c.started) << int(c.character) << " " << c.random;
        EXPECT_EQ(u32(chooser + kObjScript), c.started ? script : 0u);
    }
}

TEST_F(P34Select, ChooserColumns) {
    const uint8_t expected[] = {0, 68, 130, 191, 253};
    for (int n = 0; n <= 4; ++n) EXPECT_EQ(P34_SelectColumnX(n), expected[n]);
}

}  // namespace
}  // namespace pst
