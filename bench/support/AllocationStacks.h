#pragma once
// Where allocations come from: while armed, every allocation counted by AllocationCounter has its
// call stack taken (return addresses only) into fixed buffers, so recording never allocates itself.
// A frame's stacks are kept or dropped once the caller knows what the frame was (Keep / Drop);
// kept ones are merged by stack, and Print names their functions (addr2line, after the run).
// Taking a stack costs microseconds: arm it in a run that is not being timed. Main thread only.
#include <cstdint>
#include <cstdio>

namespace bench {

class AllocationStacks {
  public:
    static constexpr int DEPTH = 24;            // return addresses kept per allocation
    static constexpr int FRAME_CAPACITY = 512;  // stacks held for one frame before Keep/Drop
    static constexpr int DISTINCT = 512;        // different stacks kept over a run

    AllocationStacks();  // takes one stack first, so the unwinder is loaded outside any frame
    ~AllocationStacks();
    AllocationStacks(const AllocationStacks&) = delete;
    AllocationStacks& operator=(const AllocationStacks&) = delete;

    void Arm();                  // from here on every allocation's stack is taken
    void Keep(int frameNumber);  // merges what was taken since Arm into the run's stacks; disarms
    void Drop();                 // forgets what was taken since Arm; disarms

    // Each kept stack with how many allocations it made and the first and last frame it made them
    // in; most allocations first. Lines are indented by indent.
    void Print(std::FILE* out, const char* indent) const;

    // Called by the counter for every allocation; does nothing unless armed.
    static void Record();

  private:
    struct Stack {
        void* frames[DEPTH];
        int depth = 0;
    };
    struct Site {
        Stack stack;
        uint64_t allocations = 0;
        int firstFrame = 0;
        int lastFrame = 0;
    };

    void Take(Stack& stack);
    Site* Find(const Stack& stack);

    Stack _frame[FRAME_CAPACITY];
    int _frameCount = 0;
    uint64_t _frameOverflow = 0;  // allocations past FRAME_CAPACITY in one frame: counted, no stack
    Site _sites[DISTINCT];
    int _siteCount = 0;
    uint64_t _unplaced = 0;  // kept allocations with no stack (frame overflow or too many sites)
};

}  // namespace bench
