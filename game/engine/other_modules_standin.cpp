// Stand-ins for the worlds' stages (see other_modules_standin.h).
// A scene that is not built yet clears g_SceneIndexSet (as the level loop
// and the interlude runner do when a scene starts), shows one frame and ends
// without choosing its successor, so the scene runner moves on and frames
// keep coming.
#include "game/engine/other_modules_standin.h"

#include "game/engine/engine_data.h"
#include "game/engine/frame_routines.h"
#include "runtime/memory.h"

namespace {
void one_frame() {
    zn::store8(g_SceneIndexSet, 0);
    Sys_WaitFrame();
}
}  // namespace

void Scene_ThornwildA3_body() { one_frame(); }
void Scene_ThornwildA4_body() { one_frame(); }

ZN_DEFINE_ROUTINE_MODULE(other_modules_standin, OTHER_MODULES_STANDIN_ROUTINES, ZN_NO_TAKES)
