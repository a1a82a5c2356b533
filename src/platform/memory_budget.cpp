#include "platform/memory_budget.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The block's size sits before it, in a header that keeps the block aligned as malloc's.
constexpr size_t BLOCK_HEADER = alignof(std::max_align_t);

}  // namespace

void* budget_take(MemoryBudget& budget, size_t n) {
    if (budget.now > budget.limit || n > budget.limit - budget.now || n > SIZE_MAX - BLOCK_HEADER) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(n + BLOCK_HEADER));
    if (!block) return nullptr;
    std::memcpy(block, &n, sizeof n);
    budget.now += n;
    budget.peak = std::max(budget.peak, budget.now);
    return block + BLOCK_HEADER;
}

void budget_give(MemoryBudget& budget, void* p) {
    if (!p) return;
    unsigned char* block = static_cast<unsigned char*>(p) - BLOCK_HEADER;
    size_t n;
    std::memcpy(&n, block, sizeof n);
    budget.now -= n;
    std::free(block);
}
