// A whole select with four players on a synthetic cartridge: the panels and
// choosers are spawned as the game spawns them (over the root class, run by
// their timers and drawn by the draw list), the pads are scripted, and at a
// chosen frame the screen is compared with a golden picture; afterwards
// the player records and the extra players' contexts hold the characters
// picked.
#include <functional>
#include <map>

#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_routines.h"
#include "game/players/player_select.h"
#include "machine/machine_block.h"
#include "machine/vdp/vdp_ports.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/player_select/select_fixture.h"

namespace pst {
namespace {

constexpr uint32_t kActivateTest = et::fixture(0);
constexpr int kPictureFrame = 150;

class FourPlayers : public SelectTest {
protected:
    void SetUp() override {
        SelectTest::SetUp();
        opt_players = 4;
        Spr_InitTable();  // the wide list's chain, as the interlude leaves it
        fx.answer(kActivateTest, 1, 1);
        fx.install();
        zt::object_table(16);
        zt::ClassRecord().slot(kClassCreate, ObjBase_Create_addr).slot(kClassActivate, Obj_Activate_addr).place(kRootRecord);
        zt::ClassRecord()
            .parent(kRootRecord)
            .slot(kClassSpawn, Obj_Spawn_addr)
            .slot(kClassCreate, CharChooser_Create_addr)
            .slot(kClassDraw, CharChooser_Draw_addr)
            .slot(kClassActivateTest, kActivateTest)
            .slot(kClassActivate, CharChooser_Start_addr)
            .slot(kClassDeactivateTest, CharChooser_Never_addr)
            .slot(kClassUpdate, Obj_Update_addr)
            .slot(78, CharChooser_Still_addr)
            .slot(kClassFrame, CharChooser_SetPose_addr)
            .place(kRomChooserClass);
        zt::ClassRecord()
            .parent(kRootRecord)
            .slot(kClassSpawn, Obj_Spawn_addr)
            .slot(kClassCreate, PlayerPanel_Create_addr)
            .slot(kClassDraw, PlayerPanel_Draw_addr)
            .slot(kClassActivateTest, kActivateTest)
            .slot(kClassActivate, Obj_Activate_addr)
            .slot(kClassDeactivateTest, PlayerPanel_Never_addr)
            .slot(kClassUpdate, Obj_Update_addr)
            .slot(78, PlayerPanel_Still_addr)
            .place(kRomPanelClass);
        // Standing and picked scripts that show the select frame.
        for (int c = 0; c < 7; ++c) {
            const auto frame = zt::AnimEntry::frame(static_cast<uint8_t>(kSelectFrames[c].second));
            zt::AnimScript{.flags = 0, .step = 8, .entries = {frame}}.place(kRomStandScripts[c]);
            zt::AnimScript{.flags = 1, .step = 8, .entries = {frame}}.place(kRomPickedScripts[c]);
        }
        for (uint32_t record : kRomSelectRecords) et::rom_put(record + kSelRecPickSound, {255});
        put_icons();
        portraits();
        set16(g_PlayerTiles, 8);
        set16(g_P1VramTile, 600);
        set16(g_P2VramTile, 700);
        set16(g_VramTileLimit, 0x7FF);
        set32(g_SceneFrameHook, Interlude_FrameHook_addr);
        set32(g_SceneDrawHook, Draw_RunList_addr);
        set16(g_TextWinTop, 3);
        set16(g_TextWinLeft, 5);
        set16(g_TextWinBottom, 22);
        set16(g_TextWinRight, 34);
        set8(g_ScnCognaraUmbraSi, 18);
        set16(g_SceneIndex, 30);
        // Player 1 plays Brunok; the others are out, with lives.
        set8(g_P1CharIndex, 0);
        set8(g_P2CharIndex, kNoChar);
        set16(g_P1Lives, 3);
        set16(g_P2Lives, 3);
        for (int n = 3; n <= 4; ++n) {
            set8(p34_context(n) + kCtxCharIndex, kNoChar);
            set16(p34_context(n) + kCtxLives, 5);
        }
        zn::a7_set(0xFFFF00);
        vt::standard_mode(true);
        machine.vdp.regs[2] = 0x38;  // planes A and B on the text's name table at $E000
        machine.vdp.regs[4] = 0x07;
        machine.vdp.regs[5] = 0x78;  // the sprite table at $F000
        machine.vdp.regs[13] = 0x04; // h-scroll at $1000, clear of the cursor images
        set16(g_VdpReg1, 0x8144);    // display on, mode 5: register 1 as the game keeps it
    }

    // Icons 7 and 8 (the cursor frames): a square outline in colour 2 or 3.
    static void put_icons() {
        std::vector<uint8_t> art(2 * 512, 0);
        for (int icon = 0; icon < 2; ++icon)
            for (int k = 0; k < 32; ++k)
                for (auto [x, y] : {std::pair{k, 0}, std::pair{k, 31}, std::pair{0, k}, std::pair{31, k}}) {
                    uint8_t& byte = art[512 * icon + 32 * ((x / 8) * 4 + y / 8) + 4 * (y % 8) + (x % 8) / 2];
                    const uint8_t pen = static_cast<uint8_t>(2 + icon);
                    byte = x % 2 ? static_cast<uint8_t>((byte & 0xF0) | pen) : static_cast<uint8_t>((byte & 0x0F) | pen << 4);
                }
        et::rom_put(0x0608E2 + 0x100, art);
        et::rom_put_words(0x0608E8, {0x0100, 0x0300});
        et::rom_put_words(0x060918 + 20 * 7, {0});
        et::rom_put_words(0x060918 + 20 * 8, {2});
        std::vector<uint8_t> glyphs(16, 0x18);  // the digits 3 and 4: a bar
        et::rom_put(0x1F4666 + 8 * (51 - 32), glyphs);
    }

    // The pads: raw words of each player from a frame on.
    void press(int frame, int player, uint16_t buttons) { script[frame][player] = buttons; }
    void apply_pads(int frame) {
        const auto it = script.find(frame);
        if (it == script.end()) return;
        for (auto [player, buttons] : it->second) {
            if (player == 1) set16(g_Pad1Raw, buttons);
            if (player == 2) set16(g_Pad2Raw, buttons);
            if (player >= 3) set16(p34_context(player) + kCtxPadRaw, buttons);
        }
    }

    // For the picture, the sprite table and tiles as the last V-blank left
    // them, and tiles and colours to see things by.
    static vt::Picture picture() {
        for (int t = 0; t < 116; ++t) vt::fill_tile(static_cast<int>(kIconTile) + t, 4 + t / 12);
        for (int t = 1472; t < 1792; ++t) vt::fill_tile(t, 1 + (t >> 6) % 14);
        vt::distinct_palette();
        return vt::render_picture();
    }

    std::map<int, std::map<int, uint16_t>> script;
};

TEST_F(FourPlayers, JoinMovePickAndConfirm) {
    press(3, 2, kPadStart);    // player 2 joins: the first free character, optrel
    press(5, 2, 0);
    press(6, 3, kPadStart);    // player 3 joins while player 2's chooser is busy: waits
    press(8, 3, 0);
    press(9, 4, kPadStart);    // player 4 too, after player 3
    press(11, 4, 0);
    press(80, 1, kPadRight);   // player 1 moves on from brunok past the taken ones
    press(82, 1, 0);
    for (int n = 1; n <= 4; ++n) {
        press(170, n, kPadStart);  // everybody confirms
        press(172, n, 0);
    }

    int frame = 0;
    vt::Picture shot;
    zt::FrameWaitStub waits([&] {
        ++frame;
        Dma_Flush();  // the V-blank's uploads: the sprite list and the queued tiles
        apply_pads(frame);
        if (frame == kPictureFrame) shot = picture();
        if (frame == 400) {
            ADD_FAILURE() << "the select did not end";
            set16(g_SceneExitTimer, 1);
        }
    });
    PlayerSelect_Run();

    EXPECT_TRUE(vt::matches_golden(shot, "select_four_players"));
    EXPECT_EQ(u8(g_P1CharIndex), 4u);  // brunok -> mindra: optrel, tessan and porvine are taken
    EXPECT_EQ(u8(g_P2CharIndex), 1u);
    // Player 4's panel runs before player 3's: its latched Start is taken first.
    EXPECT_EQ(u8(p34_context(3) + kCtxCharIndex), 3u);
    EXPECT_EQ(u8(p34_context(4) + kCtxCharIndex), 2u);
    EXPECT_EQ(u32(g_Player1), kCharClassRecords[4]);
    EXPECT_EQ(u32(g_Player2), kCharClassRecords[1]);
    EXPECT_EQ(u32(g_Player3.host()), kCharClassRecords[3]);
    EXPECT_EQ(u32(g_Player4.host()), kCharClassRecords[2]);
    EXPECT_EQ(u16(g_Player4.host() + kObjStateWord), 0xC000u);
    EXPECT_EQ(u16(p34_context(4) + kCtxHealth), 0x700u);
    EXPECT_EQ(u16(p34_context(4) + kCtxLives), 4u);
    EXPECT_EQ(u16(g_P2Lives), 2u);
    EXPECT_EQ(u16(g_P34State.host() + kP34Selecting), 0u);
}

}  // namespace
}  // namespace pst
