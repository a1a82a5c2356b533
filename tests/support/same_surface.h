// Checks a drawing procedure against a reference on the same input: both start from the same
// surface, and the surfaces they leave must agree byte for byte.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/display.h"

// Runs `reference` and then `subject`, each on the surface `start`, and compares what they leave.
// Module state besides the surface is the callers' to set up again between the two if needed.
template <class Reference, class Subject>
::testing::AssertionResult same_surface(const std::vector<uint8_t>& start, Reference reference, Subject subject) {
    std::copy(start.begin(), start.end(), surface);
    reference();
    const std::vector<uint8_t> want(surface, surface + SURFACE_W * SURFACE_H);
    std::copy(start.begin(), start.end(), surface);
    subject();
    const auto [got, expected] = std::mismatch(surface, surface + SURFACE_W * SURFACE_H, want.begin());
    if (got == surface + SURFACE_W * SURFACE_H) return ::testing::AssertionSuccess();
    const long at = got - surface;
    return ::testing::AssertionFailure() << "surface differs first at (" << at % SURFACE_W << ", " << at / SURFACE_W
                                         << "): " << int(*got) << ", the reference gives " << int(*expected);
}
