#pragma once
// Where routine frames live: freed frames are kept in size classes and handed out again, so a game
// that keeps starting routines (a placing routine per tap, a nested wait in a loop) stops touching
// the heap once it has seen its busiest moment. Memory is kept until the thread ends. Sanitizer
// builds go straight to the heap, so a use of a freed frame is still caught. One pool per thread.
#include <cstddef>

namespace engine::detail {

void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;

}  // namespace engine::detail
