/*
 * Joins the encoder to the editor's page and to the disk. export_page fills a result in memory;
 * export_files_exist and export_write then walk its file list, both building names with
 * export_path, so the paths tested are the paths written.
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
    // Static, so the page-sized buffer stays off the stack; calls share it and must not overlap.
    static uint8_t page[PAGE_SIZE * PAGE_SIZE];
    page_read(page);
    export_encode(page, palette, options, name, result);
}

const char* export_map_read(const char* path, uint16_t* cells) {
    std::vector<uint8_t> bytes;
    if (const char* refused = file_read(path, TMX_MAX_BYTES, &bytes)) return refused;
    if (name_ends_with(path, ".bin")) return bin_decode(bytes.data(), bytes.size(), cells);
    return tmx_decode(bytes.data(), bytes.size(), cells).reason;
}

std::string export_path(const std::string& dir, const std::string& name, const std::string& ext) {
    // With name A and ext CHR, dir "out" and dir "out/" both give out/A.CHR.
    std::string file = name + "." + ext;
    if (dir.empty()) return file;
    return dir.back() == '/' ? dir + file : dir + "/" + file;
}

bool export_files_exist(const std::string& dir, const std::string& name, const ExportResult& result) {
    // lstat does not follow links, so a link whose target is gone still counts as an existing
    // file.
    struct stat st;
    for (const ExportFile& f : result.files)
        if (lstat(export_path(dir, name, f.ext).c_str(), &st) == 0) return true;
    return false;
}

const char* export_write(const std::string& dir, const std::string& name, const ExportResult& result,
                         std::string* failed) {
    // Stops at the first failure, so later files in the list are not attempted; `failed` is set
    // only then.
    for (const ExportFile& f : result.files) {
        const char* reason = safe_write(export_path(dir, name, f.ext).c_str(),
                                        reinterpret_cast<const uint8_t*>(f.bytes.data()), f.bytes.size());
        if (reason) {
            *failed = f.ext;
            return reason;
        }
    }
    return nullptr;
}
