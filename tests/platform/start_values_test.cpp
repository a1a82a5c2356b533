#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/start_values.h"

// A single stray byte anywhere, the first and last of a piece and of a short last piece included,
// is cleared, and nothing past the end is touched.
TEST(ZeroFill, ClearsEveryStrayByteAndNothingBeyond) {
    const size_t size = 3 * 4096 + 100;
    for (size_t at : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(8191), size_t(12288), size - 1}) {
        std::vector<uint8_t> bytes(size + 1, 0);
        bytes[at] = 0x5A;
        bytes[size] = 0xA5;
        zero_fill(bytes.data(), size);
        EXPECT_TRUE(std::all_of(bytes.begin(), bytes.begin() + size, [](uint8_t b) { return b == 0; })) << at;
        EXPECT_EQ(bytes[size], 0xA5) << at;
    }
}
