// The Mirrane stages' module and the addresses its routines take: each
// stage's hooks, cameras and timers, with the cartridge's low-ROM jump
// stubs where it stored one: A1's V-blank routine and the hook installer
// (a timer routine) that installs it, and A2's hurting segment hook.
#include "game/engine/collision_routines.h"
#include "game/engine/object_routines.h"
#include "game/mirrane/mirrane_stages_routines.h"

#define MIRRANE_STAGES_TAKES(X)                                     \
    X(Scene_MirraneA1, Timer_InstallVBlankHook, 0x004132)           \
    X(Scene_MirraneA1, MirraneA1_VBlankDmaFill, 0x0012AA)           \
    X(MirraneA1_Main, MirraneA1_FrameHook)                          \
    X(MirraneA2_Main, Seg_HookHurtPlayerStop, 0x004122)             \
    X(MirraneA2_Main, MirraneA2_FrameHook)                          \
    X(MirraneA2_CreateCamera, MirraneA2_CamModeNormal)              \
    X(MirraneA2_CamModeNormal, MirraneA2_CamModeNormal)             \
    X(MirraneA2_CamModeFall, MirraneA2_CamModeFall)                 \
    X(MirraneA2_StartFallCam, MirraneA2_WaitLanding)                \
    X(MirraneA2_StartPalByHeight, MirraneA2_PalByHeight)            \
    X(Scene_MirraneA5, MirraneA5_SegHookPass)                       \
    X(Scene_MirraneA5, MirraneA5_SegHookGate)                       \
    X(Scene_MirraneA5, MirraneA5_FrameHook)                         \
    X(MirraneA5_CreateCamera, MirraneA5_CamInit)                    \
    X(MirraneA5_CamInit, MirraneA5_CamUpdate)                       \
    X(MirraneA5_CamInit, MirraneA5_CamApply)

ZN_DEFINE_ROUTINE_MODULE(mirrane_stages, MIRRANE_STAGES_ROUTINES, MIRRANE_STAGES_TAKES)
