// The Mirrane copy states' module and the addresses its routines take:
// every state a copy state stores (its own, to run again, included) and the
// companion's states and arrangements, which the copies store as the
// cartridge's low-ROM jump entries.
#include "game/enemies/bio_routines.h"
#include "game/mirrane/mirrane_copy_states_routines.h"

// Pairs each Mirrane copy state with a routine whose address it takes: the first name is the
// taker, the second the routine taken, so a pair that repeats one name is a state storing itself
// to run again on a later frame. A third argument fixes the address under which a BioBalls routine
// is taken, and each BioBalls routine carries the same number wherever it appears; BioBalls_Next,
// for one, has 0x003562 under all four of its takers. The list is an X-macro and expands only
// through the X that ZN_DEFINE_ROUTINE_MODULE supplies alongside the module's routine list.
#define MIRRANE_COPY_STATES_TAKES(X)                                           \
    X(MirraneCopy_StateAwaitPlayers, MirraneCopy_StateAwaitPlayers)            \
    X(MirraneCopy_StateAwaitPlayers, MirraneCopy_StateDropBalls)               \
    X(MirraneCopy_StateDropBalls, MirraneCopy_StateAppear)                     \
    X(MirraneCopy_StateDropBalls, MirraneCopy_StateBallsFall)                  \
    X(MirraneCopy_StateDropBalls, BioBalls_Hold, 0x00353A)                     \
    X(MirraneCopy_StateBallsFall, MirraneCopy_StateBallsFall)                  \
    X(MirraneCopy_StateBallsFall, MirraneCopy_StateBallsBounce)                \
    X(MirraneCopy_StateBallsFall, MirraneCopy_StateAppear)                     \
    X(MirraneCopy_StateBallsBounce, MirraneCopy_StateBallsBounce)              \
    X(MirraneCopy_StateBallsBounce, MirraneCopy_StateBallsSettle)              \
    X(MirraneCopy_StateBallsBounce, MirraneCopy_StateAppear)                   \
    X(MirraneCopy_StateBallsSettle, MirraneCopy_StateBallsSettle)              \
    X(MirraneCopy_StateBallsSettle, MirraneCopy_StateBallsForm)                \
    X(MirraneCopy_StateBallsSettle, MirraneCopy_StateAppear)                   \
    X(MirraneCopy_StateBallsForm, MirraneCopy_StateBallsFormWait)              \
    X(MirraneCopy_StateBallsForm, MirraneCopy_StateAppear)                     \
    X(MirraneCopy_StateBallsForm, BioBalls_WaitPath, 0x003552)                 \
    X(MirraneCopy_StateBallsFormWait, MirraneCopy_StateBallsFormWait)          \
    X(MirraneCopy_StateBallsFormWait, MirraneCopy_StateAppear)                 \
    X(MirraneCopy_StateBallsFormWait, BioBalls_Next, 0x003562)                 \
    X(MirraneCopy_StateAppear, MirraneCopy_StateAppear)                        \
    X(MirraneCopy_StateWaitCompanion, MirraneCopy_StateWaitCompanion)          \
    X(MirraneCopy_StateBallBurst, MirraneCopy_StateWaitCompanion)              \
    X(MirraneCopy_StateBallBurst, BioBalls_Next, 0x003562)                     \
    X(MirraneCopy_StateDissolve, MirraneCopy_StateWaitCompanion)               \
    X(MirraneCopy_StateDissolve, BioBalls_Next, 0x003562)                      \
    X(MirraneCopy_StateBallsRoll, MirraneCopy_StateWaitCompanion)              \
    X(MirraneCopy_StateBallsRoll, BioBalls_PlayAnimB, 0x003572)                \
    X(MirraneCopy_StateWaitRamp, MirraneCopy_StateWaitRamp)                    \
    X(MirraneCopy_StateAimHoming, MirraneCopy_StateHomingStart)                \
    X(MirraneCopy_StateHomingStart, MirraneCopy_StateHoming)                   \
    X(MirraneCopy_StateHoming, MirraneCopy_StateHoming)                        \
    X(MirraneCopy_StateShootStart, MirraneCopy_StateShoot)                     \
    X(MirraneCopy_StateShoot, MirraneCopy_StateShoot)                          \
    X(MirraneCopy_StateSlamStart, MirraneCopy_StateSlamFall)                   \
    X(MirraneCopy_StateSlamFall, MirraneCopy_StateSlamFall)                    \
    X(MirraneCopy_StateSlamFall, MirraneCopy_StateSlamReturn)                  \
    X(MirraneCopy_StateOrbit, BioBalls_Orbit, 0x0035C2)                        \
    X(MirraneCopy_StateWave, BioBalls_Wave, 0x0035CA)                          \
    X(MirraneCopy_StateSplit, BioBalls_Split, 0x0035D2)                        \
    X(MirraneCopy_StateGather, BioBalls_Gather, 0x0035BA)                      \
    X(MirraneCopy_StateGather, BioBalls_WaitGather, 0x00355A)                  \
    X(MirraneCopy_StateGather, MirraneCopy_StateWaitCompanion)                 \
    X(MirraneCopy_StateWaitBalls, MirraneCopy_StateWaitBalls)                  \
    X(MirraneCopy_StateSpin, BioBalls_Rotate, 0x0035E2)                        \
    X(MirraneCopy_StateSpin, BioBalls_WaitGather, 0x00355A)                    \
    X(MirraneCopy_StateSpin, MirraneCopy_StateSpinReverse)                     \
    X(MirraneCopy_StateSpinReverse, MirraneCopy_StateSpinReverse)              \
    X(MirraneCopy_StateSpinReverse, BioBalls_Rotate, 0x0035E2)                 \
    X(MirraneCopy_StateSpinReverse, BioBalls_WaitGather, 0x00355A)             \
    X(MirraneCopy_StateSpinReverse, MirraneCopy_StateWaitBalls)                \
    X(MirraneCopy_StateBallsSweep, MirraneCopy_StateWaitCompanion)             \
    X(MirraneCopy_StateBallsSweep, BioBalls_Next, 0x003562)                    \
    X(MirraneCopy_StateApproach, MirraneCopy_StateApproach)                    \
    X(MirraneCopy_StateKeepDistance, MirraneCopy_StateKeepDistance)            \
    X(MirraneCopy_StateWaitStopped, MirraneCopy_StateWaitStopped)              \
    X(EvilBrunok_StateSlam, EvilBrunok_StateSlamEnd)                           \
    X(EvilTessan_StateOrbPath, BioBalls_FollowPath, 0x0035DA)                  \
    X(EvilMindra_StateOrbPath, BioBalls_FollowPath, 0x0035DA)                  \
    X(EvilFerrox_StateAim, EvilFerrox_StateFire)                               \
    X(EvilPorvine_StateChooseTarget, EvilPorvine_StateVanish)                  \
    X(EvilPorvine_StateVanish, EvilPorvine_StateAppear)                        \
    X(EvilPorvine_StateAppear, EvilPorvine_StateDrop)                          \
    X(EvilPorvine_StateDrop, EvilPorvine_StateFall)                            \
    X(EvilPorvine_StateFall, EvilPorvine_StateLand)                            \
    X(EvilMindra_StateLeap, EvilMindra_StateHalt)                              \
    X(EvilVarko_StateLeap, EvilVarko_StateFall)

// The takes go in with the routine list from mirrane_copy_states_routines.h, so a new store in a
// copy state's body needs its own pair above, and a BioBalls routine taken again keeps the address
// its other entries give. The Evil pairs are companion states handing on to the next, as in
// EvilPorvine's chain from ChooseTarget through Vanish, Appear, Drop and Fall to Land.
ZN_DEFINE_ROUTINE_MODULE(mirrane_copy_states, MIRRANE_COPY_STATES_ROUTINES, MIRRANE_COPY_STATES_TAKES)
