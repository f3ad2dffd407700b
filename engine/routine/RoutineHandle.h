#pragma once
// A small copyable weak handle to a started routine. It never keeps the routine alive and is safe
// to use after the routine has finished, after its slot was reused (generation check) and after the
// runner itself is gone. Main thread only.
#include <cstdint>
#include <memory>

namespace engine {

class RoutineRunner;

class RoutineHandle {
  public:
    RoutineHandle() = default;  // refers to nothing: IsDone() is true

    // True once the routine has finished, was stopped (also by its owner's deactivation or
    // destruction), was refused at start, or when its runner is gone.
    bool IsDone() const;
    // The routine never resumes again. Its frame (and every nested routine's) is destroyed now; when
    // it is running at this moment (it stops itself), it goes on to its next wait and is destroyed
    // there. Does nothing when already done.
    void Stop() const;

  private:
    friend class RoutineRunner;
    RoutineHandle(std::weak_ptr<RoutineRunner*> runner, uint32_t index, uint32_t generation)
        : _runner(std::move(runner)), _index(index), _generation(generation) {}

    std::weak_ptr<RoutineRunner*> _runner;
    uint32_t _index = 0;
    uint32_t _generation = 0;
};

}  // namespace engine
