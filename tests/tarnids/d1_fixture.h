// Tarnids D1 on the stage runner with its link objects: the control
// panel, linked panel, link runner, link door, link lift, barrier gate and barrier records at their cartridge places
// over a root whose expiry removes the object, their art, scripts and wreck
// tables, and the stage's level with two panels of one link above a
// type-33 segment.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/levels_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/kit/camera_record.h"
#include "game/tarnids/tarnids_d1_data.h"
#include "game/tarnids/tarnids_d1_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/sprite_art.h"

namespace d1t {

using namespace tarnids;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

inline constexpr uint32_t kRootAt = 0x25F200;
inline constexpr uint16_t kLink = 3;
inline constexpr int16_t kRideY = 120;

// The class records of the link objects at their cartridge places over a
// root whose expiry removes the object.
inline void put_link_classes() {
    wk::root_class_record(0, Obj_Remove_addr).slot(6, ObjBase_Size_addr).slot(kClassFrame, Obj_SetFrame_addr).place(kRootAt);
    const auto own = [](uint32_t create, uint32_t size) {
        zt::ClassRecord r = wk::level_class_record(create);
        r.parent(kRootAt).slot(6, size).slot(kClassFrame, Obj_SetFrame_addr).slot(kClassExpire, Obj_Remove_addr);
        return r;
    };
    own(ControlPanel_Init_addr, ControlPanel_Size_addr)
        .slot(kClassDraw, ControlPanel_Draw_addr)
        .slot(kPanelMarkLink, ControlPanel_MarkLink_addr)
        .slot(kPanelSetWreckAnim, ControlPanel_SetWreckAnim_addr)
        .slot(kPanelSendRunner, ControlPanel_SendRunner_addr)
        .place(kRomControlPanelClass);
    own(LinkedPanel_Init_addr, LinkedPanel_Size_addr)
        .slot(kClassDraw, LinkedPanel_Draw_addr)
        .slot(kLinkedSetWreckAnim, LinkedPanel_SetWreckAnim_addr)
        .slot(kLinkedSendRunner, LinkedPanel_SendRunner_addr)
        .place(kRomLinkedPanelClass);
    own(LinkRunner_Init_addr, LinkRunner_Size_addr)
        .slot(kClassDraw, LinkRunner_Draw_addr)
        .slot(kClassHit, LinkRunner_Touch_addr)
        .slot(kClassDeactivateTest, LinkRunner_LeaveTest_addr)
        .slot(kRunnerSetLinkBits, LinkRunner_SetLinkBits_addr)
        .slot(kRunnerClearLinkBits, LinkRunner_ClearLinkBits_addr)
        .slot(kClassLevelStart, LinkRunner_LevelInit_addr)
        .place(kRomRunnerClass);
    own(LinkDoor_Init_addr, LinkDoor_Size_addr).slot(kClassDespawn, LinkDoor_Despawn_addr).place(kRomLinkDoorClass);
    own(LinkLift_Init_addr, LinkLift_Size_addr).place(kRomLinkLiftClass);
    own(BarrierGate_Init_addr, BarrierGate_Size_addr)
        .slot(kClassDespawn, BarrierGate_Leave_addr)
        .slot(kClassLevelStart, BarrierGate_LevelInit_addr)
        .place(kRomBarrierGateClass);
    own(Barrier_Init_addr, Barrier_Size_addr).slot(kClassUpdate, Barrier_Update_addr).place(kRomBarrierClass);
    // Art, scripts (the appearing one releases the held delay at its end)
    // and the two wreck tables of two entries.
    zt::FrameTable art(24);
    for (int f = 0; f < 4; ++f) art.frame({.pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
    for (uint32_t at : {kRomPanelWreckArt, kRomMaintRobotArt, kRomPanelArt, kRomRunnerArt, kRomBlastArt, kRomTileAnimArt})
        art.place(at);
    zt::FrameTable door_art(24);
    for (int f = 0; f < 7; ++f) door_art.frame({.pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
    door_art.place(kRomDoorFrames);
    art.place(kRomLiftFrames);
    zt::AnimScript{.flags = 2, .step = 3, .entries = {{0, 0}, {0, 1}}}.place(kRomRunnerAppear);
    zt::AnimScript{.step = 4, .entries = {{0, 2}, {0, 3}}}.place(kRomRunnerRun);
    zt::AnimScript{.step = 4, .entries = {{0, 0}}}.place(kRomRunnerPostAnim);
    zt::AnimScript{.step = 4, .entries = {{0, 1}}}.place(kRomBarrierAnim);
    et::rom_put(kRomControlWreckTable, {0, 8, 0, 0xFC, 1, 5, 2, 0xFC, 2, 7});
    et::rom_put(kRomLinkedWreckTable, {0, 8, 0, 0xFC, 3, 5, 2, 0xFC, 0, 7});
}

using wk::objects_of;

class TarnidsD1Stage : public wk::EntryRunner {
protected:
    // A hurt slot that records its six arguments and hands them on to the
    // character's own hurt routine (put_hurt_recorder puts it in place).
    static constexpr uint32_t kHurtRecorder = 0x3F0100;
    TarnidsD1Stage() {
        fx.add(kHurtRecorder, 6, [this](const zt::RoutineCall& c) {
            hurt_levels.push_back(u16(g_LevelFrame));
            call_routine(hurt_, c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5]);
            return 0u;
        });
        // A placed hammer whose state lands a player's hit on every control
        // panel in play at the level frames of `hits`, on the game fiber.
        fx.add(kHammerCreate, 4, [](const zt::RoutineCall& c) {
            uint8_t* o = c.ptr(0);
            ObjBase_Create(o, c.value(1), c.value(2), c.args[3]);
            zn::store32(o + kObjStateRoutine, kHammerState);
            zn::store16(o + kObjKind, kKindNoAttack | kKindNoBody | kKindAlwaysInPlay);
            return 0u;
        });
        fx.add(kHammerState, 1, [this](const zt::RoutineCall&) {
            for (int at : hits)
                if (static_cast<int>(u16(g_LevelFrame)) == at)
                    for (uint8_t* panel : objects_of(kRomControlPanelClass)) hit(panel);
            return 0u;
        });
    }
    static constexpr uint32_t kHammerCreate = 0x3F0110, kHammerState = 0x3F0120, kHammerClass = 0x25F300;
    std::vector<int> hits;
    // The hammer in the stage's class list and placed.
    static void add_hammer(wk::Stage& s) {
        wk::level_class_record(kHammerCreate).slot(6, ObjBase_Size_addr).place(kHammerClass);
        s.data.classes.push_back(kHammerClass);
        s.data.placements.push_back({.cls = static_cast<uint16_t>(s.data.classes.size() - 1), .x = 100, .y = 150});
    }
    void put_hurt_recorder(uint32_t cls) {
        hurt_ = zn::load32(zn::host(cls + kClassTakeDamage));
        et::rom_put_words(cls + kClassTakeDamage, {static_cast<uint16_t>(kHurtRecorder >> 16),
                                                   static_cast<uint16_t>(kHurtRecorder & 0xFFFF)});
    }
    uint32_t hurt_ = 0;
    std::vector<int> hurt_levels;  // the level frame of each recorded hurt
    // The level frames of the runner's shocks of player 1: its recorded
    // hurts of hit kind 7 (the contact's hurt has the touch's values).
    std::vector<int> shock_levels(const uint8_t* runner) const {
        std::vector<int> out;
        const std::vector<zt::RoutineCall> hurts = fx.calls_to(kHurtRecorder);
        for (size_t i = 0; i < hurts.size(); ++i)
            if (hurts[i].ptr(0) == g_Player1.host() && hurts[i].ptr(1) == runner &&
                static_cast<int8_t>(hurts[i].args[2]) == kShockKind)
                out.push_back(hurt_levels[i]);
        return out;
    }

    void SetUp() override {
        EntryRunner::SetUp();
        use_routines({fx.module()});
    }

    // The stage's level with the two panels of link 3 above a type-33
    // segment and Brunok away to the left.
    wk::Stage stage() {
        wk::Stage s = wk::entry_stage(kRomD1FgMap, kRomD1BgMap, kRomD1FgSegments, kRomD1ClassList,
                                      entry(Scene_TarnidsD1), zt::StageCharacter::brunok, 40);
        wk::StageData& d = s.data;
        d.classes.insert(d.classes.end(), {kRomControlPanelClass, kRomLinkedPanelClass, kRomRunnerClass});
        d.placements.push_back({.cls = 1, .x = 200, .y = kRideY, .words = {kLink, 1000, 768, 0, 0}});
        d.placements.push_back({.cls = 2, .x = 170, .y = kRideY, .words = {kLink, 1000, 512, 0, 1}});
        d.segments.segment(33, 150, kRideY, 300, kRideY);
        // The block above the control panel is mirrored, the one above the
        // linked panel is not.
        d.fg.at(200 / 32, kRideY / 32 - 1) |= 0x0200;
        d.fg.at(170 / 32, kRideY / 32 - 1) &= static_cast<uint16_t>(~0x0200);
        put_link_classes();
        std::vector<uint16_t> line2(16);
        for (int i = 0; i < 16; ++i) line2[i] = static_cast<uint16_t>(0x200 + 0x11 * i);
        et::rom_put_words(kRomD1Palette, line2);
        return s;
    }

    static uint16_t link_word() { return u16(zn::host(u32(g_TarnidsD1Flags) + 2 * kLink)); }

    // A player's attack landing on the panel (the engine's hurt slot).
    static void hit(uint8_t* panel) {
        call_routine(class_routine(panel, kClassTakeDamage), panel, g_Player1, uint32_t{0}, uint32_t{7});
    }

public:
    // A placement or runner record (words +0 ... +14) at a cartridge place
    // of its own, and an object of a class made with it at its x and y.
    static uint8_t* record(std::array<uint16_t, 8> words) {
        static uint32_t next = 0x3E0000;
        const uint32_t at = next;
        next = next >= 0x3E0F00 ? 0x3E0000 : next + 16;
        et::rom_put_words(at, std::vector<uint16_t>(words.begin(), words.end()));
        return zn::host(at);
    }
    static uint8_t* spawn(uint32_t cls, uint8_t* rec) {
        const int32_t x = static_cast<int16_t>(zn::load16(rec + 2)) * 256, y = static_cast<int16_t>(zn::load16(rec + 4)) * 256;
        return zn::host(call_routine(zn::load32(zn::host(cls) + kClassSpawn), uint32_t{0}, cls, x, y, rec));
    }
    static uint16_t word_of(uint16_t link) { return u16(zn::host(u32(g_TarnidsD1Flags) + 2 * link)); }
    static void set_word(uint16_t link, uint16_t bits) { zn::store16(zn::host(u32(g_TarnidsD1Flags) + 2 * link), bits); }

protected:

    zt::FixtureRoutines fx;
};

}  // namespace d1t
