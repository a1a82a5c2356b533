/*
 * Turns the export's files into source text, as a C header and source or as one assembler file.
 * source_files makes the identifier and the title once and passes them to the writers, so that the
 * names declared in the header match those defined in the source. The assembler writer has a
 * single course for all dialects: it fills in the forms of the dialect the console's row names,
 * and a form left empty writes nothing.
 */
#include "files/export_source.h"

#include <cstdint>

#include "doc/console.h"
#include "files/text_printf.h"

namespace {

// How each assembler writes what NAME.s holds; an empty form: the assembler has none.
struct Dialect {
    const char* comment;   // a line of comment, %s its text
    const char* exported;  // a label others link to
    const char* segment;   // where an array goes, %s its file's extension
    const char* align;     // %d bytes
    const char* bytes;     // the directive a row of bytes opens with
    const char* hex;       // one byte
    const char* equate;    // a number named: %s, %ld
};

// Indexed by the console's `assembler`, so the order has to stay that of the names in the
// comments. Each form goes to text_append as a format, so its conversions must match the arguments
// given in asm_source.
const Dialect dialects[] = {
    // ASM_GNU
    {"/* %s */\n", "        .global %s\n", "        .section .rodata\n", "        .balign %d\n", "        .byte ",
     "0x%02x", "        .set %s, %ld\n"},
    // ASM_CA65
    {"; %s\n", "        .export %s\n", "        .segment \"%s\"\n", "", "        .byte ", "$%02x", "%s = %ld\n"},
    // ASM_Z80ASM
    {"; %s\n", "", "", "", "        db ", "0x%02x", "%s: equ %ld\n"},
};

// The bytes as rows of 16 values, each row opened by `open` and its values written by `hex`.
void byte_rows(const std::string& bytes, const char* open, const char* hex, const char* close, std::string* out) {
    for (size_t i = 0; i < bytes.size(); i += 16) {
        *out += open;
        for (size_t j = i; j < i + 16 && j < bytes.size(); j++) {
            if (j > i) *out += ',';
            // Through uint8_t first: a plain char may be signed, and 0xFF would then print as
            // 0xffffffff.
            text_append(out, hex, (unsigned)(uint8_t)bytes[j]);
        }
        *out += close;
    }
}

// The include guard is made from the identifier, so two exports with the same identifier would
// shut each other out of one source file.
std::string c_header(const std::string& id, const std::string& title, const std::vector<ExportFile>& files,
                     const std::vector<SourceCount>& counts) {
    std::string out;
    text_append(&out, "/* %s */\n#ifndef %s_H\n#define %s_H\n\n", title.c_str(), id.c_str(), id.c_str());
    for (const SourceCount& c : counts) text_append(&out, "#define %s_%s %ld\n", id.c_str(), c.what.c_str(), c.value);
    out += '\n';
    for (const ExportFile& f : files) {
        text_append(&out, "extern const unsigned char %s_%s[%zu];\n", id.c_str(), f.ext.c_str(), f.bytes.size());
        text_append(&out, "extern const unsigned int %s_%s_len;\n", id.c_str(), f.ext.c_str());
    }
    text_append(&out, "\n#endif\n");
    return out;
}

std::string c_source(int target, const std::string& name, const std::string& id, const std::string& title,
                     const std::vector<ExportFile>& files) {
    std::string out;
    text_append(&out, "/* %s */\n", title.c_str());
    // The header checks the definitions against its declarations, where its name can be written.
    if (name.find_first_of("\"\\\n") == std::string::npos) text_append(&out, "#include \"%s.h\"\n", name.c_str());
    for (const ExportFile& f : files) {
        text_append(&out, "\nconst unsigned char %s_%s[%zu] __attribute__((aligned(%d))) = {\n", id.c_str(), f.ext.c_str(),
            f.bytes.size(), consoles[target].source_align);
        byte_rows(f.bytes, "    ", "0x%02x", ",\n", &out);
        text_append(&out, "};\nconst unsigned int %s_%s_len = %zu;\n", id.c_str(), f.ext.c_str(), f.bytes.size());
    }
    return out;
}

std::string asm_source(int target, const std::string& id, const std::string& title,
                       const std::vector<ExportFile>& files, const std::vector<SourceCount>& counts) {
    // Unlike in C, where a length is a variable, here it is an equate that takes no room in the
    // data.
    const Dialect& d = dialects[consoles[target].assembler];
    std::string out;
    text_append(&out, d.comment, title.c_str());
    for (const SourceCount& c : counts) {
        std::string label = id + "_" + c.what;
        text_append(&out, d.exported, label.c_str());
        text_append(&out, d.equate, label.c_str(), c.value);
    }
    for (const ExportFile& f : files) {
        std::string label = id + "_" + f.ext, length = label + "_len";
        out += '\n';
        // The order counts: the segment is chosen first, the alignment then applies within it, and
        // the label comes last so that it names the aligned address of the first byte.
        text_append(&out, d.segment, f.ext.c_str());
        text_append(&out, d.exported, label.c_str());
        text_append(&out, d.exported, length.c_str());
        text_append(&out, d.equate, length.c_str(), (long)f.bytes.size());
        text_append(&out, d.align, consoles[target].source_align);
        text_append(&out, "%s:\n", label.c_str());
        byte_rows(f.bytes, d.bytes, d.hex, "\n", &out);
    }
    return out;
}

}  // namespace

// "2-up" becomes "_2_up", and an empty name becomes "_". Different names can give the same result,
// as "a-b" and "a_b" do. A character of several bytes in UTF-8 gives one '_' for each byte.
std::string source_identifier(const std::string& name) {
    std::string id = name;
    for (char& c : id)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) c = '_';
    if (id.empty() || (id[0] >= '0' && id[0] <= '9')) id.insert(0, "_");
    return id;
}

std::vector<ExportFile> source_files(int format, int target, const std::string& name,
                                     const std::vector<ExportFile>& files, const std::vector<SourceCount>& counts) {
    std::string id = source_identifier(name);
    std::string title = id + " exported for the " + consoles[target].label;
    // Any format other than FORMAT_C gives the assembler file, so FORMAT_BIN has to be dealt with
    // before the call.
    if (format == FORMAT_C)
        return {{"h", c_header(id, title, files, counts)}, {"c", c_source(target, name, id, title, files)}};
    return {{"s", asm_source(target, id, title, files, counts)}};
}
