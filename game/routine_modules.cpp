// The game's routine modules: every module that a game folder defines with
// ZN_DEFINE_ROUTINE_MODULE is named here once, and the program's routine
// tables are assembled from this list on first use.
#include "game/routine_modules.h"
#include "runtime/routine_list.h"

// Each line declares a module defined elsewhere with ZN_DEFINE_ROUTINE_MODULE under the same name,
// as varko is in varko_table.cpp. A module declared here but left out of the array below is never
// handed out by game_routine_modules, so a new module needs a line in both places. The 67
// declarations match the 67 entries in the array one for one, and both lists are in the same
// order.
ZN_DECLARE_ROUTINE_MODULE(engine)
ZN_DECLARE_ROUTINE_MODULE(frame)
ZN_DECLARE_ROUTINE_MODULE(sprite)
ZN_DECLARE_ROUTINE_MODULE(object)
ZN_DECLARE_ROUTINE_MODULE(tilemap)
ZN_DECLARE_ROUTINE_MODULE(collision)
ZN_DECLARE_ROUTINE_MODULE(level_objects)
ZN_DECLARE_ROUTINE_MODULE(player)
ZN_DECLARE_ROUTINE_MODULE(levels)
ZN_DECLARE_ROUTINE_MODULE(effects)
ZN_DECLARE_ROUTINE_MODULE(player_control)
ZN_DECLARE_ROUTINE_MODULE(brunok)
ZN_DECLARE_ROUTINE_MODULE(mindra)
ZN_DECLARE_ROUTINE_MODULE(containers)
ZN_DECLARE_ROUTINE_MODULE(stage_music)
ZN_DECLARE_ROUTINE_MODULE(ferrox)
ZN_DECLARE_ROUTINE_MODULE(ferrox_boss)
ZN_DECLARE_ROUTINE_MODULE(ferrox_weapons)
ZN_DECLARE_ROUTINE_MODULE(bio)
ZN_DECLARE_ROUTINE_MODULE(bigbio_part)
ZN_DECLARE_ROUTINE_MODULE(varko)
ZN_DECLARE_ROUTINE_MODULE(porvine)
ZN_DECLARE_ROUTINE_MODULE(flyskrith)
ZN_DECLARE_ROUTINE_MODULE(bigbio)
ZN_DECLARE_ROUTINE_MODULE(hornet)
ZN_DECLARE_ROUTINE_MODULE(interlude_text)
ZN_DECLARE_ROUTINE_MODULE(player_select)
ZN_DECLARE_ROUTINE_MODULE(interlude)
ZN_DECLARE_ROUTINE_MODULE(debris)
ZN_DECLARE_ROUTINE_MODULE(umbrasi_stages)
ZN_DECLARE_ROUTINE_MODULE(mirrane_stages)
ZN_DECLARE_ROUTINE_MODULE(siberia_b1)
ZN_DECLARE_ROUTINE_MODULE(tarnids_d1)
ZN_DECLARE_ROUTINE_MODULE(tarnids_b)
ZN_DECLARE_ROUTINE_MODULE(tarnids_a1)
ZN_DECLARE_ROUTINE_MODULE(tarnids_core)
ZN_DECLARE_ROUTINE_MODULE(space_b1)
ZN_DECLARE_ROUTINE_MODULE(space_a1)
ZN_DECLARE_ROUTINE_MODULE(halcyra_a2)
ZN_DECLARE_ROUTINE_MODULE(halcyra_a3)
ZN_DECLARE_ROUTINE_MODULE(halcyra_a4)
ZN_DECLARE_ROUTINE_MODULE(halcyra_b)
ZN_DECLARE_ROUTINE_MODULE(halcyra_b1_enemies)
ZN_DECLARE_ROUTINE_MODULE(dravorn)
ZN_DECLARE_ROUTINE_MODULE(boulder)
ZN_DECLARE_ROUTINE_MODULE(tuskette)
ZN_DECLARE_ROUTINE_MODULE(sentries)
ZN_DECLARE_ROUTINE_MODULE(hazards)
ZN_DECLARE_ROUTINE_MODULE(thornwild_water)
ZN_DECLARE_ROUTINE_MODULE(thornwild_a2)
ZN_DECLARE_ROUTINE_MODULE(perimeter_door)
ZN_DECLARE_ROUTINE_MODULE(territory_leaper)
ZN_DECLARE_ROUTINE_MODULE(trapdoor_floor)
ZN_DECLARE_ROUTINE_MODULE(thornwild_hazards)
ZN_DECLARE_ROUTINE_MODULE(thornwild_pools)
ZN_DECLARE_ROUTINE_MODULE(thornwild_bubbles)
ZN_DECLARE_ROUTINE_MODULE(thornwild_a3a4)
ZN_DECLARE_ROUTINE_MODULE(bio_creature)
ZN_DECLARE_ROUTINE_MODULE(tendril_boss)
ZN_DECLARE_ROUTINE_MODULE(bio_gunner)
ZN_DECLARE_ROUTINE_MODULE(a4_forms)
ZN_DECLARE_ROUTINE_MODULE(umbrasi_objects)
ZN_DECLARE_ROUTINE_MODULE(mirrane_objects)
ZN_DECLARE_ROUTINE_MODULE(skrith)
ZN_DECLARE_ROUTINE_MODULE(mirrane_copies)
ZN_DECLARE_ROUTINE_MODULE(mirrane_copy_states)
ZN_DECLARE_ROUTINE_MODULE(tessan_optrel)

namespace zn {

// Hands out the program's routine modules as a pointer to the first entry of an array. It writes
// the number of real entries through count, which is dereferenced without a check and so must not
// be null. Every call returns the same array and the same count, so callers may ask for it as
// often as they like.
const RoutineModule* const* game_routine_modules(size_t* count) {
    // The array is a function-local static, so it lives for the whole run and the returned pointer
    // never dangles. Each entry comes from ZN_ROUTINE_MODULE applied to a name declared above. The
    // nullptr at the end lets a caller walk the list until it reaches null instead of using the
    // count.
    static const RoutineModule* const modules[] = {
        ZN_ROUTINE_MODULE(engine),
        ZN_ROUTINE_MODULE(frame),
        ZN_ROUTINE_MODULE(sprite),
        ZN_ROUTINE_MODULE(object),
        ZN_ROUTINE_MODULE(tilemap),
        ZN_ROUTINE_MODULE(collision),
        ZN_ROUTINE_MODULE(level_objects),
        ZN_ROUTINE_MODULE(player),
        ZN_ROUTINE_MODULE(levels),
        ZN_ROUTINE_MODULE(effects),
        ZN_ROUTINE_MODULE(player_control),
        ZN_ROUTINE_MODULE(brunok),
        ZN_ROUTINE_MODULE(mindra),
        ZN_ROUTINE_MODULE(containers),
        ZN_ROUTINE_MODULE(stage_music),
        ZN_ROUTINE_MODULE(ferrox),
        ZN_ROUTINE_MODULE(ferrox_boss),
        ZN_ROUTINE_MODULE(ferrox_weapons),
        ZN_ROUTINE_MODULE(bio),
        ZN_ROUTINE_MODULE(bigbio_part),
        ZN_ROUTINE_MODULE(varko),
        ZN_ROUTINE_MODULE(porvine),
        ZN_ROUTINE_MODULE(flyskrith),
        ZN_ROUTINE_MODULE(bigbio),
        ZN_ROUTINE_MODULE(hornet),
        ZN_ROUTINE_MODULE(interlude_text),
        ZN_ROUTINE_MODULE(player_select),
        ZN_ROUTINE_MODULE(interlude),
        ZN_ROUTINE_MODULE(debris),
        ZN_ROUTINE_MODULE(umbrasi_stages),
        ZN_ROUTINE_MODULE(mirrane_stages),
        ZN_ROUTINE_MODULE(siberia_b1),
        ZN_ROUTINE_MODULE(tarnids_d1),
        ZN_ROUTINE_MODULE(tarnids_b),
        ZN_ROUTINE_MODULE(tarnids_a1),
        ZN_ROUTINE_MODULE(tarnids_core),
        ZN_ROUTINE_MODULE(space_b1),
        ZN_ROUTINE_MODULE(space_a1),
        ZN_ROUTINE_MODULE(halcyra_a2),
        ZN_ROUTINE_MODULE(halcyra_a3),
        ZN_ROUTINE_MODULE(halcyra_a4),
        ZN_ROUTINE_MODULE(halcyra_b),
        ZN_ROUTINE_MODULE(halcyra_b1_enemies),
        ZN_ROUTINE_MODULE(dravorn),
        ZN_ROUTINE_MODULE(boulder),
        ZN_ROUTINE_MODULE(tuskette),
        ZN_ROUTINE_MODULE(sentries),
        ZN_ROUTINE_MODULE(hazards),
        ZN_ROUTINE_MODULE(thornwild_water),
        ZN_ROUTINE_MODULE(thornwild_a2),
        ZN_ROUTINE_MODULE(perimeter_door),
        ZN_ROUTINE_MODULE(territory_leaper),
        ZN_ROUTINE_MODULE(trapdoor_floor),
        ZN_ROUTINE_MODULE(thornwild_hazards),
        ZN_ROUTINE_MODULE(thornwild_pools),
        ZN_ROUTINE_MODULE(thornwild_bubbles),
        ZN_ROUTINE_MODULE(thornwild_a3a4),
        ZN_ROUTINE_MODULE(bio_creature),
        ZN_ROUTINE_MODULE(tendril_boss),
        ZN_ROUTINE_MODULE(bio_gunner),
        ZN_ROUTINE_MODULE(a4_forms),
        ZN_ROUTINE_MODULE(umbrasi_objects),
        ZN_ROUTINE_MODULE(mirrane_objects),
        ZN_ROUTINE_MODULE(skrith),
        ZN_ROUTINE_MODULE(mirrane_copies),
        ZN_ROUTINE_MODULE(mirrane_copy_states),
        ZN_ROUTINE_MODULE(tessan_optrel),
        nullptr,  // end of the list, not counted
    };
    *count = std::size(modules) - 1;
    // With 67 modules listed plus the closing nullptr, std::size gives 68 and count receives 67. A
    // caller looping from 0 to count and one stopping at the first null therefore visit the same
    // 67 modules. Adding a module raises both numbers together, with no count kept by hand.
    return modules;
}

}  // namespace zn
