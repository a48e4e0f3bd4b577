// The BigBio boss's routine module and the addresses its routines take:
// the states they move to (and stay in), and the spit pool's timer routine.
#include "game/enemies/bigbio_routines.h"

// Each X(from, to) pair names a routine and one routine whose address it takes, one line per
// target, so a routine with several targets is listed several times. A pair naming the same
// routine twice is a state that stays in itself: StateWalkIn stays in itself until it takes
// StateBeginFight. BigBio_Hurt takes either StateHurtRecover or StateDeath. BigBio_LevelSetup's
// only target is SpitUpdate, the spit pool's timer routine, not a state.
#define BIGBIO_TAKES(X)                                                \
    X(BigBio_Create, BigBio_StateIntro)                                \
    X(BigBio_LevelSetup, BigBio_SpitUpdate)                            \
    X(BigBio_StateIntro, BigBio_StateCloseArena)                       \
    X(BigBio_StateCloseArena, BigBio_StateCloseArena)                  \
    X(BigBio_StateCloseArena, BigBio_StateWalkIn)                      \
    X(BigBio_StateWalkIn, BigBio_StateWalkIn)                          \
    X(BigBio_StateWalkIn, BigBio_StateBeginFight)                      \
    X(BigBio_Hurt, BigBio_StateHurtRecover)                            \
    X(BigBio_Hurt, BigBio_StateDeath)                                  \
    X(BigBio_StateDeath, BigBio_StateDeathOrbs)                        \
    X(BigBio_StateDeathOrbs, BigBio_StateDeathScatter)                 \
    X(BigBio_StateDeathScatter, BigBio_StateDeathScatter)              \
    X(BigBio_AttackSpit, BigBio_StateSpitSound)                        \
    X(BigBio_StateSpitSound, BigBio_StateSpitOpen)                     \
    X(BigBio_StateSpitOpen, BigBio_StateSpitFire)                      \
    X(BigBio_StateSpitFire, BigBio_StateSpitOpen)                      \
    X(BigBio_AttackTeleport, BigBio_StateTeleportJump)                 \
    X(BigBio_StateTeleportJump, BigBio_StateTeleportGather)            \
    X(BigBio_StateTeleportGather, BigBio_StateTeleportGather)          \
    X(BigBio_StateTeleportGather, BigBio_StateNextAttack)              \
    X(BigBio_AttackRing, BigBio_StateRingStart)                        \
    X(BigBio_StateRingStart, BigBio_StateRingForm)                     \
    X(BigBio_StateRingForm, BigBio_StateRingForm)                      \
    X(BigBio_StateRingForm, BigBio_StateRingSpin)                      \
    X(BigBio_StateRingSpin, BigBio_StateRingSpin)                      \
    X(BigBio_AttackRegroup, BigBio_StateRegroup)                       \
    X(BigBio_StateRegroup, BigBio_StateRegroup)                        \
    X(BigBio_AttackSwoop, BigBio_StateSwoop)                           \
    X(BigBio_StateSwoop, BigBio_StateSwoop)                            \
    X(BigBio_AttackChase, BigBio_StateChaseBrake)                      \
    X(BigBio_StateChaseBrake, BigBio_StateChaseBrake)                  \
    X(BigBio_StateChaseBrake, BigBio_StateChaseTurn)                   \
    X(BigBio_StateChaseTurn, BigBio_StateChaseTurn)                    \
    X(BigBio_StateChaseTurn, BigBio_StateChaseReturn)                  \
    X(BigBio_StateChaseReturn, BigBio_StateChaseReturn)

// The bigbio module is built from BIGBIO_ROUTINES, which comes from the included header, together
// with the pairs above. A routine that takes an address absent from this list would have no entry
// in the module.
ZN_DEFINE_ROUTINE_MODULE(bigbio, BIGBIO_ROUTINES, BIGBIO_TAKES)
