#pragma once
// What a routine waits for: `co_await WaitFrame{};` and the like inside a Routine. The stages are
// those of the FrameLoop; "frame N" is the frame whose Time::frameCount is N.
//
// Compiler trap (GCC 12): a temporary made by aggregate initialisation inside a co_await operand is
// destroyed twice. That covers a lambda whose captures have destructors and any braced struct
// argument. These wait types have constructors, so `co_await WaitUntil{[this] {...}}` is safe, but
// a condition capturing a std::string, shared_ptr or the like must be built first:
//     std::function<bool()> ready = [name] { return Find(name); };
//     co_await WaitUntil{std::move(ready)};
#include <functional>

namespace engine {

// Resumes in the Routines stage of the next frame.
struct WaitFrame {
    constexpr WaitFrame() noexcept {}
};

// Resumes at the EndOfFrame stage of the current frame; from inside that stage, of the next frame.
struct WaitEndOfFrame {
    constexpr WaitEndOfFrame() noexcept {}
};

// Resumes in the Routines stage of the first later frame whose game time (Scene Time::time, the
// time at the frame's start, scaled as the frame loop was told) lies `seconds` past the time of
// the wait. At 60 frames per second a wait of 0.5 s begun in frame N resumes in frame N + 30;
// zero or less resumes in the next frame.
struct WaitSeconds {
    constexpr explicit WaitSeconds(double s) : seconds(static_cast<float>(s)) {}
    float seconds;
};

// Goes on at once when the condition holds already; otherwise it is asked again in the Routines
// stage of every later frame and the routine resumes in the first one where it holds. The
// condition lives in the waiting routine and runs on the main thread; an empty one counts as met.
// A condition capturing more than two pointers' worth allocates once, when the wait is made.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
};

}  // namespace engine
