// Helpers shared by the map editor's tests.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display.h"
#include "files/pcx_fixtures.h"
#include "support/e2e.h"
#include "support/pcx_page.h"
#include "support/script.h"
#include "ui/draw.h"
#include "ui/geometry.h"

namespace map_test {

// A page whose every pixel tells its square and its place in the square apart (never colour 0).
inline uint8_t page_colour(int px, int py) { return uint8_t((px * 7 + py * 13) % 239 + 1); }

inline void paint_page() {
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++) put_pixel(page_x + px, page_y + py, page_colour(px, py));
}

// Whether the 16x16 screen square at (x, y) shows the page square whose top-left page pixel is
// (px, py).
// `flips` mirror it as a cell value's bits 13 (left-right) and 14 (up-down) do.
inline bool square_shows(int x, int y, int px, int py, uint16_t flips = 0) {
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < 16; c++) {
            const int sc = (flips & 0x2000) ? 15 - c : c, sr = (flips & 0x4000) ? 15 - r : r;
            if (pixel(x + c, y + r) != page_colour(px + sc, py + sr)) return false;
        }
    return true;
}

// Whether the 16x16 screen square at (x, y) is an empty map cell: black with a grid line in
// colour 255 on its right column and bottom row.
inline bool square_is_empty_cell(int x, int y) {
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < 16; c++) {
            uint8_t want = (c == 15 || r == 15) ? UI_GRID : 0;
            if (pixel(x + c, y + r) != want) return false;
        }
    return true;
}

// Whether the text at screen (x, y) reads `text` as print_at draws it, in its top `rows` pixel
// rows (a text drawn 12 pixels lower covers the rest). The expected text is drawn into the
// surface's unseen part and compared there; that part is cleared again afterwards.
inline bool text_at(int x, int y, const std::string& text, int rows = 16) {
    constexpr int SCRATCH_X = 700, SCRATCH_Y = 400;
    print_at(text.c_str(), SCRATCH_X, SCRATCH_Y);
    bool same = true;
    int w = int(text.size()) * 8;
    for (int r = 0; r < rows && same; r++)
        for (int c = 0; c < w; c++)
            if (pixel(x + c, y + r) != pixel(SCRATCH_X + c, SCRATCH_Y + r)) {
                same = false;
                break;
            }
    for (int r = 0; r < 16; r++) std::memset(surface + (SCRATCH_Y + r) * SURFACE_W + SCRATCH_X, 0, w);
    return same;
}

// A 256x256 8-bit PCX of the test page (page_colour).
inline std::string page_pcx() { return pcx_page(page_colour); }

// A directory holding the test page as TILES.PCX.
inline std::string page_dir() {
    std::string dir = make_temp_dir();
    write_file(dir + "/TILES.PCX", page_pcx());
    return dir;
}

// Script start: the test page is loaded through the file browser (its only entry is row 0),
// then F8 opens the map editor.
inline const std::string load_page =
    "wait 10\nkey Alt+L\nwait 5\n" + click(dialog_row(0), 2) + click(DIALOG_ACTION, 5);
inline const char* open_map = "key F8\nwait 3\n";

// Screen places: the centre of page square (c, r) and of window cell (c, r).
inline std::string page_square(int c, int r) { return at(PAGE_RECT, 8 + 16 * c, 8 + 16 * r); }
inline std::string window_cell(int c, int r) { return at(MAP_WINDOW, 8 + 16 * c, 8 + 16 * r); }
// The map screen's buttons.
inline const std::string COPY_BUTTON = middle(MAP_COPY_BUTTON), LOAD_BUTTON = middle(MAP_LOAD_BUTTON),
                         SAVE_BUTTON = middle(MAP_SAVE_BUTTON), QUIT_BUTTON = middle(MAP_QUIT_BUTTON);
// Each character of `names` as a key, two frames after each (the map editor's attribute keys).
inline std::string key_presses(const std::string& names) {
    std::string s;
    for (char k : names) s += std::string("key ") + k + "\nwait 2\n";
    return s;
}
inline std::string point_to(const std::string& where) { return go(where, 1); }

// A number of a `state` dump, "key": N; -1 when it is missing.
inline long state_number(const std::string& path, const std::string& key) {
    std::string text = read_file(path);
    size_t at = text.find("\"" + key + "\": ");
    if (at == std::string::npos) return -1;
    return std::stol(text.substr(at + key.size() + 4));
}

// The "pattern_map" list of a `state` dump as "[x, y, v], ..."; "?" when the dump cannot be read.
inline std::string state_map(const std::string& path) {
    const nlohmann::json state = nlohmann::json::parse(read_file(path), nullptr, false);
    if (!state.is_object() || !state.contains("pattern_map")) return "?";
    std::string cells;
    for (const nlohmann::json& c : state["pattern_map"])
        cells += std::string(cells.empty() ? "" : ", ") + "[" + c[0].dump() + ", " + c[1].dump() + ", " + c[2].dump() + "]";
    return cells;
}

// What is wrong with a map saved as dir/NAME.TMX, with the raw map dir/BIN saved beside it: the TMX
// is read by Python's XML parser and checked against the TMX rules and the raw cells
// (tests/files/check_saved_map.py), and NAME-TILES.PNG by Pillow, which must see an 8-bit indexed
// 256x256 picture of page(px, py) with all 256 colours of `colors` (0..63 each), widened as the
// display widens them. "" when all holds.
template <class Page>
std::string saved_map_faults(const std::string& dir, const std::string& name, const std::string& bin, Page page,
                             const uint8_t* colors) {
    std::string faults = python_run(VELDINE_SOURCE_DIR "/tests/files/check_saved_map.py " + dir + "/" + name +
                                    ".TMX " + dir + "/" + bin + " " + name + "-TILES.PNG");
    std::string seen = pillow_dump(dir + "/" + name + "-TILES.PNG");
    const std::string head = "PNG P 256 256\n";
    if (seen.size() != head.size() + 256 * 256 + 768 || seen.compare(0, head.size(), head) != 0)
        return faults + "Pillow reads the tiles as " + seen.substr(0, seen.find('\n'));
    for (int i = 0; i < 256 * 256; i++)
        if (static_cast<uint8_t>(seen[head.size() + i]) != page(i % 256, i / 256))
            return faults + "tile pixel " + std::to_string(i % 256) + "," + std::to_string(i / 256) + " differs";
    for (int i = 0; i < 768; i++)
        if (static_cast<uint8_t>(seen[head.size() + 256 * 256 + i]) != ((colors[i] << 2) | (colors[i] >> 4)))
            return faults + "palette byte " + std::to_string(i) + " differs";
    return faults;
}

// The screen's shown part as it stands.
inline std::vector<uint8_t> screen_copy() {
    std::vector<uint8_t> shown;
    for (int y = 0; y < SHOWN_H; y++) shown.insert(shown.end(), surface + y * SURFACE_W, surface + y * SURFACE_W + SHOWN_W);
    return shown;
}

}  // namespace map_test
