/*
 * Turns command-line arguments into exported files: it settles the target console, checks the
 * options against it and each other, loads the pictures and any map, encodes them and writes the
 * result. Options come from the global host_options, pictures from the argument list, and what is
 * settled gathers in one ExportOptions for the encoder. The order matters: every refusal with
 * status 2 returns before a folder or file is made, so status 1 arises only from the writing
 * steps. One picture and a named set share this path except for the set's extra refusals and its
 * own encoder call.
 */
#include "app/export_command.h"

#include <strings.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "doc/palette_store.h"
#include "doc/pattern_map.h"
#include "files/export.h"
#include "files/export_files.h"
#include "files/export_pack.h"
#include "files/export_source.h"
#include "files/picture.h"
#include "files/picture_file.h"
#include "platform/options.h"
#include "platform/safe_write.h"
#include "ui/colors.h"
#include "ui/geometry.h"

namespace {

// "X,Y,W,H" as four whole numbers.
bool region_parse(const std::string& text, ExportOptions* o) {
    int x, y, w, h, end = 0;
    // %n stores how many characters were consumed, so trailing text is refused: "0,0,16,16x" stops
    // at 9 of 10. The search for blanks and '+' is needed because %d accepts both before a number.
    // A minus sign passes, and no range is checked here.
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d%n", &x, &y, &w, &h, &end) != 4 || end != (int)text.size() ||
        text.find_first_of(" +\t") != std::string::npos)
        return false;
    o->region = true;
    o->region_x = x, o->region_y = y, o->region_w = w, o->region_h = h;
    return true;
}

// The value's place in `names` (in any case), or -1.
int choice_find(const std::string& value, std::initializer_list<const char*> names) {
    // The place returned is stored as the format or packing value itself, so each caller's list
    // must keep the order of the matching constants.
    int i = 0;
    for (const char* n : names) {
        if (strcasecmp(value.c_str(), n) == 0) return i;
        i++;
    }
    return -1;
}

// What a set of several pictures does not take, or nullptr: a map or region (of one page), the
// source formats, an export without dedupe, two pictures whose files would share a name.
const char* set_refusal(const HostOptions& h, const std::vector<const char*>& pictures) {
    if (!h.map.empty()) return "--map takes one picture, not a set (--name)";
    if (!h.region.empty()) return "--region takes one picture, not a set (--name)";
    if (!h.format.empty() && strcasecmp(h.format.c_str(), "bin") != 0) return "--name writes the binaries only (--format bin)";
    if (h.no_dedupe) return "--name shares tiles across the pictures: not with --no-dedupe";
    // Static because the caller receives a pointer into this string after the function has
    // returned; the next clash found overwrites it.
    static std::string same;
    for (size_t i = 0; i < pictures.size(); i++)
        for (size_t j = 0; j < i; j++)
            if (strcasecmp(export_stem(pictures[i]).c_str(), export_stem(pictures[j]).c_str()) == 0) {
                same = std::string("'") + pictures[j] + "' and '" + pictures[i] + "' would both write " +
                       export_stem(pictures[i]) + ".SCR";
                return same.c_str();
            }
    return nullptr;
}

}  // namespace

int export_command(const std::vector<char*>& given, FILE* err) {
    const HostOptions& h = host_options;
    // The target: --export's value; without one, the first argument where it names a console, or
    // where it is one of two and --target is not given (--export gba PICTURE); else --target's.
    std::vector<char*> args = given;
    std::string named = h.export_target;
    // args[0] is the program's name, so size 3 means two arguments. With no --target, the first of
    // the two is taken as the target even when no console has that name, and is then refused as
    // unknown. A sole argument that names a console is also taken, which leaves no picture.
    if (named.empty() && args.size() >= 2 &&
        (console_find(args[1]) >= 0 || (h.target.empty() && args.size() == 3))) {
        named = args[1];
        // Removing the target leaves the program's name followed by pictures only, which the
        // picture list below relies on.
        args.erase(args.begin() + 1);
    }
    if (named.empty()) named = h.target;
    if (named.empty()) {
        std::fprintf(err, "veldine: --export needs a target: %s (or --target)\n", console_names().c_str());
        return 2;
    }
    ExportOptions o;
    o.target = console_find(named);
    if (o.target < 0) {
        std::fprintf(err, "veldine: unknown export target '%s' (%s)\n", named.c_str(), console_names().c_str());
        return 2;
    }
    // Places in the console table are compared, not the spelling. An unknown --target gives -1 and
    // so is refused here too, even when --export names a valid console.
    if (!h.target.empty() && console_find(h.target) != o.target) {
        std::fprintf(err, "veldine: --export %s and --target %s name different consoles\n", named.c_str(),
                     h.target.c_str());
        return 2;
    }
    std::vector<const char*> pictures(args.begin() + 1, args.end());
    // It is --name that makes a set, not the number of pictures: a single picture with --name goes
    // through the set encoder.
    bool set = !h.set_name.empty();
    if (pictures.empty() || (pictures.size() > 1 && !set)) {
        std::fprintf(err, "veldine: --export needs one PICTURE (%s)\n",
                     pictures.empty() ? "none given" : "more given; several share a set with --name NAME");
        return 2;
    }
    if (const char* wrong = set ? set_refusal(h, pictures) : nullptr) {
        std::fprintf(err, "veldine: %s\n", wrong);
        return 2;
    }
    o.flip = !h.no_flip;
    o.dedupe = !h.no_dedupe;
    o.tile_base = h.tile_base;
    o.format = h.format.empty() ? FORMAT_BIN : choice_find(h.format, {"bin", "c", "asm"});
    if (o.format < 0) {
        std::fprintf(err, "veldine: --format needs bin, c or asm, not '%s'\n", h.format.c_str());
        return 2;
    }
    // "none" is listed to hold the first place, so that lz77 and rle get the values after it. The
    // test below refuses it when typed out, along with unknown names, which give -1.
    o.packing = h.compress.empty() ? PACK_NONE : choice_find(h.compress, {"none", "lz77", "rle"});
    if (o.packing <= PACK_NONE && !h.compress.empty()) {
        std::fprintf(err, "veldine: --compress needs lz77 or rle, not '%s'\n", h.compress.c_str());
        return 2;
    }
    if (o.packing != PACK_NONE && !consoles[o.target].bios_unpacks) {
        std::string takers;
        // The message lists the consoles that do qualify, read from the table, so it follows a
        // change to bios_unpacks.
        for (const Console& k : consoles)
            if (k.bios_unpacks) takers += std::string(takers.empty() ? "" : ", ") + k.label;
        std::fprintf(err, "veldine: --compress packs for a BIOS that unpacks (%s), not the %s's\n", takers.c_str(),
                     consoles[o.target].label);
        return 2;
    }
    if (!h.region.empty() && !region_parse(h.region, &o)) {
        std::fprintf(err, "veldine: --region needs four whole numbers X,Y,W,H, not '%s'\n", h.region.c_str());
        return 2;
    }
    // Each picture as the page would hold it after a load, its entries 240..255 the UI colours;
    // the screen is left alone.
    static std::vector<Picture> loaded;
    static std::vector<std::array<uint8_t, 768>> colors;
    // Both vectors get their full size before the loop; the encoder is later handed pointers into
    // their elements, so they must not be resized before it has run.
    loaded.resize(pictures.size());
    colors.resize(pictures.size());
    for (size_t i = 0; i < pictures.size(); i++) {
        if (const char* refused = picture_read(pictures[i], PICTURES_ANY, &loaded[i])) {
            std::fprintf(err, "veldine: cannot load '%s': %s\n", pictures[i], fault_text(refused).c_str());
            return 2;
        }
        // The picture supplies the first 240 entries, bytes 0 to 719; the UI colours follow from
        // byte 720 and must fit in the 48 bytes left.
        std::memcpy(colors[i].data(), loaded[i].colors, 3 * USER_COLORS);
        std::memcpy(colors[i].data() + 3 * USER_COLORS, ui_colors, sizeof ui_colors);
    }
    static std::vector<uint16_t> map;
    static std::vector<uint8_t> attrs;
    if (!h.map.empty()) {
        // The buffers are static, so they are zeroed on each call to drop cells from an earlier
        // one. The options keep bare pointers to them, which stay valid through the encoding.
        map.assign(size_t{MAP_SIZE} * MAP_SIZE, 0);
        attrs.assign(size_t{MAP_SIZE} * MAP_SIZE, 0);
        if (const char* refused = export_map_read(h.map.c_str(), map.data(), attrs.data())) {
            std::fprintf(err, "veldine: cannot load map '%s': %s\n", h.map.c_str(), fault_text(refused).c_str());
            return 2;
        }
        o.map = map.data();
        o.attrs = attrs.data();
    }
    // The base name of the files written: the set's name, or the stem of the only picture.
    std::string name = set ? h.set_name : export_stem(pictures[0]);
    static ExportResult result;
    if (set) {
        std::vector<const uint8_t*> pages, palettes;
        std::vector<std::string> names;
        for (size_t i = 0; i < pictures.size(); i++) {
            pages.push_back(loaded[i].pixels);
            palettes.push_back(colors[i].data());
            names.push_back(export_stem(pictures[i]));
        }
        export_encode_set(pages, palettes, names, o, name, &result);
    } else {
        export_encode(loaded[0].pixels, colors[0].data(), o, name, &result);
    }
    if (result.refusal != REFUSE_NONE) {
        std::fprintf(err, "veldine: cannot export '%s' for the %s: %s\n", set ? name.c_str() : pictures[0],
                     consoles[o.target].label, result.reason.c_str());
        return 2;
    }
    // The folder written is made, with those above it, where it is missing.
    if (!h.out.empty())
        if (const char* reason = dirs_make(h.out, 0777)) {
            std::fprintf(err, "veldine: cannot make the folder '%s': %s\n", h.out.c_str(), fault_text(reason).c_str());
            return 1;
        }
    std::string failed;
    // On failure `failed` says which file it was, and export_path turns it into the path shown in
    // the message.
    if (const char* reason = export_write(h.out, name, result, &failed)) {
        std::fprintf(err, "veldine: cannot write '%s': %s\n", export_path(h.out, name, failed).c_str(),
                     fault_text(reason).c_str());
        return 1;
    }
    // Warnings come only after a successful write and leave the status at 0, so a script cannot
    // tell a reduced picture by the status alone.
    for (size_t i = 0; i < pictures.size(); i++)
        if (loaded[i].reduced > 0)
            std::fprintf(err, "veldine: warning: %d colours of '%s' were reduced to the nearest ones\n", loaded[i].reduced,
                         pictures[i]);
    for (const std::string& w : result.summary.warnings) std::fprintf(err, "veldine: warning: %s\n", w.c_str());
    return 0;
}
