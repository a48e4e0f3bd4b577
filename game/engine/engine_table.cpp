// The engine module's routine table and the routine addresses its routines
// take as data, with the value the cartridge's code stored for each.
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/halcyra/halcyra_a2_routines.h"
#include "game/halcyra/halcyra_a3_routines.h"
#include "game/halcyra/halcyra_a4_routines.h"
#include "game/halcyra/halcyra_b_routines.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "game/tarnids/siberia_b1_routines.h"
#include "game/tarnids/space_a1_routines.h"
#include "game/tarnids/space_b1_routines.h"
#include "game/tarnids/tarnids_a1_routines.h"
#include "game/tarnids/tarnids_b_routines.h"
#include "game/tarnids/tarnids_d1_routines.h"
#include "game/thornwild/thornwild_a2_routines.h"
#include "game/thornwild/thornwild_a3a4_routines.h"
#include "game/thornwild/thornwild_water_routines.h"
#include "game/umbrasi/umbrasi_stages_routines.h"
#include "game/players/interlude_routines.h"

// The scene runner installs the level loader's default hooks (their own
// addresses); the registration stores each scene routine (HalcyraB1 as the
// cartridge's low-ROM jump stub $0002BA that leads to it); the intro
// palette effect installs the palette step as the V-blank hook (the stub
// $0052EA).
#define ENGINE_TAKES(X)                                  \
    X(Game_RunScene, Game_ScenePreLoad)                  \
    X(Game_RunScene, Game_ScenePostLoad)                 \
    X(Intro_FadePaletteLine, Pal_Upload, 0x0052EA)       \
    X(Game_RegisterScenes, Scene_SiberiaB1)              \
    X(Game_RegisterScenes, Scene_CognaraTarnids)         \
    X(Game_RegisterScenes, Scene_TarnidsD1)              \
    X(Game_RegisterScenes, Scene_PlayerSelect)           \
    X(Game_RegisterScenes, Scene_TarnidsB1)              \
    X(Game_RegisterScenes, Scene_TarnidsA1)              \
    X(Game_RegisterScenes, Scene_TarnidsB2)              \
    X(Game_RegisterScenes, Scene_CognaraHalcyra)         \
    X(Game_RegisterScenes, Scene_HalcyraB1, 0x0002BA)    \
    X(Game_RegisterScenes, Scene_HalcyraB2)              \
    X(Game_RegisterScenes, Scene_HalcyraA2)              \
    X(Game_RegisterScenes, Scene_HalcyraA3)              \
    X(Game_RegisterScenes, Scene_HalcyraA4)              \
    X(Game_RegisterScenes, Scene_CognaraUmbrasi)         \
    X(Game_RegisterScenes, Scene_UmbrasiB2)              \
    X(Game_RegisterScenes, Scene_UmbrasiA1)              \
    X(Game_RegisterScenes, Scene_UmbrasiA2)              \
    X(Game_RegisterScenes, Scene_CognaraThornwild)       \
    X(Game_RegisterScenes, Scene_ThornwildC1)            \
    X(Game_RegisterScenes, Scene_ThornwildB1)            \
    X(Game_RegisterScenes, Scene_ThornwildA2)            \
    X(Game_RegisterScenes, Scene_ThornwildA3)            \
    X(Game_RegisterScenes, Scene_ThornwildA4)            \
    X(Game_RegisterScenes, Scene_CognaraSpace)           \
    X(Game_RegisterScenes, Scene_SpaceB1)                \
    X(Game_RegisterScenes, Scene_SpaceA1)                \
    X(Game_RegisterScenes, Scene_CognaraMirrane)         \
    X(Game_RegisterScenes, Scene_MirraneA1)              \
    X(Game_RegisterScenes, Scene_MirraneA2)              \
    X(Game_RegisterScenes, Scene_MirraneA5)              \
    X(Game_RegisterScenes, Scene_FinalText)              \
    X(Game_RegisterScenes, Scene_Credits)                \
    X(Game_RegisterScenes, Scene_Failure)                \
    X(Game_RegisterScenes, Scene_LogoAndDemo)

ZN_DEFINE_ROUTINE_MODULE(engine, ENGINE_ROUTINES, ENGINE_TAKES)
