// Hostile directory entries, each met end to end through the file browser: entries that are not
// pictures, headers that claim absurd sizes, odd names, and a tree that changes or cannot be read
// while the dialog lists it. None may crash or hang the editor, and none may change the page or
// the palette beyond what loading a picture allows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <cstdlib>
#include <vector>

#include "files/browser.h"
#include "files/browser_support.h"
#include "palette/palette.h"
#include "platform/display.h"
#include "support/e2e.h"
#include "support/unprivileged.h"

namespace {

using namespace browser_test;

// Start-up, a pen stroke on page pixel (0, 0) in colour 15, then the dialog opened and listed.
const std::string START = "wait 10\n" + click(20, 30, PACE) + "key Alt+L\nwait 3\n";

// Runs `body`; if it has not returned after a minute, the editor hangs, and the test process is
// ended with a message instead of leaving ctest to wait out its own timeout.
template <class Body>
void within_a_minute(Body body) {
    std::atomic<bool> done{false};
    std::thread watchdog([&done] {
        for (int i = 0; i < 600 && !done; i++) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done) {
            std::fprintf(stderr, "the editor hangs\n");
            std::_Exit(3);
        }
    });
    body();
    done = true;
    watchdog.join();
}

RunResult run_guarded(const std::string& dir, const std::string& script) {
    RunResult r{};
    within_a_minute([&] { r = run_editor_in(dir, script); });
    return r;
}

// The pixels that the view frame's edges cross at the start-up view: page column and row 8. Their
// colours follow the ants' phase, which depends on the frames a run took.
bool under_view_frame(int px, int py) { return (px == 8 && py <= 8) || (py == 8 && px <= 8); }

// Page (but for the view frame) and palette as a run left them.
struct Picture {
    std::vector<uint8_t> page, pal, dac;
};
Picture picture_now() {
    Picture p;
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++)
            p.page.push_back(under_view_frame(px, py) ? 0 : page_pixel(px, py));
    p.pal.assign(palette, palette + 768);
    p.dac.assign(color_table, color_table + 768);
    return p;
}

// What the page and palette are after START and closing the dialog without loading.
const Picture& untouched() {
    static const Picture p = [] {
        RunResult r = run_guarded(make_temp_dir(), START + CANCEL + AWAY);
        EXPECT_EQ(r.status, 0) << r.err;
        return picture_now();
    }();
    return p;
}

std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// A PCX header for 8-bit run-length pictures with the given Ymax and bytes per line.
std::string header(int ymax, int bytes_per_line) {
    std::string h(128, '\0');
    h[0] = 0x0A; h[1] = 5; h[2] = 1; h[3] = 8;
    h.replace(8, 2, le16(bytes_per_line - 1));
    h.replace(10, 2, le16(ymax));
    h[65] = 1;
    h.replace(66, 2, le16(bytes_per_line));
    return h;
}

// Pixel (x, y) of the test pictures: never a byte with both top bits set, so each is one byte.
uint8_t picture_pixel(int x, int y) { return static_cast<uint8_t>((x + 2 * y) % 64 + 1); }

// The palette block: a 12 marker, then entry i = (4i mod 256, 0, 252).
std::string palette_block() {
    std::string p = "\x0C";
    for (int i = 0; i < 256; i++) p += {static_cast<char>(4 * i % 256), 0, static_cast<char>(252)};
    return p;
}

// A whole w x h picture.
std::string pcx_picture(int w, int h) {
    std::string data;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) data += static_cast<char>(picture_pixel(x, y));
    return header(h - 1, w) + data + palette_block();
}

bool loaded_picture(int w, int h) {
    for (int py = 0; py < 256; py++)
        for (int px = 0; px < 256; px++) {
            if (under_view_frame(px, py)) continue;
            uint8_t want = px < w && py < h ? picture_pixel(px, py) : 0;
            if (page_pixel(px, py) != want) {
                ADD_FAILURE() << "page (" << px << ", " << py << ") is " << int(page_pixel(px, py));
                return false;
            }
        }
    return palette[3 * 5] == 5 && palette[3 * 5 + 2] == 63;
}

bool ui_colours_kept() {
    static const uint8_t background[3] = {0, 22, 14}, grid[3] = {11, 22, 33};
    return std::memcmp(palette + 3 * 240, background, 3) == 0 && std::memcmp(palette + 3 * 255, grid, 3) == 0 &&
           std::memcmp(color_table + 3 * 240, palette + 3 * 240, 48) == 0;
}

// Reads a FIFO to its end. A `state` line writing to a FIFO holds the run at its frame until the
// FIFO is read, so a test can change the tree at a known moment: between two such lines.
void release(const std::string& fifo) {
    int fd = open(fifo.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char buf[4096];
    while (read(fd, buf, sizeof buf) > 0) {
    }
    close(fd);
}

}  // namespace

TEST(HostileEntries, EntriesThatAreNotPicturesChangeNothing) {
    const std::string pic = pcx_picture(16, 16);
    struct Case {
        const char* name;
        void (*make)(const std::string& path, const std::string& pic);
        const char* reason;
    };
    const Case cases[] = {
        {"PIPE.PCX", [](const std::string& p, const std::string&) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "CAN'T READ"},
        {"GONE.PCX", [](const std::string& p, const std::string&) { ASSERT_EQ(symlink("nowhere.pcx", p.c_str()), 0); },
         "NO FILE"},
        {"LOOP.PCX", [](const std::string& p, const std::string&) { ASSERT_EQ(symlink("LOOP.PCX", p.c_str()), 0); },
         "ERROR"},
        {"EMPTY.PCX", [](const std::string& p, const std::string&) { write_file(p, ""); }, "TOO SHORT"},
        // A whole header and less than the palette block after it.
        {"SHORT.PCX", [](const std::string& p, const std::string& pic) { write_file(p, pic.substr(0, 600)); },
         "TOO SHORT"},
        // One byte short of header and palette block together.
        {"ALMOST.PCX", [](const std::string& p, const std::string& pic) {
             write_file(p, pic.substr(0, 128) + palette_block().substr(1, 767));
         }, "TOO SHORT"},
    };
    const Picture& before = untouched();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = make_temp_dir();
        c.make(dir + "/" + c.name, pic);
        RunResult r = run_guarded(dir, START + row(0) + LOAD + AWAY);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(dialog_open());
        EXPECT_TRUE(reason_band_shows(c.reason));
        // ERROR, which names no cause, has the system's on standard error.
        EXPECT_EQ(r.err, std::string(c.reason) == "ERROR"
                             ? "veldine: cannot load 'LOOP.PCX': Too many levels of symbolic links\n" : "");
        EXPECT_EQ(file_name, "NONAME");
        Picture after = picture_now();
        EXPECT_EQ(page_pixel(0, 0), 15);
        EXPECT_TRUE(after.page == before.page);
        EXPECT_TRUE(after.pal == before.pal);
        EXPECT_TRUE(after.dac == before.dac);
    }
}

TEST(HostileEntries, HeadersClaimingAbsurdSizesAreBounded) {
    // 260 runs of 63 and one of 7 make one line of 16387 pixels of colour 9.
    std::string long_line;
    for (int i = 0; i < 260; i++) long_line += "\xFF\x09";
    long_line += "\xC7\x09";
    // Empty runs (count 0) as the palette block: decoded as data where the picture data runs out,
    // they draw nothing. The user colours become (48, 0, 48), (0, 48, 0), ...
    std::string empty_runs;
    for (int i = 0; i < 384; i++) empty_runs += std::string("\xC0\x00", 2);
    std::string ten_rows;
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 64; x++) ten_rows += static_cast<char>(picture_pixel(x, y));
    struct Case {
        const char* what;
        std::string file;
        int width, rows;   // of what the page shows
        bool in_colour_9;  // else the test picture
    };
    const Case cases[] = {
        // (Ymax 0xFFFF, no line length or a negative one: refused, see bad_size_test.cpp.)
        // Rows are cut to 256, lines drawn to 256 columns; the data ends after three rows.
        {"32768 rows of 16387 bytes", header(32767, 16387) + long_line + long_line + long_line + empty_runs,
         256, 3, true},
        // Data that ends early is decoded to its end; the rest of the page is colour 0.
        {"data ending after ten rows", header(63, 64) + ten_rows + empty_runs, 64, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = make_temp_dir();
        write_file(dir + "/HUGE.PCX", c.file);
        RunResult r = run_guarded(dir, START + row(0) + LOAD + AWAY);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(dialog_open());
        for (int py = 0; py < 256; py++)
            for (int px = 0; px < 256; px++) {
                if (under_view_frame(px, py)) continue;
                uint8_t want = px < c.width && py < c.rows ? (c.in_colour_9 ? 9 : picture_pixel(px, py)) : 0;
                ASSERT_EQ(page_pixel(px, py), want) << px << ", " << py;
            }
        EXPECT_EQ(palette[0], 48);
        EXPECT_EQ(palette[3], 0);
        EXPECT_TRUE(ui_colours_kept());
    }
}

TEST(HostileEntries, NamesWithSpacesQuotesAndStrayBytesLoad) {
    const std::string names[] = {"a b.PCX", "it's \"q\".PCX", "\xFF\xFE.PCX", "tab\there.PCX", "new\nline.PCX",
                                 "   .PCX"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string dir = make_temp_dir();
        write_file(dir + "/" + name, pcx_picture(20, 12));
        RunResult r = run_guarded(dir, START + row(0) + LOAD + AWAY);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(dialog_open());
        EXPECT_EQ(file_name, name.substr(0, name.size() - 4));
        EXPECT_TRUE(loaded_picture(20, 12));
        EXPECT_TRUE(ui_colours_kept());
    }
}

TEST(HostileEntries, DirectoriesNamedAndLinkedLikePictures) {
    char real[PATH_MAX];
    ASSERT_NE(realpath(make_temp_dir().c_str(), real), nullptr);
    const std::string dir = real;
    ASSERT_EQ(mkdir((dir + "/DIR.PCX").c_str(), 0700), 0);
    write_file(dir + "/DIR.PCX/IN.PCX", pcx_picture(4, 4));
    ASSERT_EQ(symlink("DIR.PCX", (dir + "/LINK.PCX").c_str()), 0);
    ASSERT_EQ(symlink(".", (dir + "/SELF").c_str()), 0);
    // Listed: DIR.PCX, LINK.PCX, then "..", SELF. The directory is told by its real path.
    struct Case { std::string clicks, cwd; };
    const Case cases[] = {
        {row(0) + LOAD, dir + "/DIR.PCX"},
        {row(1) + LOAD, dir + "/DIR.PCX"},
        {row(3) + LOAD + row(3) + LOAD + row(3) + LOAD, dir},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cwd);
        std::string state = dir + "/state.json";
        RunResult r = run_guarded(dir, START + c.clicks + "state " + state + "\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(dialog_open());
        EXPECT_EQ(file_name, "NONAME");
        EXPECT_NE(read_file(state).find("\"cwd\": \"" + c.cwd + "\""), std::string::npos) << read_file(state);
        EXPECT_TRUE(untouched().pal == picture_now().pal);
    }
}

TEST(HostileEntries, EntriesRemovedWhileListed) {
    // Each run stops twice at a FIFO state line after the dialog has listed the directory; the
    // entry goes in between, and then it is chosen.
    struct Case {
        const char* what;
        std::string clicks_before;   // before the entry goes
        const char* removed;
        std::string clicks_after;
        int entries_after;
        const char* reason;   // that the dialog shows
    };
    // The directory: PIC.PCX, then "..", SUB (holding only ".."). The dialog stays open each time.
    const Case cases[] = {
        {"a picture", "", "PIC.PCX", row(0) + LOAD, 3, "NO FILE"},
        {"a subdirectory", "", "SUB", row(2) + LOAD, 2, ""},
        // The dialog lists SUB from inside; once SUB is gone, ".." still leads out of it.
        {"the listed directory itself", row(2) + LOAD, "SUB", row(0) + LOAD, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = make_temp_dir();
        write_file(dir + "/PIC.PCX", pcx_picture(8, 8));
        ASSERT_EQ(mkdir((dir + "/SUB").c_str(), 0700), 0);
        std::string hold1 = dir + "/hold1", hold2 = dir + "/hold2";
        ASSERT_EQ(mkfifo(hold1.c_str(), 0600), 0);
        ASSERT_EQ(mkfifo(hold2.c_str(), 0600), 0);
        RunResult r{};
        within_a_minute([&] {
            std::thread editor([&] {
                r = run_editor_in(dir, START + c.clicks_before + "state " + hold1 + "\nstate " + hold2 + "\n" +
                                           c.clicks_after + AWAY);
            });
            release(hold1);
            std::string gone = dir + "/" + c.removed;
            EXPECT_EQ(c.removed == std::string("SUB") ? rmdir(gone.c_str()) : unlink(gone.c_str()), 0);
            release(hold2);
            editor.join();
        });
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(dialog_open());
        EXPECT_EQ(entry_count, c.entries_after);
        EXPECT_TRUE(reason_band_shows(c.reason));
        EXPECT_TRUE(untouched().page == picture_now().page);
        EXPECT_TRUE(untouched().pal == picture_now().pal);
    }
}

// What goes wrong when the browser meets, in `dir`, CLOSED (which it may not enter) and NOLIST
// (which it may enter but not list); "" when nothing does.
std::string unreadable_directory_faults(const std::string& dir) {
    std::string faults;
    auto expect = [&faults](bool ok, const std::string& what) {
        if (!ok) faults += what + "; ";
    };
    // Listed: "..", CLOSED, NOLIST. CLOSED cannot be entered: the dialog lists the same again.
    std::string state = dir + "/state.json";
    RunResult r = run_guarded(dir, START + row(1) + LOAD + "state " + state + "\n");
    expect(r.status == 0, "status " + std::to_string(r.status) + " " + r.err);
    expect(dialog_open(), "the dialog closed on CLOSED");
    expect(entry_count == 3, "CLOSED: " + std::to_string(entry_count) + " entries listed");
    expect(read_file(state).find("\"cwd\": \"" + dir + "\"") != std::string::npos, "CLOSED was entered");
    // NOLIST lists nothing of its own but keeps "..", the way back up, where the three entries
    // are listed again; CANCEL closes.
    std::string inside = dir + "/inside.json";
    r = run_guarded(dir, START + row(2) + LOAD + "state " + inside + "\n" + row(0) + LOAD + CANCEL + AWAY);
    expect(r.status == 0, "status " + std::to_string(r.status) + " " + r.err);
    expect(read_file(inside).find("\"entry_count\": 1,") != std::string::npos, "NOLIST lists more than \"..\"");
    expect(read_file(inside).find("\"cwd\": \"" + dir + "/NOLIST\"") != std::string::npos, "NOLIST was not entered");
    expect(!dialog_open(), "the dialog stayed open");
    expect(entry_count == 3, "back up: " + std::to_string(entry_count) + " entries listed");
    return faults;
}

TEST(HostileEntries, DirectoriesThatCannotBeRead) {
    std::string dir = make_temp_dir();
    ASSERT_EQ(mkdir((dir + "/CLOSED").c_str(), 0000), 0);
    ASSERT_EQ(mkdir((dir + "/NOLIST").c_str(), 0100), 0);
    for (const char* sub : {"", "/CLOSED", "/NOLIST"}) give_to_nobody(dir + sub);
    std::string faults = unprivileged([&dir] { return unreadable_directory_faults(dir); });
    if (faults == "!") GTEST_SKIP() << "running as root, and cannot become an unprivileged user";
    EXPECT_EQ(faults, "");
    chmod((dir + "/CLOSED").c_str(), 0700);
    chmod((dir + "/NOLIST").c_str(), 0700);
}
