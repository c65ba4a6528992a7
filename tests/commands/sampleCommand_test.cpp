/*
 * Checks the sample subcommand from three sides: its bytes against what C)hecks sends for the same
 * record, its --explain table against fixed rows, and the built program against a run inside the
 * test process. The sample() helpers run the subcommand with its output held in memory and hand
 * back the exit status and both streams. The printer layout comes from the settings file on the
 * disk they are given; with no such file, the built-in layout holds. So a test that wants another
 * layout writes the bytes of editedLayoutFile() or headOnLayoutFile() to that disk before it runs
 * the command.
 */
#include "commands/sampleCommand.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "commands/SettingsFile.hpp"
#include "platform/PosixDisk.hpp"
#include "support/Cases.hpp"
#include "support/ChildProgram.hpp"
#include "support/MemoryCommandIo.hpp"
#include "support/RunSubcommand.hpp"
#include "support/Session.hpp"

namespace draftpen {
namespace {

using namespace test;

struct Output {
    int status;
    std::string out, err;
};

Output sample(const std::vector<std::string>& args, Disk& disk) {
    MemoryCommandIo io;
    const int status = runSubcommand("sample", args, io, disk);
    return {status, io.standardOutput, io.standardError};
}

// Reads the settings through a real directory, where the overload above takes whichever disk the
// caller has, such as the memory disk shared with a session.
Output sample(const std::vector<std::string>& args, const ScratchDir& dir) {
    PosixDisk disk(dir.path());
    return sample(args, disk);
}

// A layout unlike the defaults: fractions, a column past 255, a set-up code
// that is a line end, fields at the first column and no feeds.
std::string editedLayoutFile() {
    PrinterLayout l;
    const float tabs[] = {5, 60.6f, 1, 40, 70, 3, 20, 300, 12, 50};
    const float feeds[] = {1, 1, 2, 0, 3, 1, 2.5f, 0, 1, 2};
    const float codes[] = {27, 15, 13, 0, 0, 0, 9, 0};
    // Fields and codes are numbered from 1 and the arrays from 0, so field 2 takes tabs[1], which
    // is 60.6.
    for (int i = 1; i <= PrinterLayout::fieldCount; ++i) {
        l.tab(i) = tabs[i - 1];
        l.feeds(i) = feeds[i - 1];
    }
    for (int j = 1; j <= PrinterLayout::codeCount; ++j) l.controlCode(j) = codes[j - 1];
    return settingsFileBytes(l);
}

// Named apart from the plain Sample tests because GoogleTest allows one fixture class for each
// suite name, so TEST and TEST_F cannot share one.
class SampleTest : public Session {};

// The test print is what C)hecks sends for the same record, whatever is
// asked for and whatever the layout.
TEST_F(SampleTest, SendsWhatChecksSendsForTheSampleRecord) {
    struct Case {
        bool stubs, balances;
        int checks;
        bool edited;
    };
    // Two layouts, stubs on or off, balances on or off and one to three checks make 2 * 2 * 2 * 3
    // = 24 cases. They include balances without stubs, where the flag must change nothing.
    std::vector<Case> cases;
    for (bool edited : {false, true})
        for (bool stubs : {true, false})
            for (bool balances : {true, false})
                for (int n = 1; n <= 3; ++n) cases.push_back({stubs, balances, n, edited});
    forEachCase(
        cases,
        [](const Case& c) {
            return std::string(c.edited ? "edited" : "default") + " layout, stubs " + (c.stubs ? "on" : "off") +
                   ", balances " + (c.balances ? "on" : "off") + ", " + std::to_string(c.checks) + " checks";
        },
        [&](const Case& c) {
            // The program, disk and printer belong to the fixture and outlive a case. Each case
            // therefore sets or removes the settings file, loads the layout again, and starts with
            // a new head and no captured bytes; otherwise the column or output of the case before
            // would spoil the comparison.
            if (c.edited)
                platform.memoryDisk().write(settingsFileName, editedLayoutFile());
            else
                platform.memoryDisk().remove(settingsFileName);
            loadPrinterLayout(program.layout, platform.disk());
            program.head = PrintHead();
            platform.capturedPrinter().bytes.clear();
            // With balances on, the first check of 1234.50 leaves 5000 - 1234.50 = 3765.50 on its
            // stub.
            program.reg.beginningBalance = 5000;
            const CheckFields s = sampleRecord();
            for (int n = 1; n <= 72; ++n) {
                RegisterRecord& r = program.reg.record(n);
                r.payTo = s.payTo;
                r.forReference = s.forReference;
                // Only the first c.checks records have an amount; the later ones carry the same
                // texts but nothing paid.
                r.paid = n <= c.checks ? 1234.5f : 0;
            }
            // The answers must be queued before the key that starts C)hecks, in the order the
            // command asks. The balance question comes only after a yes to stubs, so an answer
            // queued without it would be left over and fail scriptDone().
            platform.line("1").line(std::to_string(c.checks)).line(s.checkDate).line("1001").line(c.stubs ? "Y" : "N");
            if (c.stubs) platform.line(c.balances ? "Y" : "N");
            for (int n = 0; n < c.checks; ++n) platform.key(Key::character('P'));
            press('C');
            ASSERT_TRUE(platform.scriptDone());

            std::vector<std::string> args{"--checks", std::to_string(c.checks)};
            if (c.stubs) args.push_back("--stubs");
            if (c.balances) args.push_back("--balances");
            // The same memory disk is passed on, so both commands read one and the same layout.
            const Output got = sample(args, platform.memoryDisk());
            EXPECT_EQ(got.status, 0);
            EXPECT_EQ(got.err, "");
            EXPECT_EQ(visible(got.out), visible(platform.capturedPrinter().bytes));
        });
}

TEST(Sample, TheWorkedExampleIsItsDefault) {
    ScratchDir dir;
    // The length is given because the codes hold zero bytes; without it the string would end at
    // the first zero, after three characters.
    const std::string codes("\x1b\x1e\x06\0\0\0\0\0", 8);
    const Output got = sample({}, dir);
    ASSERT_EQ(got.status, 0);
    // Eight code bytes, two line feeds, 98 spaces and the eight characters of the date: the date
    // starts at column 99 of the third line, just as --explain reports it below.
    EXPECT_EQ(visible(got.out.substr(0, 8 + 2 + 98 + 8)), visible(codes + "\n\n" + std::string(98, ' ') + "03/15/90"));
    // 53 spaces put the payee at column 54. Its text is filled up to 28 characters, which leaves
    // the head at column 82, and 30 more spaces reach column 112 for the amount.
    EXPECT_NE(got.out.find(std::string(53, ' ') + "CITY WATER DEPT             " + std::string(30, ' ') + "1234.50"),
              std::string::npos);
    EXPECT_EQ(got.out.find("3765.50"), std::string::npos);  // no stub, so no balance
}

// A layout whose fields start where the head stands: at the first column
// before anything is printed, and right after the field before. Neither is
// a new line; only the field left of the head is.
std::string headOnLayoutFile() {
    PrinterLayout l;
    // The eight characters of a date at column 1 leave the head at 9, where the second field
    // starts. That date ends at 17, so column 5 lies to the left and needs a new line. The third
    // field is 28 wide and ends at 33, where the fourth begins.
    const float tabs[] = {1, 9, 5, 33, 70, 10, 20, 30, 12, 50};
    const float feeds[] = {0, 0, 1, 0, 1, 1, 1, 1, 1, 1};
    for (int i = 1; i <= PrinterLayout::fieldCount; ++i) {
        l.tab(i) = tabs[i - 1];
        l.feeds(i) = feeds[i - 1];
    }
    for (int j = 1; j <= PrinterLayout::codeCount; ++j) l.controlCode(j) = 0;
    return settingsFileBytes(l);
}

// Where each field starts, and which start with an extra CR LF.
TEST(Sample, ExplainShowsWhereEachFieldStarts) {
    struct Case {
        std::string name;
        std::string layoutFile;  // empty: the built-in layout
        std::vector<std::string> args;
        std::vector<std::string> rows;  // met in this order, one after the other
    };
    const std::vector<Case> cases{
        // The worked check: stubs and balances on, then the second check,
        // which begins on a new line.
        {"the worked check",
         "",
         {"--stubs", "--balances", "--checks", "2", "--explain"},
         {
             "check     field                   printed  line  column   x in   y in\n",
             "    1   1 Stub Date               yes         1      10   0.90   0.00\n",
             "    1   2 Check Date              yes         3      99   9.80   0.33\n",
             "    1   3 Stub To                 yes         4      10   0.90   0.50  new line\n",
             "    1   4 Check To                yes         8      54   5.30   1.17\n",
             "    1   5 Check Numerical Amount  yes         8     112  11.10   1.17\n",
             "    1   6 Stub For                yes        11      10   0.90   1.67  new line\n",
             "    1   7 Check Written Amount    yes        11      51   5.00   1.67\n",
             "    1   8 Check For               yes        18      52   5.10   2.83  new line\n",
             "    1   9 Stub Amount             yes        20      32   3.10   3.17  new line\n",
             "    1  10 Stub Balance            yes        23      32   3.10   3.67\n",
             "      the paper then stands at line 29, column 41\n",
             "    2   1 Stub Date               yes        30      10   0.90   4.83  new line\n",
             "    2   2 Check Date              yes        32      99   9.80   5.17\n",
         }},
        {"fields that start where the head stands",
         headOnLayoutFile(),
         {"--stubs", "--explain"},
         {
             "    1   1 Stub Date               yes         1       1   0.00   0.00\n",
             "    1   2 Check Date              yes         1       9   0.80   0.00\n",
             "    1   3 Stub To                 yes         2       5   0.40   0.17  new line\n",
             "    1   4 Check To                yes         3      33   3.20   0.33\n",
         }},
    };
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [](const Case& c) {
            ScratchDir dir;
            if (!c.layoutFile.empty()) dir.write(settingsFileName, c.layoutFile);
            const Output got = sample(c.args, dir);
            ASSERT_EQ(got.status, 0) << got.err;
            // The rows are joined and looked for as one text, so a row missing, out of order or
            // with something between it and the next fails the case.
            std::string expected;
            for (const std::string& r : c.rows) expected += r;
            EXPECT_NE(got.out.find(expected), std::string::npos) << got.out;
        });
    ScratchDir dir;
    const Output two = sample({"--stubs", "--balances", "--checks", "2", "--explain"}, dir);
    EXPECT_NE(two.out.find("      the paper then stands at line 58, column 41\n"), std::string::npos) << two.out;
}

TEST(Sample, ExplainAtAnotherPitchAndWithoutStubs) {
    ScratchDir dir;
    const Output got = sample({"--explain", "--cpi", "17", "--lpi", "8"}, dir);
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_NE(got.out.find("at 17 characters and 8 lines per inch"), std::string::npos);
    EXPECT_NE(got.out.find("    1   1 Stub Date               no          -       -      -      -\n"),
              std::string::npos)
        << got.out;
    // 98 / 17 and 2 / 8 inches
    EXPECT_NE(got.out.find("    1   2 Check Date              yes         3      99   5.76   0.25\n"),
              std::string::npos)
        << got.out;
}

TEST(Sample, RefusesWhatItDoesNotKnow) {
    // Covers a missing value, numbers that are zero, broken, not numeric or too large, a pitch
    // given without --explain, a shortened option name and a stray operand.
    const std::vector<std::vector<std::string>> cases{
        {"--checks"},    {"--checks", "0"},           {"--checks", "1.5"},    {"--checks", "x"}, {"--checks", "100001"},
        {"--cpi", "17"}, {"--explain", "--cpi", "0"}, {"--explain", "--lpi"}, {"--stub"},        {"LPT1"},
    };
    ScratchDir dir;
    forEachCase(
        cases, [](const std::vector<std::string>& a) { return a.empty() ? std::string() : a[0]; },
        [&](const std::vector<std::string>& args) {
            const Output got = sample(args, dir);
            // A refusal has status 2 and writes nothing to standard output, so no part of a check
            // can reach a printer; the message goes to standard error alone.
            EXPECT_EQ(got.status, 2);
            EXPECT_EQ(got.out, "");
            EXPECT_EQ(got.err.rfind("draftpen sample: ", 0), 0u) << got.err;
            EXPECT_NE(got.err.find("\nTry 'draftpen sample --help' for more information.\n"), std::string::npos)
                << got.err;
        });
}

TEST(Sample, HelpIsTheUsage) {
    ScratchDir dir;
    const Output got = sample({"--help"}, dir);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out.rfind("usage: draftpen sample [OPTION]...\n", 0), 0u) << got.out;
    for (const char* option : {"--stubs", "--balances", "--checks N", "--explain", "--cpi N", "--lpi N", "-h, --help"})
        EXPECT_NE(got.out.find(option), std::string::npos) << option;
    EXPECT_EQ(got.err, "");
    // Help wins over an option given before it, and -h prints the same text as --help.
    EXPECT_EQ(sample({"--stubs", "-h"}, dir).out, got.out);
}

// The built program writes the same bytes, zero bytes included, and reads
// the layout of the directory it runs in.
TEST(Sample, TheProgramWritesTheBytes) {
    if (builtBinary().empty()) GTEST_SKIP() << "DRAFTPEN_BINARY is not set";
    ScratchDir dir;
    dir.write(settingsFileName, editedLayoutFile());
    const ProgramRun run = runDraftpen({"sample", "--stubs", "--checks", "2"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(visible(run.out), visible(sample({"--stubs", "--checks", "2"}, dir).out));
    // These are codes 27, 15 and 13 of the edited layout. The built-in one begins with other
    // bytes, so this shows that the program read the file in its own directory.
    EXPECT_EQ(run.out.substr(0, 3), "\x1b\x0f\r");
}

}  // namespace
}  // namespace draftpen
