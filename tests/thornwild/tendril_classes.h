// The bio creature's and the tendril boss's class records as a stage test
// or benchmark plays them: over a level class (`root`, whose draw is the
// boss's own sprite), each naming its module's routines in the slots the
// engine calls.
#pragma once

#include <cstdint>

#include "game/engine/frame_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/thornwild/bio_creature_data.h"
#include "game/thornwild/bio_creature_routines.h"
#include "game/thornwild/tendril_boss_data.h"
#include "game/thornwild/tendril_boss_routines.h"
#include "tests/support/world_kit.h"

namespace tbt {

inline void put_tendril_classes(uint32_t root) {
    wk::derived_class_record(root, BioCreature_Size_addr, BioCreature_Init_addr)
        .slot(kClassUpdate, BioCreature_Update_addr)
        .slot(kClassMotion, BioCreature_Move_addr)
        .slot(kClassFrame, BioCreature_SetFrame_addr)
        .slot(kClassDraw, ObjBase_EmptyA_addr)
        .place(thornwild::kRomBioCreatureClass);
    wk::derived_class_record(thornwild::kRomBioCreatureClass, TendrilBoss_Size_addr, TendrilBoss_Init_addr)
        .slot(kClassUpdate, TendrilBoss_Update_addr)
        .slot(kClassMotion, TendrilBoss_Move_addr)
        .slot(kClassFrame, BioCreature_SetFrame_addr)
        .slot(kClassTakeDamage, TendrilBoss_Hurt_addr)
        .slot(kClassDraw, TendrilBoss_Draw_addr)
        .slot(kClassLevelStart, TendrilBoss_LevelInit_addr)
        .place(thornwild::kRomTendrilBossClass);
}

}  // namespace tbt
