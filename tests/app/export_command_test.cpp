// veldine --export through the real binary: the files it writes for each set of options are the
// encoder's bytes for the picture, a map given as .BIN or .TMX comes along, and every refusal or
// failure is one line and its status, with nothing written.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>

#include <string>
#include <vector>

#include "files/export.h"
#include "files/map_bin.h"
#include "files/tmx.h"
#include "support/e2e.h"
#include "support/export_picture.h"
#include "support/unprivileged.h"

namespace {

// These tests run the real binary in a fresh temporary folder, then check its exit status, its
// standard error and the names of the files left behind. For successful exports the expected bytes
// come from calling export_encode in this process with the same picture, map and options, so
// command and encoder are held to each other rather than to stored files. Refusals compare the
// folder's listing before and after the run. The last test provokes write failures, which need a
// child with its own mounts or another user, so its findings travel back as a string.
constexpr int SIDE = 256, MAP_SIDE = 512;
const int SNES = console_find("snes"), MD = console_find("md"), PCE = console_find("pce");


// The map is stored column by column: the cell at x, y is entry x * 512 + y. Row 3 gets values 16
// to 22 across x 0 to 39, and the cell at 5,4 gets 17 with its top bit set, so a region of rows 3
// and 4 holds both kinds.
std::vector<uint16_t> a_map() {
    std::vector<uint16_t> m(MAP_SIDE * MAP_SIDE, 0);
    for (int x = 0; x < 40; x++) m[x * MAP_SIDE + 3] = (uint16_t)(x % 7 + 16);
    m[5 * MAP_SIDE + 4] = 17 | 0x8000;
    return m;
}

TEST(ExportCommand, WritesTheEncodersFilesForEachSetOfOptions) {
    struct Case {
        std::vector<std::string> args;
        // Filled by position: target, flipping, dedupe, tile base. "--no-dedupe --tile-base 100"
        // for the MD is thus {MD, true, false, 100}, and an empty {} must equal what plain
        // "--export gba" asks for.
        ExportOptions options;
        const char* map;   // "" none, else the map file's name
    } cases[] = {
        {{"--export", "gba"}, {}, ""},
        {{"--export", "SNES", "--no-flip"}, {SNES, false, true, 0}, ""},
        {{"--export=md", "--no-dedupe", "--tile-base", "100"}, {MD, true, false, 100}, ""},
        {{"--export", "gba", "--map", "level.bin", "--region", "2,3,20,2"}, {}, "level.bin"},
        {{"--export", "md", "--tile-base=7", "--map", "level.tmx"}, {MD, true, true, 7}, "level.tmx"},
        // Without a target of its own, --target's.
        {{"--target", "snes", "--export"}, {SNES}, ""},
        {{"--export", "--target=PCE"}, {PCE}, ""},
        {{"--export", "md", "--target", "MD"}, {MD}, ""},
    };
    ExportPicture p;
    std::vector<uint16_t> map = a_map();
    for (Case& c : cases) {
        std::string dir = make_temp_dir(), out = dir + "/out";
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
        p.write(dir + "/Hero.pcx");
        // Both map files hold the same entries, so one array in memory serves as the expected map
        // whichever format the case names.
        write_file(dir + "/level.bin", bin_encode(map.data()));
        write_file(dir + "/level.tmx", tmx_encode(map.data(), "level.png"));
        std::vector<std::string> args = c.args;
        // The common arguments go last, so in the cases where --export carries no target of its
        // own it is followed by another option, not by a word that could be taken for its target.
        args.insert(args.end(), {"--out", "out", "Hero.pcx"});
        RunResult r = run_binary(args, "", dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        ExportOptions o = c.options;
        if (*c.map) o.map = map.data();
        // The region is recognised by its place in the argument list and its numbers are repeated
        // here, so a change to that row of the table must be made here too.
        if (c.args.size() > 5 && c.args[4] == "--region")
            o.region = true, o.region_x = 2, o.region_y = 3, o.region_w = 20, o.region_h = 2;
        ExportResult want;
        export_encode(p.page.data(), p.palette.data(), o, "Hero", &want);
        // Stops here on a refusal, since the comparison below means something only for an export
        // the encoder accepts.
        ASSERT_EQ(want.refusal, REFUSE_NONE) << want.reason;
        std::vector<std::string> names;
        for (const ExportFile& f : want.files) {
            names.push_back(export_file_name("Hero", f.ext));
            EXPECT_TRUE(read_file(out + "/" + export_file_name("Hero", f.ext)) == f.bytes) << f.ext;
        }
        std::sort(names.begin(), names.end());
        // The full listing is compared, so a surplus file fails as well as a missing one.
        EXPECT_EQ(names_in(out), names);
    }
}

// The whole of standard error is compared with the expected text, so an extra line fails too.
TEST(ExportCommand, RefusalsAndBadArgumentsAreOneLineAndWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"--export", "gba", "mixed.pcx"}, 2,
         "veldine: cannot export 'mixed.pcx' for the GBA: MIXED BANKS 7,5 (the cell at page pixel 56,40 holds "
         "colours of banks 3 and 5)\n"},
        {{"--export", "nes", "Hero.pcx"}, 2, "veldine: unknown export target 'nes' (gba, snes, md, sms, gg or pce)\n"},
        {{"--export", "Hero.pcx"}, 2, "veldine: --export needs a target: gba, snes, md, sms, gg or pce (or --target)\n"},
        {{"--export", "gba", "--target", "snes", "Hero.pcx"}, 2,
         "veldine: --export gba and --target snes name different consoles\n"},
        {{"--target", "nes", "--export", "Hero.pcx"}, 2, "veldine: unknown target 'nes' (gba, snes, md, sms, gg or pce)\n"},
        {{"--export", "gba"}, 2, "veldine: --export needs one PICTURE (none given)\n"},
        {{"--export", "gba", "Hero.pcx", "mixed.pcx"}, 2, "veldine: --export needs one PICTURE (more given; several share a set with --name NAME)\n"},
        {{"--export", "gba", "none.pcx"}, 2, "veldine: cannot load 'none.pcx': No such file or directory\n"},
        {{"--export", "gba", "--map", "short.bin", "Hero.pcx"}, 2, "veldine: cannot load map 'short.bin': BAD SIZE\n"},
        {{"--export", "gba", "--map", "Hero.pcx", "Hero.pcx"}, 2, "veldine: cannot load map 'Hero.pcx': NOT TMX\n"},
        {{"--export", "gba", "--region", "1,2,3", "Hero.pcx"}, 2,
         "veldine: --region needs four whole numbers X,Y,W,H, not '1,2,3'\n"},
        {{"--export", "md", "--map", "level.bin", "--region", "0,0,33,1", "Hero.pcx"}, 2,
         "veldine: cannot export 'Hero.pcx' for the MD: BAD REGION 0,0,33,1 (a Mega Drive plane row holds 64 "
         "entries: W at most 32)\n"},
        {{"--export", "gba", "--tile-base", "2048", "Hero.pcx"}, 2,
         "veldine: --tile-base needs a whole number from 0 to 2047\n"},
        {{"--no-dedupe", "Hero.pcx"}, 2, "veldine: --no-dedupe works only with --export\n"},
        {{"--format", "c", "Hero.pcx"}, 2, "veldine: --format works only with --export\n"},
        {{"--export", "gba", "--format", "hex", "Hero.pcx"}, 2, "veldine: --format needs bin, c or asm, not 'hex'\n"},
        {{"--export", "gba", "--compress", "zip", "Hero.pcx"}, 2, "veldine: --compress needs lz77 or rle, not 'zip'\n"},
        {{"--export", "gba", "--compress", "none", "Hero.pcx"}, 2, "veldine: --compress needs lz77 or rle, not 'none'\n"},
        {{"--export", "snes", "--compress", "lz77", "Hero.pcx"}, 2,
         "veldine: --compress packs for a BIOS that unpacks (GBA), not the SNES's\n"},
        {{"--export", "gba", "--out", "Hero.pcx/out", "Hero.pcx"}, 1,
         "veldine: cannot make the folder 'Hero.pcx/out': Not a directory\n"},
    };
    for (const Case& c : cases) {
        std::string dir = make_temp_dir();
        SCOPED_TRACE(c.says);
        ExportPicture mixed;
        // Two pixels of one 8x8 cell in different banks of 16: 56,40 and 60,41 both fall in cell
        // 7,5, while 49 / 16 is bank 3 and 85 / 16 is bank 5.
        mixed.page[40 * SIDE + 56] = 49;
        mixed.page[41 * SIDE + 60] = 85;
        mixed.write(dir + "/mixed.pcx");
        ExportPicture{}.write(dir + "/Hero.pcx");
        write_file(dir + "/short.bin", std::string(100, '\0'));
        std::vector<uint16_t> map = a_map();
        write_file(dir + "/level.bin", bin_encode(map.data()));
        // Taken once every input file is in place, so any new name afterwards comes from the run.
        std::vector<std::string> before = names_in(dir);
        RunResult r = run_binary(c.args, "", dir);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.says);
        EXPECT_EQ(names_in(dir), before);
    }
}

TEST(ExportCommand, WarningsGoToStandardErrorAndTheFilesAreWritten) {
    std::string dir = make_temp_dir();
    ExportPicture p;
    p.page[0] = 32;   // colour 0 of bank 2, which is not colour 0's colour
    p.write(dir + "/w.pcx");
    RunResult r = run_binary({"--export", "snes", "w.pcx"}, "", dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "veldine: warning: colour 32 (colour 0 of bank 2) differs from colour 0: its 1 pixel shows "
                     "the backdrop, colour 0\n");
    // With no --out the files land beside the picture, so the listing includes w.pcx itself.
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"w-SET.PNG", "w.CHR", "w.MTL", "w.PAL", "w.SCR", "w.TXT", "w.pcx"}));
}

// The folder --out names is made with its parents where missing; a folder that cannot be
// written says the system's reason, for the export and for --import-banks alike, and leaves no
// file: a full file system (a small tmpfs in a mount namespace of the child's own) and a folder
// the user may not write (as nobody, since the tests run as root).
TEST(ExportCommand, TheOutFolderIsMadeAndAFailureSaysTheSystemsReason) {
    const std::string dir = make_temp_dir();
    ExportPicture{}.write(dir + "/Hero.pcx");
    RunResult r = run_binary({"--export", "gba", "--out", "made/deeper", "Hero.pcx"}, "", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(names_in(dir + "/made/deeper"), (std::vector<std::string>{"Hero-SET.PNG", "Hero.CHR", "Hero.MTL", "Hero.PAL", "Hero.SCR", "Hero.TXT"}));

    // Each run as `how` runs it, into the folder `out`, which then holds nothing.
    struct Case {
        const char* how;
        // Runs the body under the condition the case needs and hands back its string: empty when
        // all went well, "!" when the condition could not be set up, otherwise the faults found.
        std::string (*run)(const std::function<std::string()>& body);
        const char* says;
    };
    const Case cases[] = {
        {"full", [](const std::function<std::string()>& body) {
             // The mount is made only once the child has mounts of its own, so the small tmpfs
             // does not appear in the test process's view.
             return in_child([&body] { return private_mounts() ? body() : std::string("!"); });
         }, "No space left on device"},
        {"denied", unprivileged, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string out = dir + "/" + c.how;
        ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
        // The parent folder and the picture change owner so that nobody can reach and read them.
        // The out folder is not given away: with mode 0755 it stays unwritable to nobody, which is
        // what the "denied" case relies on.
        give_to_nobody(dir);
        give_to_nobody(dir + "/Hero.pcx");
        std::string faults = c.run([&]() -> std::string {
            // Full: a small tmpfs filled to its last byte by a file that stays.
            std::vector<std::string> left;
            if (std::string(c.how) == "full") {
                if (mount("tmpfs", out.c_str(), "tmpfs", 0, "size=64k") != 0) return "!";
                // Writes 1 MiB into a 64 KiB file system, so the space runs out before the file is
                // complete.
                write_file(out + "/fill", std::string(1 << 20, 'f'));
                left = {"fill"};
            }
            std::string found;
            const std::vector<std::vector<std::string>> runs = {
                {"--export", "gba", "--out", out, dir + "/Hero.pcx"}, {"--import-banks", dir + "/Hero.pcx", "--out", out + "/x.png"}};
            for (const std::vector<std::string>& args : runs) {
                RunResult run = run_binary(args);
                const std::string end = "': " + std::string(c.says) + "\n";
                // Only the start and the end of the message are fixed; the file name between them
                // is left open, as the two commands write different files. The size test comes
                // before the subtraction, which would otherwise wrap around on a short message.
                if (run.status != 1 || run.err.rfind("veldine: cannot write '" + out + "/", 0) != 0 ||
                    run.err.size() < end.size() || run.err.compare(run.err.size() - end.size(), end.size(), end) != 0)
                    found += args[0] + ": " + std::to_string(run.status) + " " + run.err;
                // On the full file system the filler is expected to remain; in the denied folder
                // nothing is.
                if (names_in(out) != left) found += args[0] + ": a file was left; ";
            }
            return found;
        });
        if (faults == "!") GTEST_SKIP() << c.how << ": no tmpfs, or no unprivileged user, to be had here";
        EXPECT_EQ(faults, "");
    }
}

}  // namespace
