// veldine --export --name NAME P1 P2 ...: one tile set for several pictures, through the real
// binary. The shared NAME.CHR and NAME.PAL with each picture's P.SCR draw that picture (read back
// by tests/app/read_export_set.py as the console would), the tiles are deduped across the
// pictures, and a set the pictures cannot share is refused with nothing written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "files/export.h"
#include "support/e2e.h"
#include "support/export_picture.h"

namespace {

constexpr int SIDE = 256;

// The default picture with a cell of its own at page pixel 64,64 (bank 9, a pattern the first
// has nowhere) and bank 5's colours, which neither uses, changed.
ExportPicture second_picture() {
    ExportPicture p;
    for (int i = 0; i < 64; i++) p.page[(64 + i / 8) * SIDE + 64 + i % 8] = (uint8_t)(145 + (i * 7) % 15);
    for (int i = 80 * 3; i < 96 * 3; i++) p.palette[i] = 63;
    return p;
}

TEST(ExportSet, PicturesShareTheirTilesAndEachScreenDrawsItsPicture) {
    std::string dir = make_temp_dir();
    ExportPicture a;
    ExportPicture b = second_picture();
    a.write(dir + "/a.pcx");
    b.write(dir + "/b.pcx");
    RunResult r = run_binary({"--export", "gba", "--name", "level", "--out", "out", "a.pcx", "b.pcx"}, "", dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string out = dir + "/out";
    EXPECT_EQ(names_in(out), (std::vector<std::string>{"a.SCR", "b.SCR", "level-SET.PNG", "level.CHR", "level.PAL",
                                                        "level.TXT"}));
    int apart_a = a.exported({}, "a").summary.tiles, apart_b = b.exported({}, "b").summary.tiles;
    int together = (int)read_file(out + "/level.CHR").size() / 32;
    EXPECT_EQ(apart_b, apart_a + 1);
    EXPECT_EQ(together, apart_a + 1) << "b adds only its own cell";
    std::string text = read_file(out + "/level.TXT");
    EXPECT_NE(text.find("\n  a  " + std::to_string(apart_a) + "\n  b  1\n"), std::string::npos) << text;
    EXPECT_EQ(python_run(VELDINE_SOURCE_DIR "/tests/app/read_export_set.py " + out + " level " + dir + "/a.pcx " + dir +
                         "/b.pcx"),
              "");
}

TEST(ExportSet, SetsThePicturesCannotShareAreRefusedAndWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--export", "gba", "a.pcx", "b.pcx"},
         "veldine: --export needs one PICTURE (more given; several share a set with --name NAME)\n"},
        {{"--export", "gba", "--name", "S", "a.pcx", "red.pcx"},
         "veldine: cannot export 'S' for the GBA: BANK 2 DIFFERS (a and red give bank 2 different colours; a set "
         "shares its palettes)\n"},
        {{"--export", "gba", "--name", "S", "a.pcx", "sub/a.pcx"}, "veldine: 'a.pcx' and 'sub/a.pcx' would both write a.SCR\n"},
        {{"--export", "gba", "--name", "S", "A.pcx", "a.pcx"}, "veldine: 'A.pcx' and 'a.pcx' would both write a.SCR\n"},
        {{"--export", "gba", "--name", "S", "--map", "a.pcx", "a.pcx", "b.pcx"},
         "veldine: --map takes one picture, not a set (--name)\n"},
        {{"--export", "gba", "--name", "S", "--region", "0,0,1,1", "a.pcx", "b.pcx"},
         "veldine: --region takes one picture, not a set (--name)\n"},
        {{"--export", "gba", "--name", "S", "--no-dedupe", "a.pcx", "b.pcx"},
         "veldine: --name shares tiles across the pictures: not with --no-dedupe\n"},
        {{"--export", "gba", "--name", "S", "--format", "c", "a.pcx", "b.pcx"},
         "veldine: --name writes the binaries only (--format bin)\n"},
        {{"--export", "gba", "--name", "S", "a.pcx", "mixed.pcx"},
         "veldine: cannot export 'S' for the GBA: mixed: MIXED BANKS 7,5 (the cell at page pixel 56,40 holds "
         "colours of banks 3 and 5)\n"},
        {{"--name", "S", "a.pcx"}, "veldine: --name works only with --export\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::string dir = make_temp_dir();
        ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
        ExportPicture a;
        a.write(dir + "/a.pcx");
        a.write(dir + "/A.pcx");
        a.write(dir + "/sub/a.pcx");
        second_picture().write(dir + "/b.pcx");
        ExportPicture red;   // one colour of bank 2, which a uses too, changed
        red.palette[3 * 40] ^= 1;
        red.write(dir + "/red.pcx");
        ExportPicture mixed;
        mixed.page[40 * SIDE + 56] = 49;
        mixed.page[41 * SIDE + 60] = 85;
        mixed.write(dir + "/mixed.pcx");
        std::vector<std::string> before = names_in(dir);
        RunResult r = run_binary(c.args, "", dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.says);
        EXPECT_EQ(names_in(dir), before);
    }
}

}  // namespace
