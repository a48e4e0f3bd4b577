// Mindra's routine table and the routine addresses her routines store:
// her own states by their addresses, the shared states through the
// cartridge's jump-table entries ($004ECA end of an action, $004ED2 end
// of a low action, $004F22 the landing state).
#include "game/players/mindra_routines.h"
#include "game/players/player_control_routines.h"

#define MINDRA_TAKES(X)                                                                              \
    X(Mindra_SlashTwo, Player_LowAttackDone, 0x004ED2)                                               \
    X(Mindra_SlashWindow, Mindra_SlashTwo)                                                           \
    X(Mindra_SlashWindow, Player_LowAttackDone, 0x004ED2)                                            \
    X(Mindra_SlashStart, Mindra_SlashWindow)                                                         \
    X(Mindra_Slide, Mindra_Crouch)                                                                   \
    X(Mindra_Crouch, Mindra_Slide)                                                                   \
    X(Mindra_CrouchStart, Mindra_Crouch)                                                             \
    X(Mindra_WallGrab, Mindra_WallKick)                                                              \
    X(Mindra_WallGrab, Mindra_WallHang)                                                              \
    X(Mindra_AirDashStart, Mindra_AirDash)                                                           \
    X(Mindra_StrikeOne, Player_AttackDone, 0x004ECA)                                                 \
    X(Mindra_StrikeTwo, Player_LowAttackDone, 0x004ED2)                                              \
    X(Mindra_Create, Player_KnockBack, 0x004F22)

ZN_DEFINE_ROUTINE_MODULE(mindra, MINDRA_ROUTINES, MINDRA_TAKES)
