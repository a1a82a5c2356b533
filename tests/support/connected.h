// Whether a set of pixels is one piece, for the tests of strokes that must leave no gap.
#pragma once
#include <algorithm>
#include <utility>
#include <vector>

// True when the pixels, as (x, y) pairs, form one 8-connected piece (false for none).
inline bool connected(const std::vector<std::pair<int, int>>& pixels) {
    if (pixels.empty()) return false;
    auto has = [](const std::vector<std::pair<int, int>>& v, std::pair<int, int> p) {
        return std::find(v.begin(), v.end(), p) != v.end();
    };
    std::vector<std::pair<int, int>> todo = {pixels[0]}, seen = {pixels[0]};
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                std::pair<int, int> n = {x + dx, y + dy};
                if (has(pixels, n) && !has(seen, n)) {
                    seen.push_back(n);
                    todo.push_back(n);
                }
            }
    }
    return seen.size() == pixels.size();
}
