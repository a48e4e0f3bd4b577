/*
 * Builds the player control tests' fixture on the collision fixture: an empty segment list, pad
 * masks, the sound driver, the camera, a character class whose watched slots hold fixture
 * routines, and a PlayerParams record with distinct numbers and a one-frame script per animation
 * entry. install registers those routines after SetUp has placed the records; each answers from
 * `answers` (0 otherwise). player places a test player, and last_slot_called and state_slot map
 * fixture routine addresses back to their slots.
 */
#include "tests/players/control_fixture.h"

#include "game/engine/frame_routines.h"

namespace ctl {

namespace {

// The action slots the tests watch, and the slots the Player core calls.
constexpr uint32_t kWatched[] = {86,  126, 130, 134, 138, 142, 146, 150, 154, 166, 170, 174, 178, 182, 186, 190,
                                 194, 198, 202, 206, 210, 214, 218, 222, 226, 230, 234, 238, 110, 34,  38, 70};
// PlayerParams word offsets that hold animation scripts; each gets its own script at
// anim_at(entry).
constexpr uint32_t kEntries[] = {48, 50, 52, 54, 56, 58, 60, 62, 66, 68, 70, 74, 76, 90, 92};

}  // namespace

void ControlTest::SetUp() {
    CollisionTest::SetUp();
    load(zt::SegmentList());
    Pad_InitMasks();
    et::start_sound_driver();
    camera.emplace(fx, kCameraFx);
    zt::put_player_class(zt::kKitRoot, {.speed_step = kSpeedStep});
    zt::ClassRecord cls = zt::character_class();
    cls.slot(kClassMove, kSpeedStep).slot(kClassHookAfterMove, kHooks).slot(kClassHookAfterLook, kHooks);
    cls.slot(kClassHookLast, kHooks);
    for (uint32_t slot : kWatched) cls.slot(slot, slot_fx(slot));
    cls.place(zt::kKitCharacter);

    zt::PlayerParams params;
    // Bytes 0 to 7 differ (0x10 to 0x17), so a test can tell which attack power was read.
    for (uint32_t i = 0; i < 8; ++i) params.byte(i, static_cast<uint8_t>(0x10 + i));  // attack powers
    params.byte(kParHurtSound, 30).byte(kParSoftLandSound, 31).byte(kParComboWindow, 12);
    params.byte(kParHoldTime, 6).byte(kParKnockTime, 9).byte(kParHurtFrame, 7).byte(kParDropFrame, 8);
    params.byte(kParHoldFrame, 9).byte(kParAttackSound, 32).byte(kParJumpSound, 33).byte(kParHardLandSound, 34);
    params.byte(kParDoubleJumpSound, 35);
    params.word(kParHeavyGravity, kHeavyGravity).word(kParGravity, kGravity).word(kParJumpSpeed, kJumpSpeed);
    params.word(kParAirLimit, 0x300).word(kParAirAccel, 0x20).word(kParDriftSpeed, 0x80);
    params.word(kParFallLimit, 0x700).word(kParStopSpeed, 0x100).word(kParWalkLimit, 0x200);
    params.word(kParWalkAccel, 0x30).word(kParSlowWalk, 0x80).word(kParIdleChance, 4000);
    params.word(kParDoubleJumpLow, -0x400).word(kParDoubleJumpHigh, 0x100).word(kParDoubleJumpPush, 0x300);
    params.word(kParDoubleJumpLimit, 0x180).word(kParDoubleJumpAccel, 0x18);
    for (uint32_t entry : kEntries) {
        // The word is the script's offset from the params record; entry 48's script sits at
        // 0x234000 + 16 x 48 = 0x234300, and the frame it shows is 48.
        params.word(entry, static_cast<int16_t>(anim_at(entry) - zt::kKitParams));
        zt::AnimScript{.flags = 0x02, .step = 4, .entries = {zt::AnimEntry::frame(static_cast<uint8_t>(entry))}}
            .place(anim_at(entry));
    }
    params.place(zt::kKitParams);
    // The cartridge's jump-table entries of the four states the character
    // modules store.
    et::rom_put_words(0x4E9A, {0x4EF9, 0x001F, 0x2736});
    et::rom_put_words(0x4ECA, {0x4EF9, 0x001F, 0x2B8E});
    et::rom_put_words(0x4ED2, {0x4EF9, 0x001F, 0x2C6E});
    et::rom_put_words(0x4F22, {0x4EF9, 0x001F, 0x3C7C});
}

void ControlTest::install() {
    fx.add(kSpeedStep, 2).add(kHooks, 1);
    for (uint32_t slot : kWatched) {
        // The parameter counts the core passes: two for slot 86, six for 34 and 38, three for 110,
        // one for the rest.
        const uint32_t params = slot == 86 ? 2 : slot == 34 || slot == 38 ? 6 : slot == 110 ? 3 : 1;
        fx.add(slot_fx(slot), params, [this, slot](const zt::RoutineCall& c) {
            // Marks the player out of play before answering, since the core may check that after
            // deactivating.
            if (slot == kClassDeactivate) et::set16(c.ptr(0) + kObjStateWord, 0xC000);  // out of play
            const auto it = answers.find(slot);
            return it == answers.end() ? 0u : it->second;
        });
    }
    fx.install();
    sounds.emplace();
}

uint8_t* ControlTest::player(int n, bool air) {
    // Airborne players get state 0x9000 instead of 0x8000, and only grounded ones get the landed
    // flag.
    zt::GameObject o{.cls = zt::kKitCharacter, .state = static_cast<uint16_t>(air ? 0x9000 : 0x8000), .x = 100,
                     .y = 100};
    o.frame = 0;
    o.frame_table = et::kFrameTable;
    o.health = 0x700;
    uint8_t* p = zt::place_player(n, {.object = o, .flags = air ? 0u : kPFlagLanded});
    zn::store32(p + kObjHealthRoutine, 0x4F22);  // the hurt state through its jump-table entry
    return p;
}

uint32_t ControlTest::last_slot_called() const {
    // Walks the call log newest first, so the most recent watched fixture wins; returns 0 if none
    // was called.
    for (auto it = fx.calls().rbegin(); it != fx.calls().rend(); ++it)
        for (uint32_t slot : kWatched)
            if (it->routine == slot_fx(slot)) return slot;
    return 0;
}

uint32_t ControlTest::state_slot(const uint8_t* p) {
    for (uint32_t slot : kWatched)
        if (state(p) == slot_fx(slot)) return slot;
    return 0;
}

}  // namespace ctl
