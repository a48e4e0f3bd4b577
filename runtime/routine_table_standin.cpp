// Stand-in until the routine tables land: routines_use keeps the given
// modules' wrappers and bodies as the routine table (wrapper half, then body
// half, each in ascending address), which is all a program's game entry
// needs; the game's own module list is empty.
#include <algorithm>
#include <vector>

#include "runtime/fatal.h"
#include "runtime/routine_table.h"

namespace zn {

namespace {
std::vector<RoutineEntry> routines;
}

const RoutineModule* const* game_routine_modules(size_t* count) {
    *count = 0;
    return nullptr;
}

void routines_use(const RoutineModule* const* modules, size_t count) {
    std::vector<RoutineRow> rows;
    for (size_t m = 0; m < count; ++m)
        rows.insert(rows.end(), modules[m]->routines, modules[m]->routines + modules[m]->routine_count);
    std::sort(rows.begin(), rows.end(),
              [](const RoutineRow& a, const RoutineRow& b) { return a.address < b.address; });
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].address == rows[i - 1].address)
            native_fatal("the routine $%06X is listed twice", rows[i].address);
    routines.clear();
    for (const RoutineRow& r : rows) routines.push_back({r.wrapper, r.address});
    for (const RoutineRow& r : rows) routines.push_back({r.body, r.address});
}

const RoutineEntry* routine_table(size_t* count) {
    *count = routines.size();
    return routines.data();
}

}  // namespace zn
