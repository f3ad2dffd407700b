/*
 * Passes its slot index and generation to the runner while the token locks; without a runner, it
 * reports done.
 */
#include "engine/routine/RoutineHandle.h"

#include "engine/routine/RoutineRunner.h"

namespace engine {

bool RoutineHandle::IsDone() const {
    auto runner = _runner.lock();
    return !runner || (*runner)->IsDone(_index, _generation);
}

void RoutineHandle::Stop() const {
    if (auto runner = _runner.lock()) (*runner)->Stop(_index, _generation);
}

}  // namespace engine
