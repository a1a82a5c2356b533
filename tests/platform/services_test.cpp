#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/host.h"
#include "platform/services.h"
#include "support/e2e.h"

class Services : public ::testing::Test {
protected:
    void SetUp() override { reset_all(); }
};

TEST_F(Services, KeysQueueSixteenDeepAndSplitExtendedCodes) {
    for (int i = 0; i < 20; i++) host_key((uint16_t)(i == 0 ? 322 : 'a' + i));
    EXPECT_TRUE(key_ready());
    EXPECT_EQ(key_read(), 0);
    EXPECT_TRUE(key_ready());
    EXPECT_EQ(key_read(), 322 - 256);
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
