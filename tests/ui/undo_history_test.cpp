// The undo history in-process: long random sessions against a model of the states it must walk
// back through, and its bounds on steps and memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "files/browser.h"
#include "files/picture_file.h"
#include "map/map_view.h"
#include "palette/palette.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "ui/geometry.h"
#include "ui/undo.h"

namespace {

// One number for page, palette, map and file name together.
uint64_t state_hash() {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        size_t i = 0;
        for (uint64_t w; i + 8 <= n; i += 8) {
            std::memcpy(&w, b + i, 8);
            h = (h ^ w) * 1099511628211ull;
        }
        for (; i < n; i++) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (int row = 0; row < 256; row++) mix(surface + (page_y + row) * SURFACE_W + page_x, 256);
    mix(palette, sizeof palette);
    mix(pattern_map, sizeof pattern_map);
    mix(file_name.data(), file_name.size());
    return h;
}

void page_rect(int px, int py, int w, int h, uint8_t c) {
    for (int y = py; y < py + h && y < 256; y++)
        for (int x = px; x < px + w && x < 256; x++) surface[(page_y + y) * SURFACE_W + page_x + x] = c;
}

// The states along the history's line, as hashes: line[pos] is the state now.
struct Model {
    std::vector<uint64_t> line;
    size_t pos = 0;
    void start() { line = {state_hash()}; pos = 0; }
    void step() {
        line.resize(pos + 1);
        line.push_back(state_hash());
        pos++;
        // The history drops its oldest steps, never while it holds fewer than 256; the model drops
        // the same.
        if (line.size() - 1 > undo_count + redo_count) {
            EXPECT_GE(undo_count + redo_count, 256u);
        }
        while (line.size() - 1 > undo_count + redo_count) {
            line.erase(line.begin());
            pos--;
        }
    }
};

struct UndoHistory : ::testing::Test {
    void SetUp() override {
        reset_all();
        map_open = 1;   // the map changes as in the map editor
        undo_start();
    }
    void TearDown() override { undo_reset(); }
};

TEST_F(UndoHistory, LongRandomSessionWalksBackAndForthThroughEveryKeptState) {
    std::mt19937 rng(17);
    auto roll = [&rng](int n) { return int(rng() % unsigned(n)); };
    Model model;
    model.start();
    int made = 0;
    for (int op = 0; op < 4000; op++) {
        int kind = roll(100);
        if (kind < 12) {
            bool had = undo_count > 0;
            ASSERT_EQ(undo_apply(false), had);
            if (had) model.pos--;
        } else if (kind < 20) {
            bool had = redo_count > 0;
            ASSERT_EQ(undo_apply(true), had);
            if (had) model.pos++;
        } else {
            if (kind < 60) page_rect(roll(256), roll(256), 1 + roll(40), 1 + roll(40), uint8_t(roll(240)));
            else if (kind < 75) palette[roll(720)] = uint8_t(roll(64));
            else if (kind < 90) for (int k = roll(30); k >= 0; k--) pattern_map[roll(MAP_SIZE * MAP_SIZE)] = uint16_t(roll(8192));
            else if (kind < 93) page_rect(0, 0, 256, 256, uint8_t(roll(240)));
            else {
                // A load: a new picture, which always changes a pixel, and its name.
                file_name = "PIC" + std::to_string(roll(1000));
                int x = roll(256), y = roll(256);
                page_rect(x, y, 1 + roll(40), 1 + roll(40), uint8_t((surface[(page_y + y) * SURFACE_W + page_x + x] + 1) % 240));
            }
            uint64_t before = model.line[model.pos];
            size_t steps = undo_count + redo_count;
            undo_checkpoint();
            if (state_hash() == before) {
                // Nothing changed: no step, and the undone steps stay.
                ASSERT_EQ(undo_count + redo_count, steps);
                continue;
            }
            model.step();
            made++;
        }
        ASSERT_EQ(state_hash(), model.line[model.pos]) << "op " << op;
        ASSERT_EQ(undo_count, model.pos);
        ASSERT_LE(undo_count + redo_count, UNDO_STEPS_MAX);
        ASSERT_LE(undo_bytes, UNDO_BYTES_MAX);
    }
    ASSERT_GT(made, 3000);   // the step bound: TenThousandWholePageFillsAreKept
    while (undo_count > 0) {
        ASSERT_TRUE(undo_apply(false));
        model.pos--;
        ASSERT_EQ(state_hash(), model.line[model.pos]);
    }
    EXPECT_FALSE(undo_apply(false));
    while (redo_count > 0) {
        ASSERT_TRUE(undo_apply(true));
        model.pos++;
        ASSERT_EQ(state_hash(), model.line[model.pos]);
    }
}

// A load's names go with its step, as they were before and after it; a save, which only renames
// the page, is no step, and undoing past it gives the names the page had then, so Ctrl+S never
// writes an older page over the file saved.
TEST_F(UndoHistory, NamesGoWithTheLoadThatChangedThem) {
    page_rect(0, 0, 256, 256, 5);
    file_name = "A";
    page_file = "/pictures/A.PCX";
    page_file_exact = true;
    undo_checkpoint();   // the load of A
    page_rect(10, 10, 5, 5, 9);
    undo_checkpoint();   // a stroke
    file_name = "B";
    page_file = "/pictures/B.PNG";
    undo_checkpoint();   // Save as B
    ASSERT_EQ(undo_count, 2u);

    ASSERT_TRUE(undo_apply(false));   // the stroke: the names stay B
    EXPECT_EQ(page_file, "/pictures/B.PNG");
    ASSERT_TRUE(undo_apply(false));   // the load: the names before it
    EXPECT_EQ(file_name, "NONAME");
    EXPECT_EQ(page_file, "");
    EXPECT_FALSE(page_file_exact);
    ASSERT_TRUE(undo_apply(true));    // the load again: A, as the page then was
    EXPECT_EQ(file_name, "A");
    EXPECT_EQ(page_file, "/pictures/A.PCX");
    EXPECT_TRUE(page_file_exact);
}

TEST_F(UndoHistory, BigStepsAreHeldWithinTheMemoryBound) {
    // Every step changes the whole page and a quarter of the map to values that do not compress:
    // about 200 KiB each.
    Model model;
    model.start();
    uint32_t noise = 1;
    auto next = [&noise] { return noise = noise * 1664525u + 1013904223u; };
    for (int s = 1; s <= 400; s++) {
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++) surface[(page_y + y) * SURFACE_W + page_x + x] = uint8_t(next() >> 24);
        for (int i = 0; i < MAP_SIZE * MAP_SIZE / 4; i++) pattern_map[i] = uint16_t(next() >> 16);
        pattern_map[MAP_SIZE * MAP_SIZE - 1] = uint16_t(s);
        undo_checkpoint();
        model.step();
        ASSERT_LE(undo_bytes, UNDO_BYTES_MAX);
    }
    size_t kept = undo_count;
    EXPECT_LT(kept, 400u);
    EXPECT_GT(kept, 300u);   // 64 MiB of 200 KiB steps
    while (undo_count > 0) {
        ASSERT_TRUE(undo_apply(false));
        model.pos--;
        ASSERT_EQ(state_hash(), model.line[model.pos]);
    }
    EXPECT_EQ(pattern_map[MAP_SIZE * MAP_SIZE - 1], 400 - kept);
}

// What one step costs in the history: only what changed, packed.
TEST_F(UndoHistory, AStepKeepsWhatChangedCompactly) {
    // The page under the steps: a picture with no two neighbours alike.
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) surface[(page_y + y) * SURFACE_W + page_x + x] = uint8_t((x * 7 + y * 13) % 251);
    undo_checkpoint();
    struct Case {
        const char* name;
        std::function<void()> change;
        size_t limit;   // 0: the setting up of the next case, not counted
    };
    const Case cases[] = {
        {"a fill of a one-colour page", [] { page_rect(0, 0, 256, 256, 3); }, 0},
        {"the same page filled again", [] { page_rect(0, 0, 256, 256, 200); }, 4096},
        {"a 20-pixel diagonal stroke", [] { for (int i = 0; i < 20; i++) page_rect(40 + i, 60 + i, 1, 1, 15); }, 20 * 4 + 64},
        {"a 20-pixel stroke along a row", [] { page_rect(10, 200, 20, 1, 14); }, 20 * 4 + 64},
        {"a 20-pixel stroke down a column", [] { page_rect(255, 0, 1, 20, 13); }, 20 * 4 + 64},
        {"an RGB step of one colour", [] { palette[3 * 9 + 1] ^= 5; }, 64 + 4},
        {"the whole palette greyed", [] { for (int i = 0; i < 768; i++) palette[i] = uint8_t(i / 3 % 64); }, 768 + 64},
        {"20 map cells along a row", [] { for (int x = 0; x < 20; x++) pattern_map[x * MAP_SIZE + 7] = 99; }, 20 * 5 + 64},
        {"the whole map emptied", [] { std::fill_n(pattern_map, MAP_SIZE * MAP_SIZE, uint16_t(0)); }, 0},
        {"the whole map filled with one cell", [] { std::fill_n(pattern_map, MAP_SIZE * MAP_SIZE, uint16_t(300)); }, 4096},
    };
    for (const Case& c : cases) {
        const size_t before = undo_bytes, steps = undo_count;
        c.change();
        undo_checkpoint();
        ASSERT_EQ(undo_count, steps + 1) << c.name;
        if (c.limit > 0) {
            EXPECT_LE(undo_bytes - before, c.limit) << c.name;
        }
    }
}

// Ten thousand whole-page fills stay within the memory bound, every one of them undoable.
TEST_F(UndoHistory, TenThousandWholePageFillsAreKept) {
    const auto colour_of = [](int s) { return uint8_t(s % 5 + 1); };
    const int made = int(UNDO_STEPS_MAX) + 40;
    for (int s = 1; s <= made; s++) {
        page_rect(0, 0, 256, 256, colour_of(s));
        undo_checkpoint();
    }
    ASSERT_EQ(undo_count, UNDO_STEPS_MAX);   // the oldest 40 went
    EXPECT_LE(undo_bytes, UNDO_BYTES_MAX);
    uint8_t row[256];
    for (int s = made - 1; s >= made - int(UNDO_STEPS_MAX); s--) {
        ASSERT_TRUE(undo_apply(false));
        std::memset(row, s == 0 ? 0 : colour_of(s), sizeof row);
        for (int y = 0; y < 256; y++)
            ASSERT_EQ(std::memcmp(surface + (page_y + y) * SURFACE_W + page_x, row, 256), 0) << "step " << s << " row " << y;
    }
    EXPECT_FALSE(undo_apply(false));
    ASSERT_TRUE(undo_apply(true));
    EXPECT_EQ(surface[page_y * SURFACE_W + page_x], colour_of(made - int(UNDO_STEPS_MAX) + 1));
}

}  // namespace
