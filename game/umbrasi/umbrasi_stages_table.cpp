// The Umbrasi stages' module and the addresses its routines take: each
// stage's hooks and camera set-up, A1's scroll hook through the low-ROM jump
// stub the cartridge stored for it, and A2's V-blank hook installer (a
// timer routine, through its stub) with the hook it installs.
#include "game/engine/object_routines.h"
#include "game/umbrasi/umbrasi_objects_routines.h"
#include "game/umbrasi/umbrasi_stages_routines.h"

#define UMBRASI_STAGES_TAKES(X)                                      \
    X(UmbrasiA1_InstallTileHooks, UmbrasiA1_SwitchHook)              \
    X(UmbrasiA1_InstallScrollHook, RollingDisc_ScrollBands, 0x000ABA) \
    X(UmbrasiA1_InstallFrameHook, UmbrasiA1_FrameHook)               \
    X(UmbrasiA1_CreateCamera, UmbrasiA1_CamSetup)                    \
    X(UmbrasiA2_LoadLevel, UmbrasiA2_FrameHook)                      \
    X(UmbrasiA2_LoadLevel, UmbrasiA2_DrawHook)                       \
    X(UmbrasiA2_CreateCamera, UmbrasiA2_CamSetup)                    \
    X(Scene_UmbrasiA2, Timer_InstallVBlankHook, 0x004132)            \
    X(Scene_UmbrasiA2, UmbrasiA2_VBlankHook)                         \
    X(UmbrasiB2_InstallTileHooks, UmbrasiB2_CrackHook)               \
    X(UmbrasiB2_CreateCamera, UmbrasiB2_CamSetup)                    \
    X(UmbrasiB2_InstallFrameHook, UmbrasiB2_FrameHook)

ZN_DEFINE_ROUTINE_MODULE(umbrasi_stages, UMBRASI_STAGES_ROUTINES, UMBRASI_STAGES_TAKES)
