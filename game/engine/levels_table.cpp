// The levels module's routine table and the routine addresses its routines
// store, with the cartridge's jump-stub values: the frame upload as the
// V-blank hook, and the level loader's default hooks (scroll, palette
// cycle, segment resolve and blocked hooks, frame count, draw list, pause).
#include "game/engine/collision_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_routines.h"

#define LEVELS_TAKES(X)                                   \
    X(Game_Init, Sys_FrameUpload, 0x00531A)               \
    X(Level_Load, Level_NoHook, 0x0051A2)                 \
    X(Level_Load, Map_HScrollFrame, 0x00530A)             \
    X(Level_Load, Pal_RunCycleScript)                     \
    X(Level_Load, Coll_ResolveDefault, 0x0050FA)          \
    X(Level_Load, Level_CountFrame, 0x0051AA)             \
    X(Level_Load, Draw_RunList, 0x005182)                 \
    X(Level_Load, Level_Pause, 0x0041B2)

ZN_DEFINE_ROUTINE_MODULE(levels, LEVELS_ROUTINES, LEVELS_TAKES)
