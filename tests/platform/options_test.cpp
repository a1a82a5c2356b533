/*
 * Checks the option parser on argument lists built in memory, then the whole program through its
 * exit status and output. The in-process tests go through one helper, which returns the outcome,
 * the error text and the leftover arguments, while the option values land in the globals
 * host_options and host_fail. Those globals are shared by successive parses, so values are checked
 * before the next parse, and host_fail is put back by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/options.h"
#include "support/e2e.h"

namespace {

struct Parsed {
    bool ok;
    std::string error;
    std::vector<std::string> rest;   // after the program name
};

Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "veldine");
    std::vector<char*> argv;
    // The pointers are taken only after the insert above, which moves the strings and can
    // reallocate the vector.
    for (std::string& a : args) argv.push_back(a.data());
    std::vector<char*> rest;
    Parsed p;
    p.ok = host_options_parse((int)argv.size(), argv.data(), &rest, &p.error);
    // The parser must hand back the program name first, so the loop below starts at 1. An empty
    // rest fails this check instead of being indexed.
    EXPECT_EQ(rest.empty() ? "" : std::string(rest[0]), "veldine");
    for (size_t i = 1; i < rest.size(); i++) p.rest.push_back(rest[i]);
    return p;
}

}  // namespace

// Both value forms, the short names, arguments among the options in their order, and "--".
TEST(Options, ValueFormsShortNamesAndTheEndOfOptions) {
    Parsed p = parse({"--scale=4", "a.pcx", "--script", "s.txt", "vesa", "--autosave=7", "--session-dir", "d"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(host_options.scale, 4);
    EXPECT_EQ(host_options.script, "s.txt");
    EXPECT_EQ(host_options.autosave, 7);
    EXPECT_EQ(host_options.session_dir, "d");
    EXPECT_EQ(p.rest, (std::vector<std::string>{"a.pcx", "vesa"}));

    p = parse({"-h", "-V", "--headless", "--headless-fail", "mouse", "--", "--scale", "-x", "-"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(host_options.help && host_options.version && host_options.headless && host_fail.mouse);
    // The parse before set the scale to 4, so 0 here shows that values do not carry over. It also
    // shows that "--scale" after "--" was taken as an argument.
    EXPECT_EQ(host_options.scale, 0);
    EXPECT_EQ(p.rest, (std::vector<std::string>{"--scale", "-x", "-"}));
    // Clears the mouse failure so that it does not reach later parses in this process.
    host_fail = HostFailures{};

    // A unique abbreviation is the option, as getopt_long takes it; "-hV" is -h and -V.
    p = parse({"--fulls", "-hV", "--script=a=b"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(host_options.fullscreen && host_options.help && host_options.version);
    // Only the first "=" separates name from value; the second belongs to the value.
    EXPECT_EQ(host_options.script, "a=b");
}

TEST(Options, ErrorsNameTheOptionInOneLine) {
    // Numbers are tried just outside their range (9 for 1 to 8, 0 and 3601 for 1 to 3600) and with
    // trailing text. In "-hx" the h is accepted and the error names only the x.
    struct { std::vector<std::string> args; const char* error; } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=3"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"-hx"}, "unknown option '-x'"},
        {{"--s"}, "option '--s' is ambiguous (--script, --scale, --session-dir)"},
        {{"--script"}, "--script needs a file name"},
        {{"--script="}, "--script needs a file name"},
        {{"--session-dir", ""}, "--session-dir needs a directory"},
        {{"--scale"}, "--scale needs a whole number from 1 to 8"},
        {{"--scale", "9"}, "--scale needs a whole number from 1 to 8"},
        {{"--scale=2x"}, "--scale needs a whole number from 1 to 8"},
        {{"--autosave=0"}, "--autosave needs a whole number of seconds from 1 to 3600"},
        {{"--autosave", "3601"}, "--autosave needs a whole number of seconds from 1 to 3600"},
        {{"--headless", "--headless-fail"}, "--headless-fail needs a start-up check"},
        {{"--headless", "--headless-fail=disk"}, "unknown start-up check 'disk'"},
        {{"--headless", "--headless-fail=fault@0"}, "unknown start-up check 'fault@0'"},
        {{"--headless", "--headless-fail=fault@9x"}, "unknown start-up check 'fault@9x'"},
        {{"--headless-fail=mouse"}, "--headless-fail works only with --headless"},
        {{"--headless=1"}, "--headless takes no value"},
        {{"--help=x"}, "--help takes no value"},
    };
    for (auto& c : cases) {
        Parsed p = parse(c.args);
        EXPECT_FALSE(p.ok) << c.args[0];
        EXPECT_EQ(p.error, c.error) << c.args[0];
    }
    // Some cases name start-up checks, so any state they set is cleared for the tests that follow.
    host_fail = HostFailures{};
}

// Through the program: one line on standard error and status 2 for a bad option; the version
// from the build on standard output.
TEST(Options, TheProgramsAnswers) {
    RunResult r = run_binary({"--scale", "0", "--headless"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "veldine: --scale needs a whole number from 1 to 8\n");
    for (const char* v : {"-V", "--version"}) {
        r = run_binary({v});
        EXPECT_EQ(r.status, 0) << v;
        EXPECT_EQ(r.err, "") << v;
        EXPECT_EQ(r.out, std::string("veldine ") + VELDINE_VERSION + "\n") << v;
    }
    r = run_binary({"-h"});
    EXPECT_EQ(r.status, 0);
    // Looks for one line of the help only, so the rest of the text can change freely.
    EXPECT_NE(r.out.find("  -V, --version"), std::string::npos) << r.out;
}
