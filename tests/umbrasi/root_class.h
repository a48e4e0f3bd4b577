// The root class the Umbrasi and Mirrane class tests put their class
// records over: the engine's spawn, create and per-frame routines with
// fixture routines for the expire (recorded, then the object deleted), the
// frame (+47 set), the activation (in play, its timer started) and the
// window answers; where the fixtures place it and their players' class;
// and the record of what the players' class slots (or any other fixture
// routine) were called with.
#pragma once

#include <cstdint>
#include <vector>

#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "tests/effects/effects_fixture.h"

namespace umt {

inline constexpr uint32_t kRoot = 0x240000;         // the root class record
inline constexpr uint32_t kPlayerClass = 0x240200;  // the fixture players' class record

struct RootRoutines {
    uint32_t expire, frame, no, yes, start;
};

// The objects the expire routine was called with.
inline std::vector<uint32_t> expired;

// What a recording fixture routine got, and the extra player whose context
// was in.
struct Call {
    uint32_t to;  // the routine
    std::vector<uint32_t> args;
    uint32_t context;
    bool operator==(const Call&) const = default;
};
inline std::vector<Call> calls;

// Records in `calls` a call to `to`, its first `objects` arguments by their
// 24-bit addresses (work RAM has two spellings).
inline void record_call(uint32_t to, const zt::RoutineCall& c, uint32_t objects = 0) {
    std::vector<uint32_t> args = c.args;
    for (uint32_t i = 0; i < objects && i < args.size(); ++i) args[i] &= 0xFFFFFF;
    calls.push_back({to, args, et::u16(et::kSelector)});
}

// A fixture routine at `to` with `params` arguments that records its calls
// (record_call).  The test clears `calls`.
inline void add_recorder(zt::FixtureRoutines& fx, uint32_t to, uint32_t params, uint32_t objects = 0) {
    fx.add(to, params, [to, objects](const zt::RoutineCall& c) {
        record_call(to, c, objects);
        return 0u;
    });
}

// The calls recorded for `to`, in order.
inline std::vector<Call> calls_to(uint32_t to) {
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.to == to) out.push_back(c);
    return out;
}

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
