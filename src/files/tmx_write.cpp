#include <pugixml.hpp>
#include <zlib.h>

#include <string>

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

// The gid of cell value v: its tile's, with its flips; 0 for an empty cell.
uint32_t cell_gid(uint16_t v) { return v == 0 ? 0 : (tmx_tile_of(v) + 1u) | tmx_gid_flips(v); }

// The layer's CSV as Tiled writes it: one line per map row, a comma after every value but the
// last, the whole framed by line breaks.
std::string csv_rows(const uint16_t* cells) {
    std::string csv = "\n";
    csv.reserve(size_t{TMX_MAP_SIDE} * TMX_MAP_SIDE * 4 + TMX_MAP_SIDE);
    for (int y = 0; y < TMX_MAP_SIDE; y++) {
        for (int x = 0; x < TMX_MAP_SIDE; x++) {
            uint16_t v = cells[x * TMX_MAP_SIDE + y];
            append_number(csv, cell_gid(v));
            if (x < TMX_MAP_SIDE - 1 || y < TMX_MAP_SIDE - 1) csv.push_back(',');
        }
        csv.push_back('\n');
    }
    return csv;
}

// The layer's gids, row by row, as little-endian 32-bit numbers compressed by zlib and written in
// base64, framed by line breaks as Tiled frames them.
std::string zlib_base64_rows(const uint16_t* cells) {
    std::string raw;
    raw.reserve(size_t{TMX_MAP_SIDE} * TMX_MAP_SIDE * 4);
    for (int y = 0; y < TMX_MAP_SIDE; y++)
        for (int x = 0; x < TMX_MAP_SIDE; x++) {
            uint16_t v = cells[x * TMX_MAP_SIDE + y];
            const uint32_t gid = cell_gid(v);
            for (int k = 0; k < 4; k++) raw.push_back(static_cast<char>(gid >> (8 * k)));
        }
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

}  // namespace

std::string tmx_encode(const uint16_t* cells, const char* image_name, TmxLayerData layer_data, const char* target) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";

    const int side = TMX_MAP_SIDE, tile = TMX_TILE, page = TMX_TILE * 16;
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
    map.append_attribute("nextlayerid") = 2;
    map.append_attribute("nextobjectid") = 1;
    pugi::xml_node properties = map.append_child("properties");
    pugi::xml_node format = properties.append_child("property");
    format.append_attribute("name") = TMX_FORMAT_PROPERTY;
    format.append_attribute("type") = "int";
    format.append_attribute("value") = TMX_FORMAT_VERSION;
    if (target) {
        pugi::xml_node property = properties.append_child("property");
        property.append_attribute("name") = TMX_TARGET_PROPERTY;
        property.append_attribute("value") = target;
    }

    pugi::xml_node tileset = map.append_child("tileset");
    tileset.append_attribute("firstgid") = 1;
    tileset.append_attribute("name") = "page";
    tileset.append_attribute("tilewidth") = tile;
    tileset.append_attribute("tileheight") = tile;
    tileset.append_attribute("tilecount") = TMX_TILES;
    tileset.append_attribute("columns") = 16;
    pugi::xml_node image = tileset.append_child("image");
    image.append_attribute("source") = image_name;
    image.append_attribute("width") = page;
    image.append_attribute("height") = page;

    pugi::xml_node layer = map.append_child("layer");
    layer.append_attribute("id") = 1;
    layer.append_attribute("name") = "map";
    layer.append_attribute("width") = side;
    layer.append_attribute("height") = side;
    std::string beyond = cells_beyond_tiles(cells);
    if (!beyond.empty()) {
        pugi::xml_node property = layer.append_child("properties").append_child("property");
        property.append_attribute("name") = TMX_CELLS_PROPERTY;
        property.append_attribute("value") = beyond.c_str();
    }
    pugi::xml_node data = layer.append_child("data");
    if (layer_data == TMX_DATA_ZLIB) {
        data.append_attribute("encoding") = "base64";
        data.append_attribute("compression") = "zlib";
        data.append_child(pugi::node_pcdata).set_value(zlib_base64_rows(cells).c_str());
    } else {
        data.append_attribute("encoding") = "csv";
        data.append_child(pugi::node_pcdata).set_value(csv_rows(cells).c_str());
    }

    std::string out;
    StringWriter writer(&out);
    doc.save(writer, " ", pugi::format_default, pugi::encoding_utf8);
    return out;
}
