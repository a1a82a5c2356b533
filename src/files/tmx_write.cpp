#include <pugixml.hpp>
#include <zlib.h>

#include <string>
#include <vector>

#include "files/tmx.h"
#include "files/tmx_format.h"

namespace {

struct StringWriter : pugi::xml_writer {
    std::string* out;
    explicit StringWriter(std::string* o) : out(o) {}
    void write(const void* data, size_t size) override { out->append(static_cast<const char*>(data), size); }
};

void append_number(std::string& s, unsigned n) {
    char digits[12];
    int i = 0;
    do digits[i++] = static_cast<char>('0' + n % 10); while ((n /= 10) != 0);
    while (i > 0) s.push_back(digits[--i]);
}

// The gids of a layer, row by row as the TMX holds them.
using Gids = std::vector<uint32_t>;

// The main layer's gids: each cell's tile with its flips, in the page's tileset or in its
// override's (`bank_first`: each bank tileset's first gid, 0 for none); 0 for an empty cell.
// With `priority`, the priority layer's: the same gid where the cell has priority, else 0.
Gids layer_gids(const uint16_t* cells, const uint8_t* attrs, const uint32_t bank_first[15], bool priority) {
    Gids gids(size_t{TMX_MAP_SIDE} * TMX_MAP_SIDE);
    for (int y = 0; y < TMX_MAP_SIDE; y++)
        for (int x = 0; x < TMX_MAP_SIDE; x++) {
            const uint16_t v = cells[x * TMX_MAP_SIDE + y];
            const uint8_t a = attrs ? attrs[x * TMX_MAP_SIDE + y] : 0;
            if (v == 0 || (priority && !(a & ATTR_PRIORITY))) continue;
            const uint32_t first = attr_bank(a) >= 0 ? bank_first[attr_bank(a)] : 1;
            gids[size_t(y) * TMX_MAP_SIDE + x] = (tmx_tile_of(v) + first) | tmx_gid_flips(v);
        }
    return gids;
}

// The layer's CSV as Tiled writes it: one line per map row, a comma after every value but the
// last, the whole framed by line breaks.
std::string csv_rows(const Gids& gids) {
    std::string csv = "\n";
    csv.reserve(size_t{TMX_MAP_SIDE} * TMX_MAP_SIDE * 4 + TMX_MAP_SIDE);
    for (size_t i = 0; i < gids.size(); i++) {
        append_number(csv, gids[i]);
        if (i + 1 < gids.size()) csv.push_back(',');
        if ((i + 1) % TMX_MAP_SIDE == 0) csv.push_back('\n');
    }
    return csv;
}

// The layer's gids, row by row, as little-endian 32-bit numbers compressed by zlib and written in
// base64, framed by line breaks as Tiled frames them.
std::string zlib_base64_rows(const Gids& gids) {
    std::string raw;
    raw.reserve(gids.size() * 4);
    for (uint32_t gid : gids)
        for (int k = 0; k < 4; k++) raw.push_back(static_cast<char>(gid >> (8 * k)));
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packed_size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION);
    packed.resize(packed_size);
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text = "\n";
    for (size_t i = 0; i < packed.size(); i += 3) {
        const size_t left = packed.size() - i;
        uint32_t n = static_cast<uint8_t>(packed[i]) << 16;
        if (left > 1) n |= static_cast<uint8_t>(packed[i + 1]) << 8;
        if (left > 2) n |= static_cast<uint8_t>(packed[i + 2]);
        text += digits[n >> 18 & 63];
        text += digits[n >> 12 & 63];
        text += left > 1 ? digits[n >> 6 & 63] : '=';
        text += left > 2 ? digits[n & 63] : '=';
    }
    return text + "\n";
}

// "X,Y,V" for every cell whose value its tile does not give back, row by row; empty when none.
std::string cells_beyond_tiles(const uint16_t* cells) {
    std::string list;
    for (int y = 0; y < TMX_MAP_SIDE; y++)
        for (int x = 0; x < TMX_MAP_SIDE; x++) {
            // Without its flips, which the gid carries; but a value of flips alone (pattern 0,
            // which the list's 0 cannot name) keeps them.
            uint16_t v = cells[x * TMX_MAP_SIDE + y];
            if (tmx_unflipped(v) != 0) v = tmx_unflipped(v);
            if (v == 0 || tmx_cell_of(tmx_tile_of(v)) == v) continue;
            if (!list.empty()) list.push_back(' ');
            append_number(list, x);
            list.push_back(',');
            append_number(list, y);
            list.push_back(',');
            append_number(list, v);
        }
    return list;
}

// A tileset of 256 tiles of 16 x 16 whose image is the 256 x 256 `image`.
void tileset_append(pugi::xml_node map, uint32_t firstgid, const char* name, const char* image_name) {
    const int tile = TMX_TILE, page = TMX_TILE * 16;
    pugi::xml_node tileset = map.append_child("tileset");
    tileset.append_attribute("firstgid") = firstgid;
    tileset.append_attribute("name") = name;
    tileset.append_attribute("tilewidth") = tile;
    tileset.append_attribute("tileheight") = tile;
    tileset.append_attribute("tilecount") = TMX_TILES;
    tileset.append_attribute("columns") = 16;
    pugi::xml_node image = tileset.append_child("image");
    image.append_attribute("source") = image_name;
    image.append_attribute("width") = page;
    image.append_attribute("height") = page;
}

// A tile layer of the map's size holding `gids`, as `layer_data` says; its <properties> come
// first when the caller adds any (`property`, `value`; none for nullptr).
void layer_append(pugi::xml_node map, int id, const char* name, const Gids& gids, TmxLayerData layer_data,
                  const char* property, const char* type, const char* value) {
    pugi::xml_node layer = map.append_child("layer");
    layer.append_attribute("id") = id;
    layer.append_attribute("name") = name;
    layer.append_attribute("width") = TMX_MAP_SIDE;
    layer.append_attribute("height") = TMX_MAP_SIDE;
    if (property) {
        pugi::xml_node p = layer.append_child("properties").append_child("property");
        p.append_attribute("name") = property;
        if (type) p.append_attribute("type") = type;
        p.append_attribute("value") = value;
    }
    pugi::xml_node data = layer.append_child("data");
    if (layer_data == TMX_DATA_ZLIB) {
        data.append_attribute("encoding") = "base64";
        data.append_attribute("compression") = "zlib";
        data.append_child(pugi::node_pcdata).set_value(zlib_base64_rows(gids).c_str());
    } else {
        data.append_attribute("encoding") = "csv";
        data.append_child(pugi::node_pcdata).set_value(csv_rows(gids).c_str());
    }
}

}  // namespace

std::string tmx_bank_image(const std::string& image, int bank) {
    const size_t slash = image.rfind('/'), dot = image.rfind('.');
    const size_t at = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? image.size() : dot;
    return image.substr(0, at) + "-BANK-" + std::to_string(bank) + image.substr(at);
}

void tmx_banks_used(const uint16_t* cells, const uint8_t* attrs, bool used[15]) {
    for (int k = 0; k < 15; k++) used[k] = false;
    for (size_t i = 0; attrs && i < size_t{TMX_MAP_SIDE} * TMX_MAP_SIDE; i++)
        if (cells[i] != 0 && attr_bank(attrs[i]) >= 0) used[attr_bank(attrs[i])] = true;
}

std::string tmx_encode(const uint16_t* cells, const char* image_name, TmxLayerData layer_data, const char* target,
                       const uint8_t* attrs) {
    // The bank tilesets follow the page's, 256 gids apart, in the order of their banks.
    bool used[15];
    tmx_banks_used(cells, attrs, used);
    uint32_t bank_first[15] = {};
    uint32_t next_first = 1 + TMX_TILES;
    for (int k = 0; k < 15; k++)
        if (used[k]) bank_first[k] = next_first, next_first += TMX_TILES;
    bool priority = false;
    for (size_t i = 0; attrs && i < size_t{TMX_MAP_SIDE} * TMX_MAP_SIDE && !priority; i++)
        priority = cells[i] != 0 && (attrs[i] & ATTR_PRIORITY);
    const bool with_attrs = priority || next_first > 1 + TMX_TILES;

    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";

    const int side = TMX_MAP_SIDE, tile = TMX_TILE;
    pugi::xml_node map = doc.append_child("map");
    // The format's version only: tiledversion names the program that wrote the file, which this is not.
    map.append_attribute("version") = "1.10";
    map.append_attribute("orientation") = "orthogonal";
    map.append_attribute("renderorder") = "right-down";
    map.append_attribute("width") = side;
    map.append_attribute("height") = side;
    map.append_attribute("tilewidth") = tile;
    map.append_attribute("tileheight") = tile;
    map.append_attribute("infinite") = 0;
    map.append_attribute("nextlayerid") = priority ? 3 : 2;
    map.append_attribute("nextobjectid") = 1;
    pugi::xml_node properties = map.append_child("properties");
    pugi::xml_node format = properties.append_child("property");
    format.append_attribute("name") = TMX_FORMAT_PROPERTY;
    format.append_attribute("type") = "int";
    format.append_attribute("value") = with_attrs ? TMX_FORMAT_VERSION : TMX_FORMAT_PLAIN;
    if (target) {
        pugi::xml_node property = properties.append_child("property");
        property.append_attribute("name") = TMX_TARGET_PROPERTY;
        property.append_attribute("value") = target;
    }

    tileset_append(map, 1, "page", image_name);
    for (int k = 0; k < 15; k++)
        if (used[k])
            tileset_append(map, bank_first[k], (TMX_BANK_SET_PREFIX + std::to_string(k)).c_str(),
                           tmx_bank_image(image_name, k).c_str());

    std::string beyond = cells_beyond_tiles(cells);
    layer_append(map, 1, "map", layer_gids(cells, attrs, bank_first, false), layer_data,
                 beyond.empty() ? nullptr : TMX_CELLS_PROPERTY, nullptr, beyond.c_str());
    // Drawn over the map with the same tiles, the priority layer leaves the picture as it is.
    if (priority)
        layer_append(map, 2, "priority", layer_gids(cells, attrs, bank_first, true), layer_data,
                     TMX_PRIORITY_PROPERTY, "bool", "true");

    std::string out;
    StringWriter writer(&out);
    doc.save(writer, " ", pugi::format_default, pugi::encoding_utf8);
    return out;
}
