#include "app/state_dump.h"

#include <unistd.h>

#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "app/startup.h"
#include "doc/console.h"
#include "files/browser.h"
#include "files/export_budget.h"
#include "files/save_dialog.h"
#include "map/map_view.h"
#include "page/pen.h"
#include "page/zoom.h"
#include "palette/palette.h"
#include "ui/selection.h"
#include "platform/frame.h"
#include "platform/safe_write.h"
#include "platform/services.h"
#include "platform/text.h"
#include "ui/ants.h"
#include "ui/console_view.h"
#include "ui/input.h"

using Json = nlohmann::ordered_json;

// Host names are bytes; a byte that is not part of well-formed UTF-8 stands for the code point of
// the same number (U+00XX), so the dump stays valid JSON and still names the file.
static std::string host_name_utf8(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp;
        size_t n = utf8_decode(s, i, &cp);
        if (n > 0) {
            out.append(s, i, n);
            i += n;
        } else {
            const uint8_t b = static_cast<uint8_t>(s[i++]);
            out += static_cast<char>(0xC0 | b >> 6);
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

bool state_dump_write(const char* path) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
    Json state;
    const struct { const char* key; long value; } numbers[] = {
        {"draw_color", draw_color}, {"column_base", column_base}, {"snap_step", snap_step},
        {"fill_mode", fill_mode},   {"magnifier_on", magnifier_on}, {"zoom_level", zoom_level},
        {"zoom_cells", zoom_cells}, {"cell_px", cell_px},         {"zoom_x", zoom_x},
        {"zoom_y", zoom_y},         {"view_x", view_x},           {"view_y", view_y},
        {"mouse_x", mouse_x},       {"mouse_y", mouse_y},         {"left_held", left_held},
        {"right_held", right_held}, {"edit_r", edit_r},           {"edit_g", edit_g},
        {"edit_b", edit_b},         {"entry_count", entry_count}, {"edix", edix},
        {"ediy", ediy},             {"held_pattern", held_pattern}, {"held_attrs", held_attrs}, {"tick_count", tick_count},
        {"ants_phase", ants_phase}, {"frame", (long)frame_count}, {"open_banks", open_banks},
    };
    for (const auto& n : numbers) state[n.key] = n.value;
    state["file_name"] = host_name_utf8(file_name);
    state["cwd"] = host_name_utf8(cwd);
    state["save_name"] = host_name_utf8(save_name);
    state["window_title"] = host_name_utf8(window_title());
    state["target"] = consoles[console_current].option;
    budget_update();
    state["budget"] = {{"tiles", budget.tiles}, {"tile_limit", budget.tile_limit}, {"banks", budget.banks},
                       {"bank_limit", budget.bank_limit}};
    Json& colours = state["palette"] = Json::array();
    for (int e = 0; e < 256; e++) colours.push_back({palette[e * 3], palette[e * 3 + 1], palette[e * 3 + 2]});
    Json& cells = state["pattern_map"] = Json::array();
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            if (uint16_t v = pattern_map[x * MAP_SIZE + y]) cells.push_back({x, y, v});
    Json& attrs = state["cell_attrs"] = Json::array();
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            if (uint8_t a = cell_attrs[x * MAP_SIZE + y]) attrs.push_back({x, y, a});

    // One key a line, each value as nlohmann-json writes it: the palette and a full map stay one
    // line each instead of one number a line.
    std::string text = "{\n";
    for (auto it = state.begin(); it != state.end(); ++it)
        text += "  " + Json(it.key()).dump() + ": " + it.value().dump() + (std::next(it) == state.end() ? "\n" : ",\n");
    text += "}\n";
    // Through output_write: a file is replaced safely, like every file the editor writes.
    return output_write(path, reinterpret_cast<const uint8_t*>(text.data()), text.size()) == nullptr;
}
