/*
 * Joins the encoder to the disk: it hands the page's pixels and the palette to export_encode,
 * reads a map file back into cells, and writes a finished result as a set of files. Both the test
 * for existing files and the write build their paths with export_path, so they speak of the same
 * names. The write works in two passes, staging every file before renaming the first, so that a
 * full disk or a bad path shows up while the old files are still whole.
 */
#include "files/export_files.h"

#include <sys/stat.h>

#include <vector>

#include "doc/palette_store.h"
#include "files/file_read.h"
#include "files/map_bin.h"
#include "files/tmx.h"
#include "platform/safe_write.h"
#include "platform/text.h"
#include "ui/geometry.h"
#include "ui/overlays.h"

void export_page(const ExportOptions& options, const std::string& name, ExportResult* result) {
    static uint8_t page[PAGE_SIZE * PAGE_SIZE];
    page_read(page);
    export_encode(page, palette, options, name, result);
}

// The extension alone picks the decoder: a name that does not end in .bin goes to tmx_decode,
// whatever its bytes hold. The size limit is TMX_MAX_BYTES for both kinds.
const char* export_map_read(const char* path, uint16_t* cells, uint8_t* attrs) {
    std::vector<uint8_t> bytes;
    if (const char* refused = file_read(path, TMX_MAX_BYTES, &bytes)) return refused;
    if (!name_ends_with(path, ".bin")) return tmx_decode(bytes.data(), bytes.size(), cells, attrs).reason;
    if (const char* refused = bin_decode(bytes.data(), bytes.size(), cells)) return refused;
    // The attributes lie beside the cells in NAME.ATR; a .BIN without one has none.
    const std::string atr = atr_path_of(path);
    std::vector<uint8_t> atr_bytes;
    if (file_read(atr.c_str(), ATR_BYTES, &atr_bytes) == nullptr && !attrs_decode(atr_bytes.data(), atr_bytes.size(), attrs))
        return BIN_BAD_SIZE;
    return nullptr;
}

std::string export_path(const std::string& dir, const std::string& name, const std::string& ext) {
    std::string file = export_file_name(name, ext);
    if (dir.empty()) return file;
    return dir.back() == '/' ? dir + file : dir + "/" + file;
}

// lstat does not follow links, so a symbolic link counts as existing even when its target is gone.
// One hit is enough, and an empty result gives false.
bool export_files_exist(const std::string& dir, const std::string& name, const ExportResult& result) {
    struct stat st;
    for (const ExportFile& f : result.files)
        if (lstat(export_path(dir, name, f.ext).c_str(), &st) == 0) return true;
    return false;
}

void (*export_renamed)(int renamed);

const char* export_write(const std::string& dir, const std::string& name, const ExportResult& result,
                         std::string* failed) {
    // 1. Every file into a temporary, each flushed, NAME.TXT last of all.
    std::vector<const ExportFile*> order;
    for (const ExportFile& f : result.files)
        if (f.ext != "TXT") order.push_back(&f);
    for (const ExportFile& f : result.files)
        if (f.ext == "TXT") order.push_back(&f);
    std::vector<StagedWrite> staged(order.size());
    const char* reason = nullptr;
    size_t at = 0;   // the file at work
    // `at` moves on only after a success, so on a failure it still points at the file to blame.
    for (; at < order.size() && !reason; at += reason ? 0 : 1)
        reason = safe_stage(export_path(dir, name, order[at]->ext).c_str(),
                            reinterpret_cast<const uint8_t*>(order[at]->bytes.data()), order[at]->bytes.size(), &staged[at]);
    // 2. Each takes its name in that order, without a flush of the folder between them.
    size_t renamed = 0;
    if (!reason && export_renamed) export_renamed(0);
    // Starts again from the first file, unless staging failed: then `at` keeps its place and the
    // loop does not run. With CHR, PAL, TXT and a failed second rename, `at` is 1, `renamed` is 1
    // and *failed becomes "PAL".
    for (at = reason ? at : 0; at < order.size() && !reason; at += reason ? 0 : 1) {
        reason = safe_commit(&staged[at], false);
        if (reason) continue;
        renamed++;
        if (export_renamed) export_renamed(static_cast<int>(renamed));
    }
    if (reason) {
        *failed = order[at]->ext;
        for (StagedWrite& s : staged) safe_drop(&s);
    }
    // 3. The folder's names to the disk, once; a folder that cannot be flushed fails nothing.
    if (renamed > 0) dir_flush(staged[0].dir);
    return reason;
}
