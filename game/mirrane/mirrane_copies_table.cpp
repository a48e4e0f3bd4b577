// The Mirrane copies' module and the addresses its routines take: every
// state a routine stores (its own, to run again, included), the wave
// phase's hooks and camera routines, the tile hooks, the pass hook of
// segment type 26 (the cartridge's low-ROM jump stub) and the BioBalls
// state the pod hands its chain to (the stub the copies store).
#include "game/enemies/bio_routines.h"
#include "game/mirrane/mirrane_copies_routines.h"
#include "game/mirrane/mirrane_copy_states_routines.h"
#include "game/mirrane/mirrane_stages_routines.h"

#define MIRRANE_COPIES_TAKES(X)                                          \
    X(MirraneMaker_Init, MirraneMaker_StateWaitKills)                    \
    X(MirraneMaker_StateWaitKills, MirraneMaker_StateWaitKills)          \
    X(MirraneMaker_StateHold, MirraneMaker_StateHold)                    \
    X(MirranePod_Init, MirranePod_StateStart)                            \
    X(MirranePod_StateStart, MirranePod_StateDrop)                       \
    X(MirranePod_StateDrop, MirranePod_StateFall)                        \
    X(MirranePod_StateFall, MirranePod_StateFall)                        \
    X(MirranePod_StateFall, MirranePod_StateBounce)                      \
    X(MirranePod_StateBounce, MirranePod_StateBounce)                    \
    X(MirranePod_StateBounce, MirranePod_StateLand)                      \
    X(MirranePod_StateLand, MirranePod_StateLand)                        \
    X(MirranePod_StateBalls, BioBalls_WaitPath, 0x003552)                \
    X(MirraneCopy_Init, MirraneCopy_StateAwaitPlayers)                   \
    X(MirraneCopy_StateDrop, MirraneCopy_StateDrop)                      \
    X(MirraneCopy_Flinch, MirraneCopy_StateDrop)                         \
    X(MirraneWave_Start, MirraneWave_SegHookDuel)                        \
    X(MirraneWave_Start, MirraneA5_SegHookPass, 0x001632)                \
    X(MirraneWave_Start, MirraneWave_FrameHook)                          \
    X(MirraneWave_DuelStart, MirraneWave_CamArena)                       \
    X(MirraneWave_End, MirraneWave_CollapseFrame)                        \
    X(MirraneWave_CamArena, MirraneWave_CamFollow)                       \
    X(MirraneWave_InstallTileHooks, MirraneWave_TileHookGate)            \
    X(MirraneWave_InstallTileHooks, MirraneWave_TileHookSummon)

ZN_DEFINE_ROUTINE_MODULE(mirrane_copies, MIRRANE_COPIES_ROUTINES, MIRRANE_COPIES_TAKES)
