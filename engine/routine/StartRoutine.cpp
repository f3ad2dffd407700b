/*
 * Finds the runner registered as a service of the owner's scene and hands the call on to it.
 */
#include "engine/routine/StartRoutine.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/routine/RoutineRunner.h"

namespace engine {

RoutineHandle StartRoutine(Component& owner, Routine routine) {
    RoutineRunner* runner = owner.GetScene().GetService<RoutineRunner>();
    if (!runner) {
        Log::Error("Routine not started on {0}: the scene has no RoutineRunner", owner.Object().Name());
        return {};
    }
    // Start may still refuse the owner, so the handle can already be done on return.
    return runner->Start(owner, std::move(routine));
}

void StopAllRoutines(Component& owner) {
    if (RoutineRunner* runner = owner.GetScene().GetService<RoutineRunner>()) runner->StopAll(owner);
}

}  // namespace engine
