// The Halcyra B stages' module and the addresses its routines take: the
// stages' hooks, B1's intro camera modes (the last hands over to the
// engine's fixed mode through the low-ROM stub the cartridge stored), B2's
// camera set-up and its V-blank hook installer (a timer routine, through
// its stub) with the hook it installs, and the BigZealant's and its shot's
// states.
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_routines.h"
#include "game/halcyra/halcyra_b_routines.h"

// Pairs are X(taker, taken). A third argument appears only where the taken routine is the engine's
// (Cam_Update, Timer_InstallVBlankHook) and gives the low-ROM stub address the stored value points
// at. Scene_HalcyraB2's four lines match its body: it stores HalcyraB2_FrameHook, passes
// HalcyraB2_SetUpCamera to create_stage_camera, wraps Timer_InstallVBlankHook in a routine cell
// and hands HalcyraB2_VBlankHook to Timer_Add. BigZealant_Fire takes both BigZealant_Aim and
// BigZealant_CheckBelow, and both BigZealant_TestAlive and BigZealant_Hurt take
// BigZealant_Defeated.
#define HALCYRA_B_TAKES(X)                                            \
    X(Scene_HalcyraB1, HalcyraB1_FrameHook)                           \
    X(HalcyraB1_InstallTileHooks, HalcyraB1_TileHook)                 \
    X(HalcyraB1_SetUpIntro, HalcyraB1_CamIntroStart)                  \
    X(HalcyraB1_CamIntroStart, HalcyraB1_CamIntroHold)                \
    X(HalcyraB1_CamIntroHold, HalcyraB1_CamIntroRise)                 \
    X(HalcyraB1_CamIntroRise, HalcyraB1_CamIntroFade)                 \
    X(HalcyraB1_CamIntroFade, HalcyraB1_CamIntroLand)                 \
    X(HalcyraB1_CamIntroLand, Cam_Update, 0x004412)                   \
    X(Scene_HalcyraB2, HalcyraB2_FrameHook)                           \
    X(Scene_HalcyraB2, HalcyraB2_SetUpCamera)                         \
    X(Scene_HalcyraB2, Timer_InstallVBlankHook, 0x004132)             \
    X(Scene_HalcyraB2, HalcyraB2_VBlankHook)                          \
    X(HalcyraB2_InstallTileHooks, HalcyraB2_TileHook)                 \
    X(BigZealantShot_Create, BigZealantShot_Launch)                   \
    X(BigZealantShot_Launch, BigZealantShot_Fly)                      \
    X(BigZealant_TestAlive, BigZealant_Defeated)                      \
    X(BigZealant_Hurt, BigZealant_Defeated)                           \
    X(BigZealant_WaitPlayers, BigZealant_WaitPlayers)                 \
    X(BigZealant_GlideIn, BigZealant_WaitArrival)                     \
    X(BigZealant_WaitArrival, BigZealant_WaitArrival)                 \
    X(BigZealant_Grow, BigZealant_Grow)                               \
    X(BigZealant_Grow, BigZealant_BreakWall)                          \
    X(BigZealant_BreakWall, BigZealant_BecomeSprite)                  \
    X(BigZealant_BecomeSprite, BigZealant_BecomeHittable)             \
    X(BigZealant_AimFromTop, BigZealant_WaitRowThenAim)               \
    X(BigZealant_SweepTo1010, BigZealant_Aim)                         \
    X(BigZealant_SweepTo946, BigZealant_Aim)                          \
    X(BigZealant_AimFromRow2, BigZealant_Aim)                         \
    X(BigZealant_AimFromRow2, BigZealant_WaitRowThenAim)              \
    X(BigZealant_AimFromRow1, BigZealant_Aim)                         \
    X(BigZealant_AimFromRow1, BigZealant_WaitRowThenAim)              \
    X(BigZealant_MoveRow2, BigZealant_WaitRowThenNext)                \
    X(BigZealant_MoveRow1, BigZealant_WaitRowThenNext)                \
    X(BigZealant_WaitRowThenAim, BigZealant_Aim)                      \
    X(BigZealant_WaitRowThenAim, BigZealant_WaitRowThenAim)           \
    X(BigZealant_WaitRowThenNext, BigZealant_WaitRowThenNext)         \
    X(BigZealant_Aim, BigZealant_Fire)                                \
    X(BigZealant_Fire, BigZealant_Aim)                                \
    X(BigZealant_Fire, BigZealant_CheckBelow)                         \
    X(BigZealant_CheckBelow, BigZealant_Aim)

// Builds the halcyra_b module from HALCYRA_B_ROUTINES and the pairs above.
ZN_DEFINE_ROUTINE_MODULE(halcyra_b, HALCYRA_B_ROUTINES, HALCYRA_B_TAKES)
