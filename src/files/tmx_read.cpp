#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <memory>

#include "files/format_version.h"
#include "files/tmx.h"
#include "files/tmx_format.h"
#include "files/tmx_gids.h"
#include "files/xml_load.h"

namespace {

// An attribute that must be a plain decimal number of at most `max`.
bool number_attr(pugi::xml_attribute a, uint64_t max, uint64_t* value) {
    const char* end = scan_number(a.value(), value);
    return end && *end == '\0' && *value <= max;
}

bool hidden(pugi::xml_node n) { return std::strcmp(n.attribute("visible").value(), "0") == 0; }

// Whether a tile layer is the one that holds the cells' priority.
bool priority_layer(pugi::xml_node layer) {
    return layer.child("properties").find_child_by_attribute("property", "name", TMX_PRIORITY_PROPERTY);
}

// The first tile layer in document order, group layers included, that is (`priority`) or is not
// the priority layer; with `visible`, the first that is neither hidden itself nor in a hidden
// group. Walks the tree without recursion, so no nesting depth can exhaust the stack.
pugi::xml_node first_tile_layer(pugi::xml_node map, bool visible, bool priority = false) {
    pugi::xml_node n = map.first_child();
    while (n) {
        if (n.type() == pugi::node_element && !(visible && hidden(n))) {
            if (std::strcmp(n.name(), "layer") == 0 && priority_layer(n) == priority) return n;
            if (std::strcmp(n.name(), "group") == 0 && n.first_child()) {
                n = n.first_child();
                continue;
            }
        }
        while (!n.next_sibling() && n.parent() != map) n = n.parent();
        n = n.next_sibling();
    }
    return {};
}

// The layers of `map` (inside groups too) other than `taken` and `priority`, as
// TmxResult::passed_over names them.
std::string layers_passed_over(pugi::xml_node map, pugi::xml_node taken, pugi::xml_node priority) {
    std::string names;
    for (pugi::xml_node n = map.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        std::string name;
        if (std::strcmp(n.name(), "group") == 0) {
            name = layers_passed_over(n, taken, priority);
        } else if (n != taken && n != priority && (std::strcmp(n.name(), "layer") == 0 || std::strcmp(n.name(), "objectgroup") == 0 ||
                                  std::strcmp(n.name(), "imagelayer") == 0)) {
            name = *n.attribute("name").value() ? n.attribute("name").value() : n.name();
        }
        if (name.empty()) continue;
        if (!names.empty()) names += ", ";
        names += name;
    }
    return names;
}

// A layer or map size: both numbers from 1 up, at most TMX_MAX_CELLS cells.
const char* read_size(pugi::xml_node node, long long* w, long long* h) {
    uint64_t width, height;
    if (!number_attr(node.attribute("width"), 999999999, &width) || width == 0 ||
        !number_attr(node.attribute("height"), 999999999, &height) || height == 0)
        return "BAD SIZE";
    if (static_cast<long long>(width * height) > TMX_MAX_CELLS) return "TOO BIG";
    *w = static_cast<long long>(width);
    *h = static_cast<long long>(height);
    return nullptr;
}

bool tile_size_ok(pugi::xml_node node) {
    uint64_t w, h;
    return number_attr(node.attribute("tilewidth"), TMX_TILE, &w) && w == TMX_TILE &&
           number_attr(node.attribute("tileheight"), TMX_TILE, &h) && h == TMX_TILE;
}

// The image of a tileset whose tiles lie in it as on the page: no margin or spacing; else "".
std::string packed_image(pugi::xml_node tileset) {
    auto zero = [&](const char* name) { return std::strcmp(tileset.attribute(name).as_string("0"), "0") == 0; };
    return zero("margin") && zero("spacing") ? tileset.child("image").attribute("source").value() : "";
}

// The first tileset's first gid and tile count into the sink, and its image when the tiles lie
// in it as on the page.
const char* read_tileset(pugi::xml_node tileset, GidSink& sink, TmxResult& result) {
    uint64_t firstgid, count = TMX_TILES;
    if (!number_attr(tileset.attribute("firstgid"), 0x0FFFFFFF, &firstgid) || firstgid == 0) return "BAD SET";
    sink.firstgid = static_cast<uint32_t>(firstgid);
    sink.tiles = TMX_TILES;
    if (pugi::xml_attribute source = tileset.attribute("source")) {   // external: its image is the caller's
        result.tileset = source.value();
        return nullptr;
    }
    if (!tile_size_ok(tileset)) return "TILE SIZE";
    if (pugi::xml_attribute a = tileset.attribute("tilecount"); a && !number_attr(a, 0xFFFFFFFF, &count))
        return "BAD SET";
    sink.tiles = static_cast<uint32_t>(std::min<uint64_t>(count, TMX_TILES));
    result.image = packed_image(tileset);
    return nullptr;
}

// Applies the layer's list of exact cell values (see tmx.h) to the cells that still show the
// tile of the listed value.
const char* apply_exact_cells(pugi::xml_node layer, uint16_t* cells) {
    pugi::xml_node property = layer.child("properties").find_child_by_attribute("property", "name", TMX_CELLS_PROPERTY);
    if (!property) return nullptr;
    const char* p = property.attribute("value") ? property.attribute("value").value() : property.text().get();
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') p++;
        if (*p == '\0') return nullptr;
        uint64_t x, y, v;
        if (!(p = scan_number(p, &x)) || *p++ != ',' || !(p = scan_number(p, &y)) || *p++ != ',' ||
            !(p = scan_number(p, &v)) || v == 0 || v > 0xFFFF)
            return "BAD CELLS";
        if (x >= TMX_MAP_SIDE || y >= TMX_MAP_SIDE) continue;
        uint16_t& cell = cells[x * TMX_MAP_SIDE + y];
        // The list holds no flips: the cell keeps the ones its gid gave it.
        if (cell != 0 && tmx_tile_of(cell) == tmx_tile_of(static_cast<uint16_t>(v)))
            cell = static_cast<uint16_t>(v | (cell & (MAP_FLIP_H | MAP_FLIP_V)));
    }
}

const char* read_layer_data(pugi::xml_node data, GidSink& sink) {
    if (!data) return "BAD DATA";
    if (data.child("chunk")) return "INFINITE";
    const char* encoding = data.attribute("encoding").value();
    bool ok;
    if (std::strcmp(encoding, "csv") == 0) {
        ok = gids_from_csv(sink, data.text().get());
    } else if (std::strcmp(encoding, "base64") == 0) {
        ok = gids_from_base64(sink, data.text().get(), data.attribute("compression").value());
    } else if (*encoding == '\0') {
        ok = true;
        for (pugi::xml_node tile = data.child("tile"); ok && tile; tile = tile.next_sibling("tile")) {
            uint64_t gid = 0;
            pugi::xml_attribute a = tile.attribute("gid");
            if (a && !number_attr(a, 0xFFFFFFFF, &gid)) {
                sink.reason = "BAD DATA";
                ok = false;
            } else {
                ok = gid_take(sink, static_cast<uint32_t>(gid));
            }
        }
        ok = ok && gid_finish(sink);
    } else {
        return "BAD DATA";
    }
    return ok ? nullptr : sink.reason;
}

// The bank tilesets beside the first: "veldine-bank-K", K of 0..14, each one's first gid into
// the sink. Any other tileset is left out, so its gids stay BAD TILE.
void read_bank_sets(pugi::xml_node map, GidSink& sink) {
    const size_t prefix = std::strlen(TMX_BANK_SET_PREFIX);
    for (pugi::xml_node set = map.child("tileset").next_sibling("tileset"); set; set = set.next_sibling("tileset")) {
        const char* name = set.attribute("name").value();
        uint64_t bank, firstgid;
        if (std::strncmp(name, TMX_BANK_SET_PREFIX, prefix) != 0 || !scan_number(name + prefix, &bank) ||
            *scan_number(name + prefix, &bank) != '\0' || bank >= 15)
            continue;
        if (number_attr(set.attribute("firstgid"), 0x0FFFFFFF, &firstgid) && firstgid != 0)
            sink.bank_firstgid[bank] = static_cast<uint32_t>(firstgid);
    }
}

// The gids of `layer` (w x h unless it has a size of its own) through a sink like `like`.
const char* read_layer(pugi::xml_node layer, long long w, long long h, const GidSink& like, uint16_t* cells,
                       uint8_t* attrs) {
    GidSink sink = like;
    sink.cells = cells;
    sink.attrs = attrs;
    if (layer.attribute("width") || layer.attribute("height"))
        if (const char* bad = read_size(layer, &w, &h)) return bad;
    sink.width = w;
    sink.height = h;
    return read_layer_data(layer.child("data"), sink);
}

const char* read_map(uint8_t* bytes, size_t size, uint16_t* cells, uint8_t* attrs, TmxResult& result) {
    if (size > TMX_MAX_BYTES) return "TOO BIG";
    pugi::xml_document doc;
    if (const pugi::xml_parse_status status = xml_load(doc, bytes, size); status != pugi::status_ok)
        return status == pugi::status_out_of_memory ? "TOO BIG" : "NOT TMX";
    pugi::xml_node map = doc.document_element();
    if (std::strcmp(map.name(), "map") != 0) return "NOT TMX";
    // A newer writer's map may keep its cells otherwise: it is refused before anything is read.
    pugi::xml_node format = map.child("properties").find_child_by_attribute("property", "name", TMX_FORMAT_PROPERTY);
    if (format) {
        const long version = format_version_parse(format.attribute("value").value());
        if (version < 0) return "BAD DATA";
        if (version > TMX_FORMAT_VERSION) return format_newer("the map (TMX)", version, TMX_FORMAT_VERSION);
    }
    if (std::strcmp(map.attribute("orientation").value(), "orthogonal") != 0) return "NOT ORTHO";
    if (pugi::xml_attribute a = map.attribute("infinite"); a && std::strcmp(a.value(), "0") != 0) return "INFINITE";
    if (!tile_size_ok(map)) return "TILE SIZE";
    long long w, h;
    if (const char* bad = read_size(map, &w, &h)) return bad;

    // Without a tileset no gid names a tile: only an empty map loads.
    GidSink sink{};
    sink.cells = cells;
    sink.firstgid = 1;
    sink.tiles = 0;
    if (pugi::xml_node tileset = map.child("tileset"))
        if (const char* bad = read_tileset(tileset, sink, result)) return bad;

    read_bank_sets(map, sink);

    // A map whose tile layers are all hidden still loads its first.
    pugi::xml_node layer = first_tile_layer(map, true);
    if (!layer) layer = first_tile_layer(map, false);
    if (!layer) return "NO LAYER";
    // Fixed-size maps give every layer the map's size; the data follows the layer's own.
    long long lw = w, lh = h;
    if (layer.attribute("width") || layer.attribute("height"))
        if (const char* bad = read_size(layer, &lw, &lh)) return bad;
    if (const char* bad = read_layer(layer, w, h, sink, cells, attrs)) return bad;
    if (const char* bad = apply_exact_cells(layer, cells)) return bad;
    // The priority layer's cells that are not empty give priority to the map's cells there.
    pugi::xml_node priority = first_tile_layer(map, false, true);
    if (priority) {
        std::unique_ptr<uint16_t[]> marked(new uint16_t[size_t{TMX_MAP_SIDE} * TMX_MAP_SIDE]());
        if (const char* bad = read_layer(priority, w, h, sink, marked.get(), nullptr)) return bad;
        for (size_t i = 0; i < size_t{TMX_MAP_SIDE} * TMX_MAP_SIDE; i++)
            if (marked[i] != 0 && cells[i] != 0) attrs[i] |= ATTR_PRIORITY;
    }
    if (lw > TMX_MAP_SIDE || lh > TMX_MAP_SIDE) result.note = TMX_CUT;
    result.passed_over = layers_passed_over(map, layer, priority);
    pugi::xml_node target = map.child("properties").find_child_by_attribute("property", "name", TMX_TARGET_PROPERTY);
    result.target = target.attribute("value").value();
    return nullptr;
}

}  // namespace

TmxResult tmx_decode(uint8_t* bytes, size_t size, uint16_t* cells, uint8_t* attrs) {
    const size_t n = size_t{TMX_MAP_SIDE} * TMX_MAP_SIDE;
    TmxResult result;
    std::unique_ptr<uint16_t[]> loaded(new uint16_t[n]());
    std::unique_ptr<uint8_t[]> loaded_attrs(new uint8_t[n]());
    result.reason = read_map(bytes, size, loaded.get(), loaded_attrs.get(), result);
    if (result.reason) {
        result.note = nullptr;
        result.image.clear();
        result.tileset.clear();
        result.passed_over.clear();
        result.target.clear();
    } else {
        std::memcpy(cells, loaded.get(), n * sizeof *cells);
        if (attrs) std::memcpy(attrs, loaded_attrs.get(), n);
    }
    return result;
}

std::string tsx_image(uint8_t* bytes, size_t size) {
    pugi::xml_document doc;
    if (size > TMX_MAX_BYTES || xml_load(doc, bytes, size) != pugi::status_ok) return "";
    pugi::xml_node tileset = doc.document_element();
    if (std::strcmp(tileset.name(), "tileset") != 0 || !tile_size_ok(tileset)) return "";
    return packed_image(tileset);
}
