// The game's routine modules: every module that a game folder defines with
// ZN_DEFINE_ROUTINE_MODULE is named here once, and the program's routine
// tables are assembled from this list on first use.
#include "runtime/routine_list.h"

// ZN_DECLARE_ROUTINE_MODULE(engine)

namespace zn {

const RoutineModule* const* game_routine_modules(size_t* count) {
    static const RoutineModule* const modules[] = {
        // ZN_ROUTINE_MODULE(engine),
        nullptr,  // end of the list, not counted
    };
    *count = std::size(modules) - 1;
    return modules;
}

}  // namespace zn
