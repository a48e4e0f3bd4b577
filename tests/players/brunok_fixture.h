// The climbing characters' fixture (Brunok and Mindra): the control tests'
// fixture with each character's class record at its cartridge place over
// a fixture parent record (create, attack landed, per-frame extras and
// jump record their calls) or over the game's Climber record, their
// parameter records with the control fixture's numbers, frame tables whose
// box A runs 8 px either side and 16 px up from the feet (a few poses have
// boxes of their own), the shockwave and effect art, and one-frame
// animation scripts at every place the characters name.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game/engine/sprite_routines.h"
#include "game/players/brunok_data.h"
#include "game/players/brunok_routines.h"
#include "game/players/mindra_data.h"
#include "game/players/mindra_routines.h"
#include "tests/players/control_fixture.h"
#include "tests/support/sprite_art.h"

namespace bkf {

using et::fixture;
using et::s16;
using et::u16;
using et::u32;
using et::u8;
using zt::kPadA;
using zt::kPadB;
using zt::kPadC;
using zt::kPadDown;
using zt::kPadLeft;
using zt::kPadRight;
using zt::kPadUp;

inline constexpr uint32_t kBrunokClass = 0x11339A;
inline constexpr uint32_t kMindraClass = 0x11359A;
inline constexpr uint32_t kFixtureParent = 0x233000;
inline constexpr uint32_t kParentCreate = fixture(70);
inline constexpr uint32_t kParentHit = fixture(71);
inline constexpr uint32_t kParentExtras = fixture(72);
inline constexpr uint32_t kParentJump = fixture(73);
inline constexpr uint32_t kReady = ctl::slot_fx(kClassReady);  // the default state of the records
// The scripts the parameter records name (word offsets from the record):
// entry k's at base + 16 x k, within reach of a signed word.
inline constexpr uint32_t kBrunokEntryScripts = 0x18A000;
inline constexpr uint32_t kMindraEntryScripts = 0x1B4000;
// Shared states through the cartridge's jump-table entries.
inline constexpr uint32_t kWaitAnimEnd = 0x004E9A, kEndAction = 0x004ECA, kEndActionCrouch = 0x004ED2;
inline constexpr uint32_t kLandState = 0x004F22;
// The art: frame counts and the box of most frames.
inline constexpr int kLowFrames = 24;
inline constexpr uint8_t kWaveTiles = 6;

// A one-shot script of one frame (frame 1) that lasts `frames` frames.
inline void script(uint32_t address, int16_t frames, uint8_t frame = 1) {
    zt::AnimScript{.flags = 0x02, .step = frames, .entries = {zt::AnimEntry::frame(frame)}}.place(address);
}

class CharacterTest : public ctl::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        art();
        for (uint32_t s : {kRomBrunokDiveAnim, kRomBrunokBounceAnim, kRomBrunokSpinAnim, kRomBrunokWallSlashAnim,
                           kRomBrunokSlamAnim, kRomBrunokImpactStrongAnim, kRomBrunokImpactAnim,
                           kRomBrunokRiseAnim, kRomBrunokPounceEndAnim, kRomMindraSlideAnim, kRomMindraSlashAnim,
                           kRomMindraSlashTwoAnim, kRomMindraStrikeOneAnim, kRomMindraStrikeOneStrongAnim,
                           kRomMindraStrikeTwoAnim, kRomMindraStrikeTwoStrongAnim, kRomMindraDashAnim,
                           kRomMindraDashStrongAnim, kRomMindraHangAnim, kRomMindraWallSlashAnim})
            script(s, 4);
        params(kRomBrunokParams, kBrunokEntryScripts);
        params(kRomMindraParams, kMindraEntryScripts);
        records(kFixtureParent);
        zt::ClassRecord()
            .slot(kClassCreate, kParentCreate)
            .slot(kClassHit, kParentHit)
            .slot(kClassHookAfterLook, kParentExtras)
            .slot(kSlotJump, kParentJump)
            .place(kFixtureParent);
        zn::store16(g_P1VramTile, 0x100);
        zn::store16(g_P2VramTile, 0x180);
        zn::store16(g_PlayerTiles, 0x80);
    }

    // The records over a parent: the control fixture's watched slots, the
    // character's own operations, and the Climber's segment test.
    static void records(uint32_t parent) {
        using Slots = std::vector<std::pair<uint32_t, uint32_t>>;
        const Slots brunok = {
            {kClassSize, Brunok_Size_addr},   {kClassCreate, Brunok_Create_addr},
            {kClassHit, Brunok_AttackHit_addr}, {kClassFrame, Brunok_SetPose_addr},
            {kClassHookAfterLook, Brunok_FrameExtras_addr}, {kSlotJump, Brunok_Jump_addr}};
        const Slots mindra = {
            {kClassSize, Mindra_Size_addr},   {kClassCreate, Mindra_Create_addr},
            {kClassHit, Mindra_AttackHit_addr}, {kClassFrame, Mindra_SetPose_addr},
            {kClassHookAfterLook, Mindra_FrameExtras_addr}};
        for (const auto& [cls, own] : {std::pair{kBrunokClass, brunok}, std::pair{kMindraClass, mindra}}) {
            zt::ClassRecord record = zt::climber_class();
            for (uint32_t slot : {86u, 126u, 130u, 134u, 138u, 142u, 146u, 154u, 166u, 170u, 174u, 178u, 182u, 186u,
                                  190u, 194u, 198u, 202u, 206u, 210u, 214u, 218u, 222u, 226u, 230u, 234u, 238u, 110u,
                                  34u, 38u, 70u})
                record.slot(slot, ctl::slot_fx(slot));
            record.slot(kClassMove, ctl::kSpeedStep).slot(kClassHookAfterMove, ctl::kHooks);
            record.slot(kClassHookLast, ctl::kHooks);
            for (const auto& [slot, routine] : own) record.slot(slot, routine);
            record.parent(parent).place(cls);
        }
    }

    // The fixture parent's routines, then the control fixture's.
    void install() {
        fx.add(kParentCreate, 4, [](const zt::RoutineCall& c) {
            et::set32(c.ptr(0) + kObjX, c.args[1]);
            et::set32(c.ptr(0) + kObjY, c.args[2]);
            return 0u;
        });
        fx.add(kParentHit, 6).add(kParentExtras, 1).add(kParentJump, 1);
        ControlTest::install();
    }

    // Brunok or Mindra as player n at (100, 100) on the ground (or in the
    // air), facing right, in the default state, off the level (its own
    // movement is the fixture's speed step).
    uint8_t* character(uint32_t cls, int n = 1, bool air = false) {
        const bool brunok = cls == kBrunokClass;
        zt::GameObject o{.cls = cls, .state = static_cast<uint16_t>(air ? 0x9000 : 0x8000),
                         .kind = kKindNoMapCollision, .x = 100, .y = 100};
        o.frame = 0;
        o.frame_table = brunok ? kRomBrunokFrames : kRomMindraFrames;
        o.health = 0x700;
        uint8_t* p = zt::place_player(
            n, {.object = o, .params = brunok ? kRomBrunokParams : kRomMindraParams, .flags = air ? 0u : kPFlagLanded});
        for (uint32_t i = 188; i < 226; ++i) et::set8(p + i, 0);
        et::set32(p + kObjHealthRoutine, kLandState);
        et::set32(p + kObjStateRoutine, kReady);
        et::set8(p + kObjCollisionMark, kNoIndex);
        // The shockwave's or the effects' art, as the creates set it up.
        Spr_InitRecord(p + (brunok ? kBrunokWaveSpr : kMindraFxSpr), 1,
                       zn::host(brunok ? kRomBrunokWaveDef : kRomMindraFxDef), -1, 0, 0x170, 0);
        Obj_UpdateBoxes(p);
        return p;
    }
    uint8_t* brunok(int n = 1, bool air = false) { return character(kBrunokClass, n, air); }
    uint8_t* mindra(int n = 1, bool air = false) { return character(kMindraClass, n, air); }

    // A script that a parameter-record entry names.
    static uint32_t entry_script(const uint8_t* p, uint32_t entry) {
        return u32(p + kPlayerParams) == kRomBrunokParams ? kBrunokEntryScripts + 16 * entry
                                                          : kMindraEntryScripts + 16 * entry;
    }

private:
    static void art() {
        const zt::SpriteFrame plain{.box_a = {-8, -16, 8, 0}, .box_b = {-8, -16, 8, 0}, .tile_count = 8};
        const auto table = [&](uint32_t address, int frames, std::initializer_list<std::pair<int, zt::SpriteFrame>> own) {
            zt::FrameTable t(24);
            for (int f = 0; f < frames; ++f) {
                zt::SpriteFrame frame = plain;
                for (const auto& [n, special] : own)
                    if (n == f) frame = special;
                t.frame(frame);
            }
            t.place(address);
        };
        // Brunok's pose 13 stands taller; 131 (high frame 3) is wide and low.
        table(kRomBrunokFrames, kLowFrames, {{13, {.box_a = {-8, -24, 8, 0}, .box_b = {-8, -24, 8, 0}, .tile_count = 8}}});
        table(kRomBrunokFramesHigh, kLowFrames,
              {{3, {.box_a = {-16, -10, 14, 0}, .box_b = {-16, -10, 14, 0}, .tile_count = 8}}});
        table(kRomMindraFrames, kLowFrames, {});
        table(kRomMindraFramesMid, 2, {});
        table(kRomMindraFramesHigh, 2, {});
        zt::FrameTable(24).frame({.tile_count = kWaveTiles}).place(kRomBrunokWaveDef);
        zt::FrameTable(24).frame({.tile_count = 16}).place(kRomMindraFxDef);
    }

    // The control fixture's numbers; the entries' scripts near the record.
    static void params(uint32_t address, uint32_t scripts) {
        zt::PlayerParams params;
        for (uint32_t i = 0; i < 8; ++i) params.byte(i, static_cast<uint8_t>(0x10 + i));
        params.byte(kParHurtSound, 30).byte(kParSoftLandSound, 31).byte(kParKnockTime, 9).byte(kParHurtFrame, 7);
        params.byte(kParAttackSound, 32).byte(kParJumpSound, 33).byte(kParHardLandSound, 255);
        params.word(kParHeavyGravity, ctl::kHeavyGravity).word(kParGravity, ctl::kGravity);
        params.word(kParJumpSpeed, ctl::kJumpSpeed).word(kParAirLimit, 0x300).word(kParAirAccel, 0x20);
        params.word(kParDriftSpeed, 0x80).word(kParFallLimit, 0x700).word(kParStopSpeed, 0x100);
        params.word(kParWalkLimit, 0x200).word(kParWalkAccel, 0x30).word(kParSlowWalk, 0x80);
        params.word(kParIdleChance, 4096);
        for (uint32_t entry : {48u, 50u, 52u, 54u, 56u, 58u, 60u, 62u, 66u, 68u, 70u, 74u, 76u, 90u, 92u}) {
            params.word(entry, static_cast<int16_t>(scripts + 16 * entry - address));
            script(scripts + 16 * entry, 4, 2);
        }
        params.place(address);
    }
};

}  // namespace bkf
