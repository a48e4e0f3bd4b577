#include "tests/support/stage_characters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "game/engine/level_objects_routines.h"
#include "game/engine/object_routines.h"
#include "game/enemies/containers_data.h"
#include "game/enemies/containers_routines.h"
#include "game/engine/frame_data.h"
#include "game/players/brunok_data.h"
#include "game/players/brunok_routines.h"
#include "game/players/mindra_data.h"
#include "game/players/mindra_routines.h"
#include "game/players/player_control_data.h"
#include "game/players/player_control_routines.h"
#include "game/players/player_data.h"
#include "game/players/ferrox_data.h"
#include "game/players/ferrox_routines.h"
#include "game/players/ferrox_weapons_data.h"
#include "game/players/ferrox_weapons_routines.h"
#include "game/players/player_routines.h"
#include "game/players/porvine_data.h"
#include "game/players/porvine_routines.h"
#include "game/players/tessan_optrel_data.h"
#include "game/players/tessan_optrel_routines.h"
#include "game/players/varko_data.h"
#include "game/players/varko_routines.h"
#include "tests/support/beam_shapes.h"
#include "tests/support/game_objects.h"
#include "tests/support/player_kit.h"
#include "tests/support/sprite_art.h"
#include "tests/support/world_kit.h"

namespace zt {
namespace {

using Slots = std::vector<std::pair<uint32_t, uint32_t>>;

constexpr uint32_t kPlayerClass = 0x1131A0, kClimberClass = 0x11329A;
// Ferrox's frame tables lie far from his params: his entries' scripts go
// into the unused part of a table of Mindra's, within their reach.
constexpr uint32_t kFerroxScripts = 0x1C8000;

// The Player's shared routines in the action, test and hook slots of a
// character's record; a character's own routines replace some of them.
const Slots kShared = {
    {34, Player_StrikeTarget_addr},     {38, Player_Hurt_addr},          {78, Obj_MoveStep_addr},
    {110, Player_AddHealth_addr},       {114, Player_Nothing_addr},      {118, Player_NothingB_addr},
    {126, Player_Nothing_addr},         {130, Player_Jump_addr},         {134, Player_DropThrough_addr},
    {138, Player_AirStep_addr},         {142, Player_LeftGround_addr},   {146, Player_CanDoubleJump_addr},
    {150, Player_ReturnFalse_addr},     {154, Player_Land_addr},         {162, Player_NothingC_addr},
    {166, Player_ChooseAction_addr},    {170, Player_Noop_addr},         {174, Player_WalkStart_addr},
    {178, Player_Crouch_addr},          {182, Player_DoubleJump_addr},   {186, Player_AirAttack2_addr},
    {190, Player_AirAttack1_addr},      {194, Player_AirAttack3_addr},   {198, Player_AirAttack1_addr},
    {202, Player_AirAttack2_addr},      {206, Player_AirAttack3_addr},   {210, Player_ComboStart_addr},
    {214, Player_GroundAttack_addr},    {218, Player_LowAttack_addr},    {222, Player_GroundAttack_addr},
    {226, Player_LowAttack_addr},       {230, Player_GroundAttack_addr}, {234, Player_HoldPose_addr},
    {238, Player_Stop_addr},
};

// A one-shot script of one frame lasting `frames` frames.
void script(uint32_t at, uint8_t frame, int16_t frames = 6) {
    AnimScript{.flags = 0x02, .step = frames, .entries = {AnimEntry::frame(frame)}}.place(at);
}

// A frame table of `frames` frames at `at`: every frame plain but the
// attack frame, which hits.
void frames(uint32_t at, int count = 24) {
    FrameTable t(24);
    for (int f = 0; f < count; ++f) {
        SpriteFrame frame{.box_a = {-8, -24, 8, 0}, .box_b = {-8, -24, 8, 0}, .tile_count = 8};
        if (f == kStageAttackFrame) {
            frame.words = hit_box(-4, -20, 24, -4);
            frame.hit_box = true;
        }
        t.frame(frame);
    }
    t.place(at);
}

// The PlayerParams record with its animation entries; their scripts lie
// from `scripts` on, which must be within reach of the entries' signed
// word offsets (the characters put them behind their first frame table,
// whose few frames leave the rest of its cartridge space free).
void params(uint32_t at, uint32_t scripts) {
    PlayerParams p;
    for (uint32_t i = 0; i < 8; ++i) p.byte(i, 0x10);  // attack powers
    p.byte(kParHurtSound, 30).byte(kParSoftLandSound, 31).byte(kParAttackSound, 32).byte(kParJumpSound, 33);
    p.byte(kParHardLandSound, 255).byte(kParDoubleJumpSound, 255);
    p.byte(kParComboWindow, 12).byte(kParHoldTime, 6).byte(kParKnockTime, 9).byte(kParHurtFrame, 7);
    p.word(kParHeavyGravity, 0x90).word(kParGravity, 0x40).word(kParJumpSpeed, -0x600);
    p.word(kParAirLimit, 0x200).word(kParAirAccel, 0x20).word(kParDriftSpeed, 0x80);
    p.word(kParFallLimit, 0x700).word(kParStopSpeed, 0x100).word(kParWalkLimit, 0x200);
    p.word(kParWalkAccel, 0x30).word(kParSlowWalk, 0x80).word(kParIdleChance, 0);
    p.word(kParDoubleJumpLow, -0x100).word(kParDoubleJumpHigh, 0x100).word(kParDoubleJumpPush, 0x400);
    p.word(kParDoubleJumpLimit, 0x200).word(kParDoubleJumpAccel, 0x20);
    uint32_t next = scripts;
    const auto entry = [&](uint32_t offset, uint8_t frame) {
        const int32_t reach = static_cast<int32_t>(next - at);
        if (reach < -0x8000 || reach > 0x7FFF) ADD_FAILURE() << "script $" << std::hex << next << " out of reach";
        p.word(offset, static_cast<int16_t>(reach));
        script(next, frame);
        next += 8;
    };
    for (uint32_t e : {kParAnimCombo, kParAnimFinisher, kParAnimGround, kParAnimLow}) entry(e, kStageAttackFrame);
    for (uint32_t e : {48u, 50u, 52u, kParAnimWalk, 64u, kParAnimStand, kParAnimIdle, kParAnimCrouch, 72u,
                       kParAnimLookDown, kParAnimDoubleJump, kParAnimFloat, kParAnimFloatBack})
        entry(e, 1);
    p.place(at);
}

// The root class, the Player record over it and the Climber over that;
// the Player's record holds the shared routines too, since the characters
// call some of them through their parent.
void base_records() {
    wk::root_class_record().place(kKitRoot);
    ClassRecord player = character_class();
    player.parent(kKitRoot);
    for (const auto& [slot, routine] : kShared) player.slot(slot, routine);
    player.place(kPlayerClass);
    ClassRecord climber = climber_class();
    climber.parent(kPlayerClass);
    for (const auto& [slot, routine] : kShared) climber.slot(slot, routine);
    climber.slot(150, Climber_TryGrab_addr).place(kClimberClass);
    // The cartridge's low jump-table entries of the shared states the
    // characters store by entry.
    wk::put_jump_stub(0x004E9A, Player_StateAirAttack_addr);
    wk::put_jump_stub(0x004ECA, Player_AttackDone_addr);
    wk::put_jump_stub(0x004ED2, Player_LowAttackDone_addr);
    wk::put_jump_stub(0x004F22, Player_KnockBack_addr);
}

// A character's record: the Player's (or the Climber's) own routines, the
// shared ones, then the character's.
void record(uint32_t at, bool climber, const Slots& own) {
    ClassRecord r = climber ? climber_class() : character_class();
    for (const auto& [slot, routine] : kShared) r.slot(slot, routine);
    if (climber) r.slot(150, Climber_TryGrab_addr);
    for (const auto& [slot, routine] : own) r.slot(slot, routine);
    r.place(at);
}

// What a character brings: its class record (its own routines over the
// shared ones), its params with the entries' scripts, its frame tables
// (address, frames), the scripts of its own moves (showing the attack
// frame) and of its other poses (frame 1, lasting `pose_frames`).
struct Character {
    uint32_t cls = 0;
    bool climber = false;
    Slots own = {};
    uint32_t params = 0, scripts = 0;
    std::vector<std::pair<uint32_t, int>> tables = {};
    std::vector<uint32_t> moves = {}, poses = {};
    int16_t pose_frames = 4;
};

uint32_t put(const Character& c) {
    record(c.cls, c.climber, c.own);
    params(c.params, c.scripts);
    for (const auto& [at, count] : c.tables) frames(at, count);
    for (uint32_t at : c.moves) script(at, kStageAttackFrame, 4);
    for (uint32_t at : c.poses) script(at, 1, c.pose_frames);
    return c.cls;
}

const Character kBrunok{
    .cls = 0x11339A,
    .climber = true,
    .own = {{6, Brunok_Size_addr},        {18, Brunok_Create_addr},       {34, Brunok_AttackHit_addr},
            {86, Brunok_SetPose_addr},    {114, Brunok_FrameExtras_addr}, {126, Brunok_AirPose_addr},
            {130, Brunok_Jump_addr},      {170, Brunok_WallGrab_addr},    {178, Brunok_CrouchStart_addr},
            {186, Brunok_AirSpin_addr},   {190, Brunok_DiveStart_addr},   {214, Brunok_TossStart_addr},
            {222, Brunok_SlamStart_addr}},
    .params = kRomBrunokParams,
    .scripts = kRomBrunokFrames + 0x1000,
    .tables = {{kRomBrunokFrames, 24}, {kRomBrunokFramesHigh, 24}},
    .moves = {kRomBrunokDiveAnim, kRomBrunokBounceAnim, kRomBrunokSpinAnim, kRomBrunokWallSlashAnim,
              kRomBrunokSlamAnim, kRomBrunokImpactStrongAnim, kRomBrunokImpactAnim, kRomBrunokRiseAnim,
              kRomBrunokPounceEndAnim},
};

const Character kMindra{
    .cls = 0x11359A,
    .climber = true,
    .own = {{6, Mindra_Size_addr},          {18, Mindra_Create_addr},        {34, Mindra_AttackHit_addr},
            {86, Mindra_SetPose_addr},      {114, Mindra_FrameExtras_addr},  {126, Mindra_AirPose_addr},
            {170, Mindra_WallGrab_addr},    {178, Mindra_CrouchStart_addr},  {198, Mindra_AirDashStart_addr},
            {210, Mindra_SlashStart_addr},  {222, Mindra_StrikeOne_addr},    {226, Mindra_StrikeTwo_addr},
            {230, Mindra_EnterSlot222_addr}},
    .params = kRomMindraParams,
    .scripts = kRomMindraFrames + 0x1000,
    .tables = {{kRomMindraFrames, 24}, {kRomMindraFramesMid, 2}, {kRomMindraFramesHigh, 2}},
    .moves = {kRomMindraSlideAnim, kRomMindraSlashAnim, kRomMindraSlashTwoAnim, kRomMindraStrikeOneAnim,
              kRomMindraStrikeOneStrongAnim, kRomMindraStrikeTwoAnim, kRomMindraStrikeTwoStrongAnim,
              kRomMindraDashAnim, kRomMindraDashStrongAnim, kRomMindraHangAnim, kRomMindraWallSlashAnim},
};

const Character kVarko{
    .cls = kRomVarkoClass,
    .climber = true,
    .own = {{6, Varko_Size_addr},         {18, Varko_Create_addr},       {74, Varko_Update_addr},
            {86, Varko_SetPose_addr},     {106, Player_NothingD_addr},   {126, Varko_AirPose_addr},
            {170, Varko_Grab_addr},       {178, Varko_CrouchStart_addr}, {190, Varko_DiveStart_addr},
            {222, Varko_LungeStart_addr}, {230, Varko_LeapStart_addr}},
    .params = kRomVarkoParams,
    .scripts = kRomVarkoFrames + 0x1000,
    .tables = {{kRomVarkoFrames, 24}, {kRomVarkoFramesB, 2}},
    .moves = {kRomVarkoAnimLeap, kRomVarkoAnimLeapStrong, kRomVarkoAnimWallSlash, kRomVarkoAnimDive,
              kRomVarkoAnimLunge, kRomVarkoAnimLungeStrong},
    .poses = {kRomVarkoAnimClimbUp0, kRomVarkoAnimClimbUp1, kRomVarkoAnimClimbDown0, kRomVarkoAnimClimbDown1,
              kRomVarkoAnimSettle0, kRomVarkoAnimSettle1, kRomVarkoAnimHand0, kRomVarkoAnimHand1},
};

const Character kPorvine{
    .cls = kRomPorvineClass,
    .climber = true,
    .own = {{6, Porvine_Size_addr},             {18, Porvine_Create_addr},          {34, Porvine_AttackHit_addr},
            {86, Porvine_SetPose_addr},         {106, Player_NothingD_addr},        {114, Porvine_TeleportCharge_addr},
            {126, Porvine_AirPose_addr},        {130, Porvine_Jump_addr},           {134, Porvine_DropThrough_addr},
            {170, Porvine_Grab_addr},           {190, Porvine_DiveStart_addr},      {194, Porvine_AirDash_addr},
            {198, Porvine_TeleportEnterB_addr}, {222, Porvine_TeleportEnterA_addr}, {230, Porvine_TeleportEnterA_addr}},
    .params = kRomPorvineParams,
    .scripts = kRomPorvineFrames + 0x1000,
    .tables = {{kRomPorvineFrames, 24}, {kRomPorvineFramesB, 2}, {kRomPorvineFramesC, 2}},
    .moves = {kRomPorvineAnimWallSlash, kRomPorvineAnimDive, kRomPorvineAnimDiveSlant},
    .poses = {kRomPorvineAnimWall, kRomPorvineAnimWallDown, kRomPorvineAnimFlip, kRomPorvineAnimBar,
              kRomPorvineAnimBarTurn, kRomPorvineAnimVanish, kRomPorvineAnimArrive, kRomPorvineAnimArriveStrong},
};

// Ferrox's poses: the shots' and the aims' (his hover's loops).
const Character kFerrox{
    .cls = kRomFerroxClass,
    .climber = false,
    .own = {{6, Ferrox_Size_addr},          {18, Ferrox_Create_addr},         {38, Ferrox_Hurt_addr},
            {86, Ferrox_SetPose_addr},      {106, Player_NothingD_addr},      {126, Ferrox_AirPose_addr},
            {138, Ferrox_AirControl_addr},  {186, Ferrox_AirFireUp_addr},     {190, Ferrox_AirFireDown_addr},
            {194, Ferrox_AirFire_addr},     {198, Player_EnterReadyAfterSlot138_addr},
            {202, Player_EnterReadyAfterSlot138_addr}, {206, Player_EnterReadyAfterSlot138_addr},
            {210, Ferrox_GroundFire1_addr}, {214, Ferrox_GroundFire2_addr},   {218, Ferrox_CrouchFire_addr},
            {222, Ferrox_BombFire_addr},    {226, Ferrox_BombFireLow_addr},   {230, Ferrox_BombFireUp_addr}},
    .params = kRomFerroxParams,
    .scripts = kFerroxScripts,
    .tables = {{kRomFerroxFramesLow, 24}, {kRomFerroxFramesMid, 24}, {kRomFerroxFramesHigh, 24}},
    .poses = {0x1CD742u, 0x1CD74Cu, 0x1CD75Cu, 0x1CD766u, 0x1CD776u, 0x1CD780u, 0x1CD790u, 0x1CD79Au,
              kRomFerroxCrouchAim, kRomFerroxLowAim, kRomFerroxLowRelease, 0x1CD7D0u, 0x1CD7DAu, 0x1CD7EAu,
              0x1CD7F4u, 0x1CD804u, 0x1CD80Eu, 0x1CD81Eu, 0x1CD828u, 0x1CD838u, 0x1CD842u,
              kRomFerroxHoldForward, kRomFerroxHoldUp, kRomFerroxHoldUpDiagonal, kRomFerroxHoldDownDiagonal},
};

const Character kTessan{
    .cls = kRomTessanClass,
    .climber = false,
    .own = {{6, Tessan_Size_addr},         {18, Tessan_Create_addr},           {86, Tessan_SetFrame_addr},
            {114, Tessan_FrameExtra_addr}, {126, Tessan_AirPose_addr},         {194, Tessan_AttackAirDash_addr},
            {198, Tessan_AttackAirA_addr}, {202, Tessan_AttackAirB_addr},      {206, Tessan_AttackAirC_addr},
            {222, Tessan_AttackAimA_addr}, {226, Tessan_AttackCrouchAim_addr}, {230, Tessan_AttackAimB_addr},
            {234, Tessan_HeavyLanding_addr}},
    .params = kRomTessanParams,
    .scripts = kRomTessanFrames0 + 0x1000,
    .tables = {{kRomTessanFrames0, 24}, {kRomTessanFrames100, 2}, {kRomTessanFrames150, 2}},
    .poses = {kRomTessanAirFall, kRomTessanAirFallFast, kRomTessanAirFallA, kRomTessanAirFallFastA,
              kRomTessanHoldUp, kRomTessanHoldUpSide, kRomTessanHoldLevel, kRomTessanHoldDown,
              kRomTessanThrowUp, kRomTessanThrowUpSide, kRomTessanThrowLevel, kRomTessanThrowDown,
              kRomTessanThrowCrouch, kRomTessanCrouchAim, kRomTessanAirThrowUp, kRomTessanAirThrowUpSide,
              kRomTessanAirThrowLevel, kRomTessanAirThrowDownSide, kRomTessanAirThrowDown},
    .pose_frames = 12,
};

// Optrel shows his frames through the engine's frame setter.
const Character kOptrel{
    .cls = kRomOptrelClass,
    .climber = false,
    .own = {{6, Optrel_Size_addr},           {18, Optrel_Create_addr},             {26, Optrel_Draw_addr},
            {38, Optrel_Hurt_addr},          {86, Obj_SetFrame_addr},              {126, Optrel_AirPose_addr},
            {186, Optrel_AttackRedirect_addr}, {190, Optrel_AttackRedirect_addr}, {194, Optrel_StartAirDash_addr},
            {198, Optrel_AttackAirA_addr},   {202, Optrel_AttackAirB_addr},        {206, Optrel_AttackAirC_addr},
            {222, Optrel_AttackAimA_addr},   {226, Optrel_AttackCrouchAim_addr},   {230, Optrel_AttackAimB_addr},
            {234, Optrel_HeavyLanding_addr}},
    .params = kRomOptrelParams,
    .scripts = kRomOptrelFrames + 0x1000,
    .tables = {{kRomOptrelFrames, 24}},
    .poses = {kRomOptrelCrouchAim, kRomOptrelFireLevel, kRomOptrelFireUp, kRomOptrelFireUpSide, kRomOptrelFireDown,
              kRomOptrelFireCrouch, kRomOptrelAirLevel, kRomOptrelAirUp, kRomOptrelAirDown, kRomOptrelAirDownSide,
              kRomOptrelAirUpSide},
    .pose_frames = 30,
};

// The sine table the engine's angle routines read (entries 1 to 89).
void sine_table() {
    std::vector<uint8_t> sine;
    for (int a = 0; a < 90; ++a) {
        const auto v = static_cast<uint16_t>(std::lround(std::sin(a * M_PI / 180) * 65536));
        sine.insert(sine.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    }
    put_bytes(kRomSineTable, sine);
}

// The moving class under the glob and the bomb (the swinging object over
// the root class), and the two weapons' records over it.
void ferrox_weapons() {
    ClassRecord swing = wk::root_class_record();
    swing.parent(kKitRoot).slot(6, Swing_Size_addr).slot(18, Swing_Create_addr).slot(78, Swing_Step_addr);
    swing.place(kRomSwingClass);
    ClassRecord glob = wk::root_class_record();
    glob.parent(kRomSwingClass).slot(78, Swing_Step_addr);
    glob.slot(kClassSpawn, MagneticGlob_Spawn_addr).slot(18, MagneticGlob_Create_addr).slot(26, MagneticGlob_Draw_addr);
    glob.slot(62, MagneticGlob_Start_addr).slot(66, MagneticGlob_OffScreen_addr).slot(74, MagneticGlob_Update_addr);
    glob.slot(82, MagneticGlob_Expire_addr).slot(86, MagneticGlob_SetFrame_addr);
    glob.place(kRomGlobClass);
    ClassRecord bomb = wk::root_class_record();
    bomb.parent(kRomSwingClass).slot(78, Swing_Step_addr);
    bomb.slot(kClassSpawn, FluxBomb_Spawn_addr).slot(18, FluxBomb_Create_addr).slot(26, FluxBomb_Draw_addr);
    bomb.slot(74, FluxBomb_Update_addr).slot(86, FluxBomb_SetFrame_addr);
    bomb.place(kRomBombClass);
    for (uint32_t s : {kRomGlobDownLeft, kRomGlobRight, kRomGlobUpRight, kRomGlobUp, kRomGlobDown})
        AnimScript{.step = 2, .entries = {AnimEntry::frame(0), AnimEntry::frame(1)}}.place(s);
    for (uint32_t s : {kRomBombFlying, kRomBombGathering, kRomBombFlash}) script(s, 0, 2);
    frames(kRomGlobFrames, 2);
    sine_table();  // the moving class steers by it
}

// Tessan's throws, one row for each throw kind (standing up, up-side,
// level and down, crouching, then the air's up, up-side, level, down-side
// and down): the direction code, the card kind, the spawn point's offset,
// the angle and the speed (4 px a frame).  The level throws fly straight
// ahead from 16 px in front of her at 12 px above her feet.
void tessan_throws() {
    struct Throw {
        int16_t direction, kind, dx, dy, angle, speed;
    };
    constexpr Throw kThrows[] = {{0, 1, 4, -30, 90, 4}, {0, 1, 12, -24, 45, 4}, {2, 2, 16, -12, 0, 4},
                                 {1, 3, 12, -8, 30, 4},  {2, 4, 16, -6, 0, 4},   {0, 1, 4, -30, 90, 4},
                                 {0, 1, 12, -24, 45, 4}, {2, 2, 16, -12, 0, 4},  {1, 3, 12, 0, 45, 4},
                                 {1, 1, 4, 0, 90, 4}};
    std::vector<uint8_t> table;
    for (const Throw& t : kThrows) {
        for (int16_t w : {t.direction, t.kind, t.dx, t.dy, t.angle, t.speed})
            table.insert(table.end(), {static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8), static_cast<uint8_t>(w)});
        table.resize(table.size() + kThrowBytes - 12);
    }
    put_bytes(kRomTessanThrows, table);
    // The card kinds' sprite sizes (the tile offsets stay 0: one card art).
    put_bytes(kRomCardSizes, {0, 0, 5, 0, 5});
    sine_table();
}

// Optrel's beams: every beam set names one shape for all three powers, a
// shape along the set's direction (level, up, down or a diagonal), its
// origin 16 px ahead and 12 px above the feet, with two piece lists of
// three pieces each reaching about 100 px; and the three beam art tables.
void optrel_beams() {
    constexpr uint32_t kShapes = kRomOptrelFrames + 0x1800;
    struct Way {
        uint8_t direction, attack, size;
        int16_t step_x, step_y, first_y;
    };
    // Level (32 x 8 pieces), up and down (8 x 32), up and down diagonals (16 x 16).
    constexpr Way kWays[] = {{0, kAttackLevelLeft, 0xC, 32, 0, -4},
                             {1, kAttackUp, 0x3, 0, -32, -32},
                             {2, kAttackDown, 0x3, 0, 32, 0},
                             {3, kAttackUp, 0x5, 16, -16, -16},
                             {4, kAttackDown, 0x5, 16, 16, 0}};
    uint32_t shape[5];
    for (uint32_t w = 0; w < 5; ++w) {
        const Way& way = kWays[w];
        std::vector<BeamPiece> pieces;
        for (int k = 0; k < 3; ++k)
            pieces.push_back({static_cast<int16_t>(way.step_x * k), static_cast<int16_t>(way.first_y + way.step_y * k),
                              static_cast<uint8_t>(k), way.size, 0});
        shape[w] = BeamShape{.dx = 16, .dy = -12, .attack = way.attack, .direction = way.direction, .list1 = pieces,
                             .list2 = pieces}
                       .place(kShapes + 0x80 * w);
    }
    const std::pair<uint32_t, uint32_t> kSets[] = {
        {kRomBeamLevel, 0},   {kRomBeamUp, 1},      {kRomBeamUpSide, 3},    {kRomBeamDown, 4},
        {kRomBeamDownB, 2},   {kRomBeamCrouch, 0},  {kRomBeamAirLevel, 0},  {kRomBeamAirUp, 1},
        {kRomBeamAirDown, 2}, {kRomBeamAirUpSide, 3}, {kRomBeamAirDownSide, 4}};
    for (const auto& [set, way] : kSets) put_beam_set(set, shape[way], shape[way], shape[way]);
    FrameTable art(24);
    for (int f = 0; f < 3; ++f) art.frame({.tile_count = 8});
    for (uint32_t table : {kRomBeamArtUpright, kRomBeamArtDiagonal, kRomBeamArtLevel}) art.place(table);
}

}  // namespace

uint32_t put_stage_character(StageCharacter c) {
    base_records();
    switch (c) {
    case StageCharacter::brunok:
        // The shockwave's art.
        FrameTable(24).frame({.tile_count = 6}).place(kRomBrunokWaveDef);
        return put(kBrunok);
    case StageCharacter::mindra:
        // The effect objects' art.
        FrameTable(24).frame({.tile_count = 16}).place(kRomMindraFxDef);
        return put(kMindra);
    case StageCharacter::varko: return put(kVarko);
    case StageCharacter::porvine: return put(kPorvine);
    case StageCharacter::ferrox:
        put(kFerrox);
        AnimScript{.step = 4, .entries = {AnimEntry::frame(1)}}.place(kRomFerroxHover);
        ferrox_weapons();
        return kRomFerroxClass;
    case StageCharacter::tessan:
        // The cards' and their trail's art.
        FrameTable(24).frame({.tile_count = 12}).place(kRomTessanCardDef);
        FrameTable(24).frame({.tile_count = 1}).place(kRomTessanTrailDef);
        tessan_throws();
        return put(kTessan);
    case StageCharacter::optrel:
        optrel_beams();
        return put(kOptrel);
    }
    return 0;
}

}  // namespace zt
