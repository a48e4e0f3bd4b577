// The root class the Umbrasi class tests put their class records over: the
// engine's spawn, create and per-frame routines with fixture routines for
// the expire (recorded, then the object deleted), the frame (+47 set), the
// activation (in play, its timer started) and the window answers.
#pragma once

#include <cstdint>
#include <vector>

#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "tests/effects/effects_fixture.h"

namespace umt {

struct RootRoutines {
    uint32_t expire, frame, no, yes, start;
};

// The objects the expire routine was called with.
inline std::vector<uint32_t> expired;

inline void add_root_routines(zt::FixtureRoutines& fx, const RootRoutines& r) {
    expired.clear();
    fx.add(r.expire, 1,
           [](const zt::RoutineCall& c) {
               expired.push_back(c.args[0]);
               Obj_Delete(c.ptr(0));
               return 0u;
           })
        .add(r.frame, 2,
             [](const zt::RoutineCall& c) {
                 et::set8(c.ptr(0) + kObjFrame, c.args[1]);
                 return 0u;
             })
        .add(r.start, 1,
             [](const zt::RoutineCall& c) {
                 uint8_t* obj = c.ptr(0);
                 zn::and16(obj + kObjStateWord, static_cast<uint16_t>(~kStateOutOfPlay));
                 Timer_Start(zn::load_ptr(obj + kObjTimer));
                 return 0u;
             })
        .answer(r.no, 1, 0)
        .answer(r.yes, 1, 1);
}

inline zt::ClassRecord root_slots(zt::ClassRecord rec, const RootRoutines& r) {
    return rec.slot(kClassSpawn, Obj_Spawn_addr)
        .slot(kClassCreate, ObjBase_Create_addr)
        .slot(kClassUpdate, Obj_Update_addr)
        .slot(kClassActivateTest, r.yes)
        .slot(kClassActivate, r.start)
        .slot(kClassDeactivateTest, r.no)
        .slot(kClassDeactivate, r.no)
        .slot(kClassMotion, r.no)
        .slot(kClassExpire, r.expire)
        .slot(kClassFrame, r.frame);
}

}  // namespace umt
