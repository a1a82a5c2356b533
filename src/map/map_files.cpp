#include "map/map_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "doc/console.h"
#include "doc/file_stamps.h"
#include "files/browser.h"
#include "files/dialog_reason.h"
#include "files/file_read.h"
#include "files/map_bin.h"
#include "files/page_load.h"
#include "files/picture.h"
#include "files/picture_file.h"
#include "files/tmx.h"
#include "map/map_view.h"
#include "palette/palette.h"
#include "platform/display.h"
#include "platform/png.h"
#include "platform/text.h"
#include "platform/safe_write.h"
#include "ui/geometry.h"

namespace {


// `image` as written in the map, named relative to the directory of the map `map_path`.
std::string beside_map(const char* map_path, const std::string& image) {
    if (image[0] == '/') return image;
    std::string path = map_path;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? image : path.substr(0, slash + 1) + image;
}

// The image of the map's external tileset `tsx` (as the map names it), named as the map would
// name it: relative to the map's directory unless absolute; "" when it has none the page takes.
std::string tsx_image_read(const char* map_path, const std::string& tsx) {
    std::vector<uint8_t> file;
    if (tsx.empty() || file_read(beside_map(map_path, tsx).c_str(), TMX_MAX_BYTES, &file)) return "";
    const std::string image = tsx_image(file.data(), file.size());
    if (image.empty() || image[0] == '/') return image;
    const size_t slash = tsx.rfind('/');
    return slash == std::string::npos ? image : tsx.substr(0, slash + 1) + image;
}

// Whether `image`, as the map names it, lies in the map's own folder or below it: not absolute,
// and no ".." that climbs out.
bool in_map_folder(const std::string& image) {
    if (image[0] == '/') return false;
    int depth = 0;
    for (size_t start = 0; start <= image.size();) {
        size_t end = std::min(image.find('/', start), image.size());
        const std::string part = image.substr(start, end - start);
        if (part == "..") depth--;
        else if (!part.empty() && part != ".") depth++;
        if (depth < 0) return false;
        start = end + 1;
    }
    return true;
}

// Whether the tileset picture read can be the page: 256 x 256 with one palette index a pixel.
// The page's tiles must lie where the map's gids name them, so no other size will do, and a
// picture of another kind would have to be reduced to new indices.
// Tiles in rows of 16, as on the page, of any kind of picture (one not indexed is reduced as a
// picture load reduces it); rows below the page's are cut.
bool tiles_fit(const Picture& tiles) { return tiles.width == PAGE_SIZE && tiles.height >= PAGE_SIZE; }

// Whether XML can hold `name`: well-formed UTF-8 without control characters (nor the two
// non-characters XML leaves out).
bool xml_can_hold(const std::string& name) {
    for (size_t i = 0; i < name.size();) {
        uint32_t cp;
        int n = utf8_decode(name, i, &cp);
        if (n == 0 || cp < 0x20 || cp == 0xFFFE || cp == 0xFFFF) return false;
        i += n;
    }
    return true;
}

// The name the tileset is written under, beside the map saved as `path` (whose folder part ends
// at `start`): the picture the loaded map names, when it is a PNG in the map's folder or below it,
// the map goes back into that folder and the page holds that picture exactly; else NAME-TILES.PNG,
// NAME the map file's name without its extension (and no second -TILES on a NAME that has one).
std::string tiles_name(const std::string& path, size_t start) {
    const std::string saved = path_absolute(path);
    const bool same_folder = saved.substr(0, saved.rfind('/')) == map_file.substr(0, map_file.rfind('/'));
    if (!map_tiles.empty() && name_ends_with(map_tiles, ".PNG") && in_map_folder(map_tiles) && same_folder &&
        page_file_exact && page_file == beside_map(map_file.c_str(), map_tiles))
        return map_tiles;
    const size_t dot = path.rfind('.');
    std::string stem = path.substr(start, dot == std::string::npos || dot < start ? std::string::npos : dot - start);
    if (!name_ends_with(stem, "-TILES")) stem += "-TILES";
    return stem + ".PNG";
}

// The tiles picture map_save(path) writes beside the map: its path, and in *image the name the map's XML gives it.
std::string tiles_path_of(const std::string& path, std::string* image) {
    const size_t slash = path.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    *image = tiles_name(path, start);
    return path.substr(0, start) + *image;
}

bool attrs_any() {
    for (uint8_t a : cell_attrs)
        if (a) return true;
    return false;
}

// Stages every file, then commits them in order, the map last: a full disk or a denied write
// leaves the old files. A failure drops what was staged and not yet committed.
const char* staged_set_write(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<StagedWrite> staged(files.size());
    size_t n = 0;
    const char* failed = nullptr;
    for (; n < files.size() && !failed; n++)
        failed = safe_stage(files[n].first.c_str(), (const uint8_t*)files[n].second.data(), files[n].second.size(),
                            &staged[n]);
    if (failed) n--;
    size_t done = 0;
    for (; !failed && done < n; done++) failed = safe_commit(&staged[done]);
    for (size_t i = done; i < n; i++) safe_drop(&staged[i]);
    if (failed) return failed;
    for (size_t i = 0; i < files.size(); i++) file_known(files[i].first, staged[i].stamp);
    return nullptr;
}

}  // namespace

bool map_files_changed(const char* path) {
    if (file_changed(path)) return true;
    std::string image;
    return !name_ends_with(path, ".BIN") && file_changed(tiles_path_of(path, &image));
}

const char* map_save(const char* path) {
    std::string name = path;
    if (name_ends_with(name, ".BIN")) {
        // The attributes go beside the cells, in a file of their own; a map without any writes none.
        std::vector<std::pair<std::string, std::string>> files;
        if (attrs_any()) files.push_back({atr_path_of(name), attrs_encode(cell_attrs)});
        files.push_back({name, bin_file_encode(pattern_map)});
        const char* failed = staged_set_write(files);
        if (failed) return failed;
        // A NAME.ATR an earlier save left would give these cells its attributes: it goes.
        if (!attrs_any()) unlink(atr_path_of(name).c_str());
        map_file = path_absolute(name);
        return nullptr;
    }
    size_t slash = name.rfind('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string image = tiles_name(name, start);
    // The map names its tiles in its XML, which a name of other bytes would leave unreadable.
    if (!xml_can_hold(image)) return BAD_NAME;
    // The tiles, each override bank's recoloured tiles, then the map: all written and flushed
    // before any takes its name, so a full disk or a denied write leaves the old set. (A crash
    // between the renames can still pair new tiles with the old map.)
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<uint8_t> png;
    if (!page_encode(CODEC_PNG, &png)) return WRITE_ERROR;
    files.push_back({name.substr(0, start) + image, std::string(png.begin(), png.end())});
    bool used[15];
    tmx_banks_used(pattern_map, cell_attrs, used);
    for (int k = 0; k < 15; k++) {
        if (!used[k]) continue;
        if (!page_encode_in_bank(CODEC_PNG, k, &png)) return WRITE_ERROR;
        files.push_back({name.substr(0, start) + tmx_bank_image(image, k), std::string(png.begin(), png.end())});
    }
    files.push_back({name, tmx_encode(pattern_map, image.c_str(), TMX_DATA_CSV, consoles[console_current].option,
                                      cell_attrs)});
    if (const char* failed = staged_set_write(files)) return failed;
    map_file = path_absolute(name);
    map_tiles = image;
    return nullptr;
}

const char* map_read(const char* path, MapRead* read) {
    read->note = nullptr;
    read->passed_over.clear();
    read->with_tiles = false;
    read->tiles_refused = nullptr;
    read->console = -1;
    std::vector<uint8_t> file;
    // The time the file had before it was read (a write in between then shows as a change).
    struct stat st;
    const int64_t mtime_ns = stat(path, &st) == 0 ? stat_mtime_ns(st) : 0;
    if (const char* refused = file_read(path, TMX_MAX_BYTES, &file)) return refused;
    read->stamp = {file.size(), mtime_ns, crc32_of(file.data(), file.size())};
    // The tiles are read before anything changes; the cells load with or without them.
    read->cells.assign(size_t{MAP_SIZE} * MAP_SIZE, 0);
    read->attrs.assign(size_t{MAP_SIZE} * MAP_SIZE, 0);
    TmxResult map = tmx_decode(file.data(), file.size(), read->cells.data(), read->attrs.data());
    std::vector<uint8_t>().swap(file);   // not held beside the .tsx and the tiles
    if (map.reason) return map.reason;
    read->passed_over = map.passed_over;
    read->file = path_absolute(path);
    read->console = console_find(map.target);
    if (map.image.empty() && !map.tileset.empty()) map.image = tsx_image_read(path, map.tileset);
    read->tiles_named = map.image;
    if (!read->tiles) read->tiles = std::make_unique<Picture>();
    const std::string tiles_path = map.image.empty() ? "" : beside_map(path, map.image);
    read->tiles_refused = tiles_path.empty() ? MAP_TILES_NO_IMAGE
                                             : picture_read(tiles_path.c_str(), PICTURES_ANY, read->tiles.get());
    if (!read->tiles_refused && !tiles_fit(*read->tiles)) read->tiles_refused = MAP_TILES_NOT_PAGE;
    read->with_tiles = !read->tiles_refused;
    if (read->with_tiles) {
        // The page then holds the tiles' file, as after a picture load: Ctrl+S writes there, not
        // over the picture before. A map may name any picture on the disk; only one in its own
        // folder becomes the page's file, so that Ctrl+S never writes where the user did not save.
        read->tiles_file = picture_file(*read->tiles, tiles_path);
        if (!in_map_folder(map.image)) {
            read->tiles_file.path.clear();
            read->tiles_file.exact = false;
        }
    }
    read->note = map.note ? map.note : read->with_tiles ? nullptr : "CELLS ONLY";
    return nullptr;
}

void map_apply(const MapRead& read, bool zoom) {
    std::memcpy(pattern_map, read.cells.data(), sizeof pattern_map);
    std::memcpy(cell_attrs, read.attrs.data(), sizeof cell_attrs);
    map_all_changed();
    map_file = read.file;
    map_tiles = read.tiles_named;
    if (read.console >= 0) console_current = read.console;
    file_known(read.file, read.stamp);
    if (!read.with_tiles) return;
    page_load(*read.tiles, read.tiles_file, zoom);
    held_image_take();
}

const char* map_load(const char* path, const char** note, std::string* passed_over) {
    static MapRead read;
    *note = nullptr;
    if (const char* refused = map_read(path, &read)) return refused;
    map_apply(read, false);
    *note = read.note;
    if (passed_over) *passed_over = read.passed_over;
    return nullptr;
}

std::string layers_note(const std::string& passed_over) { return "SKIPPED " + passed_over; }
