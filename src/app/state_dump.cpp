#include "app/state_dump.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/startup.h"
#include "files/browser.h"
#include "map/map_view.h"
#include "page/pen.h"
#include "page/zoom.h"
#include "palette/palette.h"
#include "palette/selection.h"
#include "platform/frame.h"
#include "platform/host.h"
#include "platform/text.h"
#include "ui/ants.h"
#include "ui/input.h"

// Host names are bytes; a byte that is not part of well-formed UTF-8 is written as the code
// point of the same number (\u00XX), so the dump stays valid JSON and still names the file.
static std::string json_string(const std::string& s) {
    std::string out = "\"";
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        uint32_t cp;
        size_t n = utf8_decode(s, i, &cp);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (n == 0 || c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out.append(s, i, n);
            i += n;
            continue;
        }
        i++;
    }
    return out + "\"";
}

bool state_dump_write(const char* path) {
    FILE* f = std::fopen(path, "w");
    if (!f) return false;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
    std::fprintf(f, "{\n");
    const struct { const char* key; long value; } numbers[] = {
        {"draw_color", draw_color}, {"column_base", column_base}, {"snap_step", snap_step},
        {"fill_mode", fill_mode},   {"magnifier_on", magnifier_on}, {"zoom_level", zoom_level},
        {"zoom_cells", zoom_cells}, {"cell_px", cell_px},         {"zoom_x", zoom_x},
        {"zoom_y", zoom_y},         {"view_x", view_x},           {"view_y", view_y},
        {"mouse_x", mouse_x},       {"mouse_y", mouse_y},         {"left_held", left_held},
        {"right_held", right_held}, {"edit_r", edit_r},           {"edit_g", edit_g},
        {"edit_b", edit_b},         {"entry_count", entry_count}, {"edix", edix},
        {"ediy", ediy},             {"held_pattern", held_pattern}, {"tick_count", tick_count},
        {"ants_phase", ants_phase}, {"frame", (long)frame_count},
    };
    for (const auto& n : numbers) std::fprintf(f, "  \"%s\": %ld,\n", n.key, n.value);
    std::fprintf(f, "  \"file_name\": %s,\n", json_string(file_name).c_str());
    std::fprintf(f, "  \"cwd\": %s,\n", json_string(cwd).c_str());
    std::fprintf(f, "  \"palette\": [");
    for (int e = 0; e < 256; e++)
        std::fprintf(f, "%s[%d, %d, %d]", e ? ", " : "", palette[e * 3], palette[e * 3 + 1], palette[e * 3 + 2]);
    std::fprintf(f, "],\n  \"pattern_map\": [");
    bool first = true;
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++) {
            uint16_t v = pattern_map[x * MAP_SIZE + y];
            if (!v) continue;
            std::fprintf(f, "%s[%d, %d, %d]", first ? "" : ", ", x, y, v);
            first = false;
        }
    std::fprintf(f, "]\n}\n");
    return std::fclose(f) == 0;
}
