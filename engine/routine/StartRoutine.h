#pragma once
// What game code calls: routines owned by a component, run by the RoutineRunner of its scene.
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"

namespace engine {

class Component;

// Runs routine at once up to its first wait, owned by owner (see RoutineRunner.h for when it
// stops). Without a runner in owner's scene it logs an error and returns a done handle.
RoutineHandle StartRoutine(Component& owner, Routine routine);

// Stops every routine owned by owner.
void StopAllRoutines(Component& owner);

}  // namespace engine
