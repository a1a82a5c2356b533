#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/keys.h"
#include "platform/services.h"
#include "support/e2e.h"
#include "ui/geometry.h"

class Services : public ::testing::Test {
protected:
    void SetUp() override { reset_all(); }
};

TEST_F(Services, KeysQueueSixteenDeepAndSplitExtendedCodes) {
    for (int i = 0; i < 20; i++) host_key((uint16_t)(i == 0 ? KEY_F8 : 'a' + i));
    EXPECT_TRUE(key_ready());
    EXPECT_EQ(key_read(), 0);
    EXPECT_TRUE(key_ready());
    EXPECT_EQ(key_read(), KEY_F8 - 256);
    int n = 0;
    while (key_ready()) {
        EXPECT_EQ(key_read(), 'a' + 1 + n);
        n++;
    }
    EXPECT_EQ(n, 15);   // the 17th and later keys were dropped
}

TEST_F(Services, PointerWorksInQuarterPixelsWithinItsLimits) {
    pointer_limit(4 * 4, 630 * 4, 16, 470);
    int32_t x, y, l, r, m;
    host_mouse_to(1000, -3);
    pointer_read(&x, &y, &l, &r, &m);
    EXPECT_EQ(x, 630);
    EXPECT_EQ(y, 16);
    pointer_move(101 * 4 + 3, 200);
    pointer_read(&x, &y, &l, &r, &m);
    EXPECT_EQ(x, 101);
    EXPECT_EQ(y, 200);
    host_button(BUTTON_MIDDLE, true);
    pointer_read(&x, &y, &l, &r, &m);
    EXPECT_EQ(l + r, 0);
    EXPECT_EQ(m, 1);
}

// A press is read as down once, however soon it came up again, and presses that pile up between
// two reads come out one by one with the releases between them. In the timelines, d and u are
// the host's press and release of the left button, 1 and 0 a read and the state it must give.
TEST_F(Services, EveryPressIsReadOnceWithTheReleasesBetween) {
    struct Case { const char* what; const char* timeline; };
    const Case cases[] = {
        {"nothing", "00"},
        {"held over reads", "d111u00"},
        {"press and release between two reads", "du100"},
        {"two clicks between two reads", "dudu10100"},
        {"released and pressed again while reported down", "d1ud011u0"},
        {"a click, then a press that stays down", "dud1011"},
        {"only four presses wait unread", "dudududududu1010101000"},
    };
    for (const Case& c : cases) {
        reset_all();
        int32_t x, y, l, r, m;
        int read = 0;
        for (const char* t = c.timeline; *t; t++) {
            if (*t == 'd' || *t == 'u') {
                host_button(BUTTON_LEFT, *t == 'd');
                continue;
            }
            pointer_read(&x, &y, &l, &r, &m);
            EXPECT_EQ(l, *t - '0') << c.what << ", read " << read;
            EXPECT_EQ(r + m, 0) << c.what;
            read++;
        }
    }
}

// The wheel's notches add up until they are taken, within a thousand either way.
TEST_F(Services, WheelNotchesAddUpUntilTaken) {
    EXPECT_EQ(mouse_wheel_take(), 0);
    host_wheel(1);
    host_wheel(2);
    host_wheel(-1);
    EXPECT_EQ(mouse_wheel_take(), 2);
    EXPECT_EQ(mouse_wheel_take(), 0);
    for (int i = 0; i < 5; i++) host_wheel(-1000000);
    EXPECT_EQ(mouse_wheel_take(), -1000);
}

// A quick click is read where it was made: the pointer moved on before the read.
TEST_F(Services, AQuickPressIsReadWhereItWasMade) {
    int32_t x, y, l, r, m;
    pointer_limit(4 * 4, 630 * 4, 16, 470);
    host_mouse_to(100, 50);
    host_button(BUTTON_RIGHT, true);
    host_button(BUTTON_RIGHT, false);
    host_mouse_to(300, 200);
    pointer_read(&x, &y, &l, &r, &m);
    EXPECT_EQ((std::vector<int>{x, y, l, r}), (std::vector<int>{100, 50, 0, 1}));
    pointer_read(&x, &y, &l, &r, &m);
    EXPECT_EQ((std::vector<int>{x, y, l, r}), (std::vector<int>{300, 200, 0, 0}));
}

// The line tool polls every second frame. Clicks whose press and release fall between two of its
// polls each commit one corner: 20 zigzag segments, every one drawn.
TEST_F(Services, QuickClicksBetweenPollsOfTheLineToolEachCommitACorner) {
    std::string script = "wait 10\nkey Del\nwait 2\n";
    auto corner = [](int i) { return std::pair<int, int>{10 + 10 * i, i % 2 ? 100 : 20}; };
    for (int i = 0; i <= 20; i++) {
        auto [x, y] = corner(i);
        script += "mouse " + std::to_string(page_x + x) + " " + std::to_string(page_y + y) +
                  "\nwait 3\ndown left\nup left\nwait 1\n";
    }
    script += "mouse 200 420\nwait 2\nclick right\nwait 2\n";
    RunResult r = run_editor(script);
    ASSERT_EQ(r.status, 0) << r.err;
    for (int i = 1; i <= 20; i++) {
        auto [x0, y0] = corner(i - 1);
        auto [x1, y1] = corner(i);
        EXPECT_EQ(page_pixel((x0 + x1) / 2, (y0 + y1) / 2), 15) << "segment " << i;
    }
}

TEST_F(Services, DirectorySearchMatchesAndOrdersNamesAsOnDos) {
    std::string dir = make_temp_dir();
    for (const char* f : {"b.pcx", "A.PCX", "c.Pcx", "notes.txt", "README", "x.pcx.bak", ".pcx"})
        write_file(dir + "/" + f, "");
    for (const char* d : {"zdir", "adir", "pics.pcx"}) mkdir((dir + "/" + d).c_str(), 0755);
    char saved[4096];
    ASSERT_TRUE(getcwd(saved, sizeof saved));
    ASSERT_EQ(chdir(dir.c_str()), 0);

    auto list = [](const char* pattern, int attrib) {
        std::vector<std::string> names;
        find_record rec;
        for (int r = find_first(pattern, attrib, &rec); r == 0; r = find_next(&rec))
            names.push_back(rec.name + (rec.attrib == ATTR_DIRECTORY ? "/" : ""));
        return names;
    };
    EXPECT_EQ(list("*.PCX", ATTR_DIRECTORY), (std::vector<std::string>{"A.PCX", "b.pcx", "c.Pcx", "pics.pcx/"}));
    EXPECT_EQ(list("*.PCX", 0), (std::vector<std::string>{"A.PCX", "b.pcx", "c.Pcx"}));
    EXPECT_EQ(list("*.", ATTR_DIRECTORY), (std::vector<std::string>{"./", "../", "README", "adir/", "zdir/"}));
    EXPECT_EQ(change_dir("adir"), 0);
    EXPECT_NE(change_dir("missing"), 0);
    // A directory removed while it is the current one keeps its way out.
    ASSERT_EQ(rmdir((dir + "/adir").c_str()), 0);
    EXPECT_EQ(list("*.", ATTR_DIRECTORY), (std::vector<std::string>{"./", "../"}));
    EXPECT_EQ(list("*.PCX", ATTR_DIRECTORY), (std::vector<std::string>{}));
    EXPECT_EQ(change_dir(".."), 0);
    EXPECT_EQ(list("*.", ATTR_DIRECTORY), (std::vector<std::string>{"./", "../", "README", "zdir/"}));
    ASSERT_EQ(chdir(saved), 0);
}

// Byte order however the names share or lack their first eight bytes, bytes of 0x80 and above
// after ASCII; a second search over the same reading sees the directory as the first one read it.
TEST_F(Services, DirectorySearchSortsByBytesAndSearchesAgainWithoutReading) {
    std::string dir = make_temp_dir();
    const std::vector<std::string> names = {"IMAGE001.PCX", "IMAGE001A.PCX", "IMAGE00.PCX", "IMAGE0011.PCX", "ab.pcx",
                                            "a.pcx",        "\xC3\xA9.pcx",  "Z.PCX",       "\x7F.pcx",      "b"};
    for (const std::string& f : names) write_file(dir + "/" + f, "");
    char saved[4096];
    ASSERT_TRUE(getcwd(saved, sizeof saved));
    ASSERT_EQ(chdir(dir.c_str()), 0);
    auto rest = [](find_record& rec, int found) {
        std::vector<std::string> got;
        for (; found == 0; found = find_next(&rec)) got.push_back(rec.name);
        return got;
    };
    find_record rec;
    EXPECT_EQ(rest(rec, find_first("*.PCX", 0, &rec)),
              (std::vector<std::string>{"IMAGE00.PCX", "IMAGE001.PCX", "IMAGE0011.PCX", "IMAGE001A.PCX", "Z.PCX", "a.pcx",
                                        "ab.pcx", "\x7F.pcx", "\xC3\xA9.pcx"}));
    write_file(dir + "/c", "");
    EXPECT_EQ(rest(rec, find_again("*.", 0, &rec)), (std::vector<std::string>{"b"}));
    EXPECT_EQ(rest(rec, find_first("*.", 0, &rec)), (std::vector<std::string>{"b", "c"}));
    ASSERT_EQ(chdir(saved), 0);
}
