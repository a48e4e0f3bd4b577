#include "tests/fixture_game/fixture_game.h"

#include <cstdlib>

#include "extensions/players34.h"
#include "extensions/players34_window.h"
#include "game/engine/object_data.h"
#include "game/engine/sprite_list.h"
#include "game/engine/sprite_routines.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/vdp/vdp_ports.h"
#include "machine/z80/z80_bus.h"
#include "runtime/cpu_context.h"
#include "runtime/fiber.h"
#include "runtime/memory.h"
#include "runtime/zarn2_globals.h"

namespace fixture {

Behaviour behaviour;

namespace {

uint8_t* ram(uint32_t address) { return zn::host(address); }

// The play command as the game posts it: each byte into the ring at the
// write index, then the index moved past it.
void post_song(uint8_t song) {
    bus_z80_busreq_write(0x100);
    bus_z80_reset_write(0x100);  // out of reset with the bus held: granted
    uint8_t index = bus_z80_ram_read(0x0036) & 63;
    for (uint8_t byte : {uint8_t(0xFF), uint8_t(0x10), song}) {
        bus_z80_ram_write(0x1B40u + index, byte);
        index = (index + 1) & 63;
        bus_z80_ram_write(0x0036, index);
    }
}

// All four pad words folded into a running hash, so that a seat whose pads
// differ (a wrong netplay prediction) keeps a different state until a
// rollback repairs it.
void fold_pads() {
    uint32_t h = zn::load32(ram(kPadHash));
    if (h == 0) h = 0x811C9DC5u;
    const uint16_t pads[4] = {machine.pad_word[0], machine.pad_word[1], g_ExtraPadWords[0],
                              g_ExtraPadWords[1]};
    for (uint16_t pad : pads)
        for (int shift : {0, 8}) {
            h ^= (pad >> shift) & 0xFF;
            h *= 16777619u;
        }
    zn::store32(ram(kPadHash), h);
}

// --- The extra players ----------------------------------------------------------------

constexpr uint16_t kArtTiles = 4;
constexpr uint16_t kPadUpBit = 0x01, kPadDownBit = 0x02, kPadLeftBit = 0x04, kPadRightBit = 0x08;

// Four tiles of one pen through the VDP's data port at player 2's tiles
// (inside an extra player's context they land in its pattern memory).
void upload_art(uint8_t pen) {
    const uint32_t address = uint32_t{kExtraPlayerTiles} * 32;
    vdp_control_write_long(0x40000000u | (address & 0x3FFF) << 16 | address >> 14);
    const uint16_t word = uint16_t(pen * 0x1111u);
    for (int i = 0; i < kArtTiles * 16; ++i) vdp_data_write_word(word);
}

void set_up_extra_players() {
    // A wide screen: scene 0 is named by a cartridge address that is not 0.
    zn::store32(g_SceneTable, 0x000200);
    zn::store16(g_SceneIndex, 0);
    zn::store8(g_InLevelLoop, 1);
    zn::store16(g_P2VramTile, kExtraPlayerTiles);
    zn::store16(g_PlayerTiles, kArtTiles);
    zn::store16(g_P34State.host() + kP34Ready, 1);
    for (int n = 3; n <= behaviour.players; ++n) {
        uint8_t* record = P34_PlayerRecord(n);
        zn::store16(record + kObjStateWord, kStateInPlay);
        zn::store32(record + kObjX, uint32_t(kExtraPlayerStart[n - 3][0]) << 8);
        zn::store32(record + kObjY, uint32_t(kExtraPlayerStart[n - 3][1]) << 8);
        zn::store8(p34_context(n) + kCtxCharIndex, uint32_t(n - 1));
    }
    // Palette line 1: colour i is a grey of level i (the V-int changes line 0 only).
    vdp_control_write_long(0xC0200000);
    for (uint32_t i = 0; i < 16; ++i) vdp_data_write_word(uint16_t((i >> 1) * 0x0222u));
    Spr_InitTable();
}

void extra_players_pass() {
    if (zn::load32(ram(kLogicPasses)) == 1) set_up_extra_players();
    upload_art(kPlayerTwoPen);
    Spr_BeginFrame();
    P34_StartSpriteLists();
    for (int n = 3; n <= behaviour.players; ++n) {
        uint8_t* record = P34_PlayerRecord(n);
        const uint16_t pad = g_ExtraPadWords[n - 3];
        const int dx = (pad & kPadRightBit ? 1 : 0) - (pad & kPadLeftBit ? 1 : 0);
        const int dy = (pad & kPadDownBit ? 1 : 0) - (pad & kPadUpBit ? 1 : 0);
        zn::store32(record + kObjX, zn::load32(record + kObjX) + uint32_t(dx * 256));
        zn::store32(record + kObjY, zn::load32(record + kObjY) + uint32_t(dy * 256));
        P34_Enter(n);
        upload_art(kExtraPlayerPen[n - 3]);
        sprite_append(uint16_t((zn::load32(record + kObjY) >> 8) + 128), 0x05, uint16_t(0x2000 | kExtraPlayerTiles),
                      uint16_t((zn::load32(record + kObjX) >> 8) + 128));
        P34_Leave(n);
    }
    P34_CloseSpriteLists();
    Spr_EndFrame();
}

}  // namespace

void Sys_WaitFrame_body() {}

uint32_t Irq_VBlankVector_body() {
    uint32_t count = zn::load32(ram(kVintCount)) + 1;
    zn::store32(ram(kVintCount), count);
    zn::store32(ram(kVintA7), zn::a7_get());
    zn::store16(ram(kVintSr), machine_sr());
    // The backdrop walks through the 16 colours of palette line 0, whose
    // colours themselves shift every frame.
    vdp_control_write_word(uint16_t(0x8700 | (zn::load8(ram(kPadCSeen)) ? 0x20 : 0) | (count & 15)));
    vdp_control_write_long(0xC0000000);  // CRAM write from colour 0
    for (uint32_t i = 0; i < 16; ++i) vdp_data_write_word(uint16_t(((count + i) * 0x0222u) & 0x0EEE));
    // A frame wait inside the V-int returns at once.
    Sys_WaitFrame();
    if (behaviour.on_vint) behaviour.on_vint();
    return count;
}

void EntryPoint_body() {
    // Display on, V-int on, mode 5; 40 cells; auto-increment 2; interrupts
    // unmasked.
    vdp_control_write_word(0x8164);
    vdp_control_write_word(0x8C81);
    vdp_control_write_word(0x8F02);
    machine_set_sr(0x2000);
    for (;;) {
        zn::store32(ram(kLogicPasses), zn::load32(ram(kLogicPasses)) + 1);
        zn::store16(ram(kPad1), machine.pad_word[0]);
        fold_pads();
        if (behaviour.scene_every)
            zn::store16(ram(kSceneIndex), uint16_t(zn::load32(ram(kLogicPasses)) / behaviour.scene_every));
        if (behaviour.gameplay_from) {
            if (zn::load32(ram(kLogicPasses)) >= behaviour.gameplay_from) zn::store8(ram(kInLevelLoop), 1);
            if (machine.pad_word[0] & 0x20) zn::store8(ram(kPadCSeen), 1);
        }
        if (behaviour.players > 2) extra_players_pass();
        if (behaviour.on_logic) behaviour.on_logic();
        if (behaviour.song >= 0 && zn::load32(ram(kLogicPasses)) == 2) post_song(uint8_t(behaviour.song));
        for (int i = 0; i < behaviour.ticks_per_pass; ++i) machine_frame_tick_wait();
        if (behaviour.stray_yield_frame && machine_frame() == behaviour.stray_yield_frame)
            fiber_switch(main_fiber);
        Sys_WaitFrame();
    }
}

ZN_DEFINE_ROUTINE_MODULE(fixture_game, FIXTURE_GAME_ROUTINES, ZN_NO_TAKES)

const zn::RoutineModule* module() { return &zn_module_fixture_game; }

void install() {
    const zn::RoutineModule* const list[] = {module()};
    zn::routines_use(list, 1);
}

void read_environment() {
    if (const char* t = std::getenv("ZARN2_FIXTURE_TICKS")) behaviour.ticks_per_pass = std::atoi(t);
    if (const char* s = std::getenv("ZARN2_FIXTURE_STRAY_YIELD"))
        behaviour.stray_yield_frame = std::strtoull(s, nullptr, 10);
    if (const char* s = std::getenv("ZARN2_FIXTURE_SCENE_EVERY"))
        behaviour.scene_every = uint32_t(std::strtoul(s, nullptr, 10));
    if (const char* s = std::getenv("ZARN2_FIXTURE_GAMEPLAY_FROM"))
        behaviour.gameplay_from = uint32_t(std::strtoul(s, nullptr, 10));
    if (const char* s = std::getenv("ZARN2_FIXTURE_SONG")) behaviour.song = int(std::strtoul(s, nullptr, 16) & 0xFF);
    if (const char* s = std::getenv("ZARN2_FIXTURE_PLAYERS")) behaviour.players = std::atoi(s) == 3 ? 3 : std::atoi(s) == 4 ? 4 : 2;
}

}  // namespace fixture
