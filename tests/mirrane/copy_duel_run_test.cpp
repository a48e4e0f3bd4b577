// Two Mirrane copies' duels played on the real run loop through Level_Load
// and Level_Run: a brunok and a porvine copy placed in a small level, each
// on a synthetic state list (steps on foot, the brunok's slam or the
// porvine's vanish and return, a ball burst, a homing, a volley, a
// companion slam, the companion sent away and the copy's burst), against
// two fixture players of the character kit standing in its arena.  The
// states at the key frames follow a hand-made table, and a run restored
// from a snapshot taken in the middle ends with the same digest.
#include <map>

#include "game/enemies/bigbio_part_data.h"
#include "game/enemies/bio_data.h"
#include "game/enemies/bio_routines.h"
#include "game/engine/levels_data.h"
#include "game/kit/calls.h"
#include "game/mirrane/mirrane_copies_data.h"
#include "game/mirrane/mirrane_copies_routines.h"
#include "game/mirrane/mirrane_copy_states_data.h"
#include "game/mirrane/mirrane_copy_states_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/mirrane/copies_fixture.h"
#include "tests/support/game_objects.h"
#include "tests/support/sprite_art.h"
#include "tests/support/stage_characters.h"

namespace copy_duel_run {

using namespace copies;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kNoDraw = 0x3F0100;       // draws nothing
constexpr uint32_t kPorvineFall = 0x3F0110;  // the porvine record's fall: 4 px down a call
constexpr uint32_t kShotCreate = 0x3F0120;   // the shots' create: the root's, then a state that flies on
constexpr uint32_t kShotFlies = 0x3F0130;
constexpr uint32_t kHeapAsk = 0x3F0140;      // the routine the duel's end asks the heap size of
constexpr uint32_t kRoot = 0x25E000;
constexpr uint32_t kFgAt = 0x250000, kBgAt = 0x258000, kSegmentsAt = 0x260000, kClassesAt = 0x25F000;
// The copy's placement: its arena 184-456 across, no ceiling above the gap
// in the floor under it (so 20 to 212 down), its inner box 248-392 and
// 44-188 (the fixture players' box centres, 12 px above their feet, on the
// lower bound).
constexpr int16_t kArenaX = 320, kArenaFloor = 212;
constexpr int16_t kPlayersX = 300, kGround = 200;

// A copy's tables: the own table's idle animation, ball layout, lists
// (main, hurt reaction, low health: the main one for all three) and the
// animation table's cooldown, hurt frame and animations.
void put_tables(const CopyLook& look, uint32_t main_list) {
    const auto off = [](uint32_t at, uint32_t table) { return static_cast<uint16_t>(at - table); };
    const uint32_t idle = look.own + 0x80, layout = look.own + 0xA0;
    et::rom_put_words(look.own + kOwnIdleAnim, {off(idle, look.own), off(layout, look.own), off(main_list, look.own),
                                                off(main_list, look.own), off(main_list, look.own)});
    et::rom_put_words(layout, {0, 0, 0, 0, 8, 0xFFF8, 0, 0, 16, 0xFFF0, 0, 0, 1000, 0, 0, 0});
    std::vector<uint8_t> bytes(72, 0);
    bytes[kAnimCooldown] = 40;
    bytes[kAnimHurtFrame] = 1;
    et::rom_put(look.anims, bytes);
    for (uint32_t entry : {kAnimAttack, kAnimAttackCooling, kAnimWalk, kAnimHaltPose})
        et::rom_put_words(look.anims + entry, {off(look.anims + 0x100 + 8 * entry, look.anims)});
    for (uint32_t at : {idle, look.anims + 0x100 + 8 * kAnimAttack, look.anims + 0x100 + 8 * kAnimAttackCooling,
                        look.anims + 0x100 + 8 * kAnimWalk, look.anims + 0x100 + 8 * kAnimHaltPose})
        zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 1}, {0, 2}}}.place(at);
    zt::box_frames(3, {-8, -24, 8, 0}).place(look.frames);
}

class CopyDuel : public wk::StageRunner {
protected:
    CopyDuel() {
        fx.add(kNoDraw, 1)
            .answer(kHeapAsk, 0, 60)
            .add(kShotFlies, 1)
            .add(kShotCreate, 4,
                 [](const zt::RoutineCall& c) {
                     ObjBase_Create(c.ptr(0), c.value(1), c.value(2), c.args[3]);
                     zn::store32(c.ptr(0) + kObjStateRoutine, kShotFlies);
                     return 0u;
                 })
            .add(kPorvineFall, 1, [](const zt::RoutineCall& c) {
                zn::store32(c.ptr(0) + kObjY, zn::load32(c.ptr(0) + kObjY) + 4 * 256);
                return 0u;
            });
    }
    void SetUp() override {
        StageRunner::SetUp();
        use_routines({fx.module()});
        lists = wk::JumpLists(0x7000);
    }

    // The classes: the copies over the copy base over a root of the
    // engine's routines, the ball companion, the shots and the plain
    // object of the impact.
    void put_classes(uint16_t character) {
        wk::root_class_record(0, Obj_Remove_addr).slot(kClassFrame, Obj_SetFrame_addr).place(kRoot);
        const auto copy_slots = [](zt::ClassRecord r, uint32_t step) {
            return r.slot(kClassUpdate, MirraneCopy_Update_addr)
                .slot(kClassMotion, MirraneCopy_Move_addr)
                .slot(kClassTakeDamage, MirraneCopy_Hurt_addr)
                .slot(kClassDeactivate, MirraneCopy_Leave_addr)
                .slot(kClassExpire, MirraneCopy_Expire_addr)
                .slot(kClassFrame, Obj_SetFrame_addr)
                .slot(kClassDraw, kNoDraw)
                .slot(kClassCopyStep, step);
        };
        copy_slots(wk::root_class_record(MirraneCopy_Init_addr).parent(kRoot), MirraneCopy_Nop_addr)
            .place(kRomCopyClass);
        const uint32_t step = character == kCharBrunok ? EvilBrunok_StepWaves_addr : MirraneCopy_Nop_addr;
        const uint32_t init = character == kCharBrunok ? EvilBrunok_Init_addr : EvilPorvine_Init_addr;
        const uint32_t size = character == kCharBrunok ? EvilBrunok_Size_addr : EvilPorvine_Size_addr;
        copy_slots(wk::derived_class_record(kRomCopyClass, size, init), step).place(kCharacters[character - 1].copy);
        wk::root_class_record(BioBalls_Create_addr, Obj_Remove_addr)
            .parent(kRoot)
            .slot(kClassUpdate, BioBalls_Update_addr)
            .slot(kClassMotion, BioBalls_Move_addr)
            .slot(kClassDraw, kNoDraw)
            .slot(kClassFrame, Obj_SetFrame_addr)
            .place(kRomBioBalls);
        for (auto [at, create] : {std::pair{kRomBioShot, kShotCreate}, std::pair{kRomPlainObject, uint32_t{0}}})
            wk::root_class_record(create, Obj_Remove_addr)
                .parent(kRoot)
                .slot(kClassDraw, kNoDraw)
                .slot(kClassFrame, Obj_SetFrame_addr)
                .place(at);
    }

    // The duel of a copy of `character` on its list of `states`.
    void begin(uint16_t character, const std::vector<uint32_t>& states) {
        using namespace copy_states;
        const CopyLook& look = kCopyLooks[character - 1];
        main_list = look.own + 0x40;
        lists.put(main_list, states);
        put_tables(look, main_list);
        put_classes(character);
        lists.put(kRomCompanionList, {BioBalls_NextSet_addr, BioBalls_NextSet_addr});
        mct::put_companion_stubs();
        for (uint32_t at : {kRomFormAnim, kRomGatherAnim, kRomSlamAnim, kRomSlamEndAnim, kRomVanishAnim,
                            kRomAppearAnim})
            zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 1}, {0, 2}}}.place(at);
        zt::FrameTable(24).frame({}).place(kRomShockwaveArt);
        et::rom_put_words(kRomHeapSizeRoutine, {static_cast<uint16_t>(kHeapAsk >> 16), static_cast<uint16_t>(kHeapAsk)});
        et::rom_put_words(kRomPorvine + kPorvineFallSlot,
                          {static_cast<uint16_t>(kPorvineFall >> 16), static_cast<uint16_t>(kPorvineFall)});

        wk::Stage s{.player1 = zt::put_stage_character(zt::StageCharacter::brunok),
                    .player2 = zt::put_stage_character(zt::StageCharacter::mindra),
                    .start_x = kPlayersX,
                    .start_y = kGround};
        s.data.fg_at = kFgAt;
        s.data.bg_at = kBgAt;
        s.data.segments_at = kSegmentsAt;
        s.data.classes_at = kClassesAt;
        s.data.fg = zt::random_level_map(20, 8, 30, 60, kFgAt);
        for (uint16_t& e : s.data.fg.entries) e = static_cast<uint16_t>(e & 0x87FF);
        s.data.bg = zt::random_level_map(16, 8, 12, 30, kBgAt);
        s.data.segments.floor(0, kGround, 310, kGround).floor(330, kGround, 640, kGround);
        s.data.classes = {kCharacters[character - 1].copy};
        s.data.placements = {{.cls = 0, .x = kArenaX, .y = kArenaFloor, .words = {character, 0, 0, 0, 0}}};
        s.before_run = [] {
            Pad_InitMasks();
            BioBalls_InitList(4);
            zn::store16(g_EvilBrunokShockwaveSprDef, Spr_LoadDef(zn::host(kRomShockwaveArt), 2));
            zn::store_addr32(g_SceneVar3B1C, Particles_CreatePool(16, nullptr, 0));
        };
        // Player 2 walks left a little, so that the players stand apart
        // (and away from the gap under the copy).
        pads.hold(2, 0, zt::kPadLeft).hold(2, 12, 0);
        start(s);
    }

    uint8_t* the_copy(uint16_t character) const { return wk::first_of_class(kCharacters[character - 1].copy); }

    // The copy's state by name: its own states, the list's entries as
    // "entry n".
    std::string state_of(const uint8_t* copy) const {
        std::map<uint32_t, std::string> names = kNames;
        for (uint32_t i = 0; i < 20; ++i) names[wk::JumpLists::entry(main_list, i)] = "entry " + std::to_string(i);
        return wk::state_name(names, u32(copy + kObjStateRoutine));
    }

    // Runs the duel and notes every change of the copy's state by level
    // frame ("gone" once the copy has gone), and what `each` looks at.
    std::vector<std::pair<int, std::string>> trace(uint16_t character, int frames,
                                                   const std::function<void(int)>& each = {}) {
        std::vector<std::pair<int, std::string>> out;
        run(frames, [&](int) {
            const uint8_t* c = the_copy(character);
            const std::string now = c ? state_of(c) : "gone";
            if (out.empty() || out.back().second != now) out.push_back({u16(g_LevelFrame), now});
            if (each) each(u16(g_LevelFrame));
        });
        return out;
    }

    static inline const std::map<uint32_t, std::string> kNames = {
        {MirraneCopy_StateAwaitPlayers_addr, "AwaitPlayers"}, {MirraneCopy_StateDropBalls_addr, "DropBalls"},
        {MirraneCopy_StateBallsFall_addr, "BallsFall"},       {MirraneCopy_StateBallsBounce_addr, "BallsBounce"},
        {MirraneCopy_StateBallsSettle_addr, "BallsSettle"},   {MirraneCopy_StateBallsForm_addr, "BallsForm"},
        {MirraneCopy_StateBallsFormWait_addr, "BallsFormWait"}, {MirraneCopy_StateAppear_addr, "Appear"},
        {MirraneCopy_StateApproach_addr, "Approach"},         {MirraneCopy_StateKeepDistance_addr, "KeepDistance"},
        {MirraneCopy_StateWaitCompanion_addr, "WaitCompanion"}, {MirraneCopy_StateHomingStart_addr, "HomingStart"},
        {MirraneCopy_StateHoming_addr, "Homing"},             {MirraneCopy_StateShoot_addr, "Shoot"},
        {MirraneCopy_StateSlamFall_addr, "SlamFall"},         {MirraneCopy_StateSlamReturn_addr, "SlamReturn"},
        {EvilBrunok_StateSlamEnd_addr, "SlamEnd"},            {EvilPorvine_StateVanish_addr, "Vanish"},
        {EvilPorvine_StateAppear_addr, "PorvineAppear"},      {EvilPorvine_StateDrop_addr, "PorvineDrop"},
        {EvilPorvine_StateFall_addr, "PorvineFall"},          {EvilPorvine_StateLand_addr, "PorvineLand"},
    };

    zt::FixtureRoutines fx;
    wk::JumpLists lists{0x7000};
    uint32_t main_list = 0;
};

const std::vector<uint32_t> kBrunokList = {
    MirraneCopy_StateSound239_addr, MirraneCopy_StateFaceNearest_addr, MirraneCopy_StateApproach_addr,
    MirraneCopy_StateAttackAnim_addr, EvilBrunok_StateSlam_addr,      MirraneCopy_StateKeepDistance_addr,
    MirraneCopy_StateIdle10_addr,   MirraneCopy_StateBallBurst_addr,  MirraneCopy_StateAimHoming_addr,
    MirraneCopy_StateShootStart_addr, MirraneCopy_StateSlamStart_addr, MirraneCopy_StateBallsAway_addr,
    MirraneCopy_StateBurst_addr};

const std::vector<uint32_t> kPorvineList = {
    MirraneCopy_StateSound250_addr,  MirraneCopy_StateFaceNearest_addr, MirraneCopy_StateApproach_addr,
    EvilPorvine_StateChooseTarget_addr, MirraneCopy_StateIdle10_addr,   MirraneCopy_StateDissolve_addr,
    MirraneCopy_StateAimHoming_addr, MirraneCopy_StateShootStart_addr,  MirraneCopy_StateSlamStart_addr,
    MirraneCopy_StateBallsAway_addr, MirraneCopy_StateBurst_addr};

using Trace = std::vector<std::pair<int, std::string>>;

// The brunok copy from the wait to its burst: the opening's chain, the
// steps on foot, the slam and its fronts, the ball burst, the homing, the
// volley, the companion's slam and return, the companion sent away and
// the burst.  (With two players in play the engine steps twice a frame, so
// the waits of 10 take 3 frames.)
TEST_F(CopyDuel, BrunokCopyFightsFromTheWaitToItsBurst) {
    begin(kCharBrunok, kBrunokList);
    zt::SoundLog sounds;
    std::string heard;
    int fronts_ran = 0, shots_at_burst = -1, homing_gap = -1;
    uint32_t shake_at_return = 0;
    const Trace got = trace(kCharBrunok, 170, [&](int f) {
        heard += sounds.take() + ";";
        uint8_t* c = the_copy(kCharBrunok);
        if (!c) return;
        if (f < 159 && u8(c + copy_states::kBrunokFronts) == 3) ++fronts_ran;
        switch (f) {
            case 3:  // the duel has started: the copy hides in its companion
                EXPECT_EQ(u8(c + kCopyDuel), 1u);
                EXPECT_EQ(u16(g_SceneVar3B08) & kDuelRuns, kDuelRuns);
                EXPECT_EQ(u16(c + kObjKind) & kKindIntangible, kKindIntangible);
                break;
            case 52:  // appeared: tangible, its companion gone
                EXPECT_EQ(u16(c + kObjKind) & kKindIntangible, 0u);
                EXPECT_EQ(u32(c + kCopyCompanion), 0u);
                break;
            case 63:  // the slam: the fronts 20 px either side of it
                EXPECT_EQ(s16(c + copy_states::kBrunokLeftFront), (zn::s32(c + kObjX) >> 8) - 20);
                EXPECT_EQ(s16(c + copy_states::kBrunokRightFront), (zn::s32(c + kObjX) >> 8) + 20);
                break;
            case 117: {  // the homing has ended within 2 px of its target
                const uint8_t* balls = zn::load_ptr(c + kCopyCompanion);
                ASSERT_NE(balls, nullptr);
                homing_gap = std::abs(s16(balls + kObjStartX) * 256 - zn::s32(balls + kObjX)) +
                             std::abs(s16(balls + kObjStartY) * 256 - zn::s32(balls + kObjY));
                break;
            }
            case 136: shake_at_return = u32(g_CamShake); break;
            case 158: shots_at_burst = static_cast<int>(fx.calls_to(kShotCreate).size()); break;
        }
    });
    // $a000000: the slot as the burst leaves it, a debris cluster, for a
    // frame.
    const Trace want = {
        {0, "gone"},           {1, "AwaitPlayers"},   {3, "DropBalls"},      {4, "BallsFall"},
        {19, "BallsBounce"},   {36, "BallsSettle"},   {42, "BallsForm"},     {43, "BallsFormWait"},
        {47, "Appear"},        {52, "entry 0"},       {53, "entry 1"},       {54, "entry 2"},
        {56, "entry 3"},       {60, "entry 4"},       {63, "SlamEnd"},       {65, "entry 5"},
        {67, "entry 6"},       {71, "entry 7"},       {75, "WaitCompanion"}, {80, "entry 8"},
        {81, "HomingStart"},   {82, "Homing"},        {117, "entry 9"},      {118, "Shoot"},
        {127, "entry 10"},     {128, "SlamFall"},     {136, "SlamReturn"},   {157, "entry 11"},
        {158, "entry 12"},     {159, "$a000000"},     {160, "gone"}};
    EXPECT_EQ(got, want);
    EXPECT_NE(heard.find("set 18=1, stop 116, play 116"), std::string::npos);  // brunok's duel music
    EXPECT_NE(heard.find("stop 239, play 239"), std::string::npos);
    EXPECT_NE(heard.find("stop 151, play 151"), std::string::npos);  // the weak slam
    EXPECT_NE(heard.find("play 95"), std::string::npos);             // the burst's stage music
    EXPECT_GT(fronts_ran, 0);
    EXPECT_GE(homing_gap, 0);
    EXPECT_LT(homing_gap, 512);
    EXPECT_GE(shake_at_return, copy_states::kRomSlamShake);  // the impact's shake script, running
    EXPECT_LT(shake_at_return, copy_states::kRomSlamShake + 16);
    EXPECT_EQ(shots_at_burst, 3);
    EXPECT_EQ(u16(g_MirraneWaveKills), 1u);
    EXPECT_EQ(u16(g_SceneVar3B08) & kDuelRuns, 0u);  // the copy's expiry ended the duel
}

// The porvine copy: the same opening and steps, then the vanish toward the
// player that is not the nearest (player 2, left of player 1), the return
// above its line and the fall onto it, then dissolved into its companion
// for the homing, the volley and the slam, and its burst.
TEST_F(CopyDuel, PorvineCopyVanishesToTheOtherPlayerAndFights) {
    begin(kCharPorvine, kPorvineList);
    int target_x = -1, landed_y = -1, player1_x = -1, player2_x = -1;
    const Trace got = trace(kCharPorvine, 170, [&](int f) {
        uint8_t* c = the_copy(kCharPorvine);
        if (!c) return;
        if (f == 60) {
            target_x = s16(c + copy_states::kPorvineTargetX);
            player1_x = zn::s32(g_Player1 + kObjX) >> 8;
            player2_x = zn::s32(g_Player2 + kObjX) >> 8;
        }
        if (f == 76) landed_y = zn::s32(c + kObjY) >> 8;
        if (f == 85) {
            EXPECT_EQ(u16(c + kObjKind) & kKindIntangible, kKindIntangible);  // dissolved
            EXPECT_EQ(zn::load_ptr(g_SceneVar3B30), zn::load_ptr(c + kCopyCompanion));
        }
    });
    const Trace want = {
        {0, "gone"},           {1, "AwaitPlayers"},  {3, "DropBalls"},      {4, "BallsFall"},
        {19, "BallsBounce"},   {36, "BallsSettle"},  {42, "BallsForm"},     {43, "BallsFormWait"},
        {47, "Appear"},        {52, "entry 0"},      {53, "entry 1"},       {54, "entry 2"},
        {56, "entry 3"},       {60, "Vanish"},       {64, "PorvineAppear"}, {69, "PorvineDrop"},
        {73, "PorvineFall"},   {76, "PorvineLand"},  {77, "entry 4"},       {81, "entry 5"},
        {85, "WaitCompanion"}, {90, "entry 6"},      {91, "HomingStart"},   {92, "Homing"},
        {119, "entry 7"},      {120, "Shoot"},       {129, "entry 8"},      {130, "SlamFall"},
        {138, "SlamReturn"},   {158, "entry 9"},     {159, "entry 10"},     {160, "$8a00000"},
        {161, "gone"}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(target_x, player2_x);
    EXPECT_LT(player2_x, player1_x);  // player 1 stands nearer the copy
    EXPECT_EQ(landed_y, kArenaFloor);
    // The porvine record's fall twice (the engine's gravity of 192 carries
    // the copy too), from 12 px above the line.
    EXPECT_EQ(fx.calls_to(kPorvineFall).size(), 2u);
    EXPECT_EQ(u16(g_MirraneWaveKills), 1u);
}

// Both duels end alike across a snapshot taken in the middle of the fight.
TEST_F(CopyDuel, EndsAlikeAcrossASnapshot) {
    for (uint16_t character : {kCharBrunok, kCharPorvine}) {
        SCOPED_TRACE(character);
        expect_same_digest([&] { begin(character, character == kCharBrunok ? kBrunokList : kPorvineList); }, 170,
                           100);
    }
}

}  // namespace copy_duel_run
