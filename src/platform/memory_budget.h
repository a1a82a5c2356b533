// A counting allocator for a library's memory: every block carries its size, so what the library
// holds is known at every moment, and a request that would take it past the budget's limit fails
// as memory that is not there does.
#pragma once
#include <cstddef>

struct MemoryBudget {
    size_t limit;   // the most bytes held at once
    size_t now;     // bytes held
    size_t peak;    // the most bytes held since `peak` was last set
};

// A block of n bytes (aligned as malloc's), or nullptr past the limit or when malloc fails.
void* budget_take(MemoryBudget& budget, size_t n);
// Gives back a block from budget_take (nullptr: nothing).
void budget_give(MemoryBudget& budget, void* block);
