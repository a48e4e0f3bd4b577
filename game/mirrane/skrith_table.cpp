// The Skrith module and the addresses its routines take: every state a
// routine stores (the ones it runs at once included), the claw's stride
// and holding state as the boss stores them (the cartridge's low-ROM jump
// stubs), the segment-type hooks of the fight and of the claw pair, and the
// camera routines the stride hands the camera at the end of the scroll.
#include "game/engine/level_objects_routines.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "game/mirrane/skrith_routines.h"

// Each row X(routine, target) records that the routine stores or hands on the target's address. A
// third value is the fixed address at which that target is taken instead. Each fixed value stays
// tied to its target in every row: SkrithClaw_Stride with 0x001C6A and SkrithClaw_StateHold with
// 0x001C72. SkrithClaw_Init and SkrithClaw_Spawn take those same routines with no address, and
// MirraneA5_SegHookHurt appears both ways too. A routine with several targets gets one row per
// target, so SkrithBoss_StateArrive has three rows. Rows naming the same routine twice, such as
// SkrithClaw_StateHold, are states that store themselves again.
#define SKRITH_TAKES(X)                                                   \
    X(SkrithHurtZones_Init, SkrithHurtZones_StateIdle)                    \
    X(SkrithHurtZones_StateIdle, SkrithHurtZones_StateIdle)               \
    X(SkrithBoss_Init, SkrithBoss_StateSetup)                             \
    X(SkrithBoss_Init, SkrithBoss_Hurt)                                   \
    X(SkrithBoss_StateSetup, SkrithClaw_StateHold, 0x001C72)              \
    X(SkrithBoss_StateSetup, SkrithBoss_StateEnter)                       \
    X(SkrithBoss_StateEnter, SkrithBoss_StateAdvance)                     \
    X(SkrithBoss_StateAdvance, SkrithClaw_Stride, 0x001C6A)               \
    X(SkrithBoss_StateAdvance, SkrithBoss_StateArrive)                    \
    X(SkrithBoss_StateArrive, MirraneA5_SegHookHurt)                      \
    X(SkrithBoss_StateArrive, SkrithClaw_StateHold, 0x001C72)             \
    X(SkrithBoss_StateArrive, SkrithClaw_Stride, 0x001C6A)                \
    X(SkrithBoss_Hurt, SkrithBoss_HurtRecover)                            \
    X(SkrithBoss_HurtRecover, SkrithBoss_DefeatStart)                     \
    X(SkrithBoss_StepCreep, SkrithClaw_Stride, 0x001C6A)                  \
    X(SkrithBoss_BlastA, SkrithBoss_BlastAFire)                           \
    X(SkrithBoss_BlastAFire, SkrithBoss_BlastEnd)                         \
    X(SkrithBoss_BlastB, SkrithBoss_BlastBFire)                           \
    X(SkrithBoss_BlastBFire, SkrithBoss_BlastEnd)                         \
    X(SkrithBoss_Quake, SkrithBoss_QuakeLand)                             \
    X(SkrithBoss_QuakeLand, SkrithBoss_QuakeOn)                           \
    X(SkrithBoss_QuakeOn, SkrithBoss_QuakeOff)                            \
    X(SkrithBoss_Column, SkrithBoss_ColumnRoar)                           \
    X(SkrithBoss_ColumnRoar, SkrithBoss_ColumnCharge)                     \
    X(SkrithBoss_ColumnCharge, SkrithClaw_Stride, 0x001C6A)               \
    X(SkrithBoss_ColumnCharge, SkrithBoss_ColumnImpact)                   \
    X(SkrithBoss_ColumnImpact, SkrithClaw_Stride, 0x001C6A)               \
    X(SkrithBoss_ColumnImpact, SkrithBoss_ColumnReturn)                   \
    X(SkrithBoss_Ram, SkrithClaw_Stride, 0x001C6A)                        \
    X(SkrithBoss_Ram, SkrithBoss_RamWait)                                 \
    X(SkrithBoss_RamWait, SkrithBoss_RamImpact)                           \
    X(SkrithBoss_RamImpact, SkrithBoss_RamRecoil)                         \
    X(SkrithBoss_RamRecoil, SkrithBoss_RamSettle)                         \
    X(SkrithBoss_Expose, SkrithClaw_Stride, 0x001C6A)                     \
    X(SkrithBoss_Expose, SkrithBoss_ExposeRetreat)                        \
    X(SkrithBoss_ExposeRetreat, SkrithBoss_ExposeEnd)                     \
    X(SkrithBoss_Rise, SkrithBoss_RiseStep)                               \
    X(SkrithBoss_DefeatStart, SkrithClaw_Stride, 0x001C6A)                \
    X(SkrithBoss_DefeatStart, SkrithBoss_DefeatPush)                      \
    X(SkrithBoss_DefeatPush, SkrithBoss_DefeatWait)                       \
    X(SkrithBoss_DefeatWait, SkrithBoss_DefeatBlast)                      \
    X(SkrithBoss_DefeatBlast, SkrithBoss_DefeatSlide)                     \
    X(SkrithBoss_DefeatSlide, SkrithBoss_DefeatBurst)                     \
    X(SkrithBoss_DefeatBurst, SkrithBoss_DefeatHide)                      \
    X(SkrithBoss_DefeatHide, SkrithBoss_DefeatPull)                       \
    X(SkrithBoss_DefeatPull, SkrithClaw_Stride, 0x001C6A)                 \
    X(SkrithBoss_DefeatPull, SkrithBoss_DefeatClear)                      \
    X(SkrithBoss_DefeatClear, SkrithBoss_DefeatEnd)                       \
    X(SkrithBlast_Init, SkrithBlast_StateStart)                           \
    X(SkrithBlast_StateStart, SkrithBlast_StateWaitView)                  \
    X(SkrithBlast_StateWaitView, SkrithBlast_StateDrop)                   \
    X(SkrithBlast_StateDrop, SkrithBlast_StateFall)                       \
    X(SkrithBlast_StateFall, SkrithBlast_StateExplode)                    \
    X(SkrithClaw_Init, SkrithClaw_StateCue)                               \
    X(SkrithClaw_Init, SkrithClaw_Stride)                                 \
    X(SkrithClaw_Spawn, SkrithClaw_StateHold)                             \
    X(SkrithClaw_Stride, Cam_Update, 0x004412)                            \
    X(SkrithClaw_Stride, SkrithClaw_CamApply)                             \
    X(SkrithClaw_StateCue, SkrithClaw_StateEnterView)                     \
    X(SkrithClaw_StateEnterView, MirraneA5_SegHookHurt, 0x00163A)         \
    X(SkrithClaw_StateEnterView, MirraneA5_SegHookPass, 0x001632)         \
    X(SkrithClaw_StateEnterView, SkrithClaw_StateScrollStart)             \
    X(SkrithClaw_StateScrollStart, SkrithClaw_StateScroll)                \
    X(SkrithClaw_StateScroll, SkrithClaw_StateWalkTo)                     \
    X(SkrithClaw_StateWalkTo, SkrithClaw_StateBecomeCopy)                 \
    X(SkrithClaw_StateBecomeCopy, SkrithClaw_StateBecomeCopy)             \
    X(SkrithClaw_StateHold, SkrithClaw_StateHold)

// The module is named skrith and joins the SKRITH_ROUTINES list with the table above. Read along
// the rows, the claw's states chain from StateCue through StateEnterView, StateScrollStart,
// StateScroll and StateWalkTo to StateBecomeCopy, which then keeps itself. The boss's defeat runs
// from DefeatStart to DefeatEnd. A routine that starts storing a new state, hook or camera routine
// needs a row for it here. When the new target is stored through a stub, the row repeats the
// address its other rows give.
ZN_DEFINE_ROUTINE_MODULE(skrith, SKRITH_ROUTINES, SKRITH_TAKES)
