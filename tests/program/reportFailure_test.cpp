// Every failure the user can cause is said: a beep, the register screen, and
// one line on row 24 saying what failed and why, until the next key.
#include "program/reportFailure.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "support/Cases.hpp"
#include "support/CheckBytes.hpp"
#include "support/FaultyFileSystem.hpp"
#include "support/MemoryPlatform.hpp"
#include "app/CommandLoop.hpp"

namespace draftpen {
namespace {

using namespace test;

// Gives the whole of a screen row as rowText returns it: a short text is filled with blanks to
// column 80, so a comparison also proves that nothing is left over to its right. A longer text
// would be cut at 80.
std::string line(std::string text) {
    text.resize(80, ' ');
    return text;
}

// One failure to provoke. The name only labels the case; arrange runs on a platform whose program
// has already started with one bill, before the command key is sent.
struct Case {
    std::string name;
    std::function<void(MemoryPlatform&)> arrange;  // the fault, and the keys
    // The key to dispatch, except 'E', which the test turns into 'C' with an ESC queued after the
    // answers to the check run.
    char command;
    std::string said;  // row 24
};

TEST(FailureLine, EachFailureIsSaidOnRow24UntilTheNextKey) {
    const std::vector<Case> cases{
        {"S)ave to a pipe",
         [](MemoryPlatform& p) {
             p.memoryDisk().makePipe("PIPE", "", false);
             p.line("PIPE");
         },
         'S', "PIPE not saved: not a regular file"},
        {"R)etrieve of a file that is not there", [](MemoryPlatform& p) { p.line("NOFILE"); }, 'R',
         "NOFILE not retrieved: no such file"},
        {"R)etrieve of a file that ends early",
         [](MemoryPlatform& p) {
             // A single line of four fields is all the file holds, so the load stops partway; what
             // was read is kept, yet the shortfall is still reported as a failure.
             p.memoryDisk().write("SHORT", "\"A\",\"B\",1,2\r\n");
             p.line("SHORT");
         },
         'R', "SHORT ends early: what it held is loaded"},
        {"R)etrieve of a silent pipe given up with ESC",
         [](MemoryPlatform& p) {
             p.memoryDisk().makePipe("PIPE", "", false);
             p.line("PIPE").pause().key(esc);
         },
         'R', "PIPE not retrieved: gave up waiting for PIPE"},
        {"a check the printer fails", [](MemoryPlatform& p) { p.capturedPrinter().failAfter = 30; }, 'C',
         "Check 1001 not printed: printer out of paper"},
        {"a check the printer takes nothing of", [](MemoryPlatform& p) { p.capturedPrinter().stallAfter = 30; }, 'C',
         "Check 1001 not printed: the printer took nothing for 10 seconds"},
        {"a check given up while the printer stalls", [](MemoryPlatform& p) { p.capturedPrinter().stallAfter = 30; },
         'E', "Check 1001 not printed: given up with ESC"},
        {"a listing the printer fails",
         [](MemoryPlatform& p) {
             p.capturedPrinter().failAfter = 100;
             p.line("72");
         },
         'L', "Listing not printed whole: printer out of paper"},
        {"I)nstall's save to a pipe",
         [](MemoryPlatform& p) {
             p.memoryDisk().makePipe("DRAFTPEN.INS", "", false);
             p.line("0").line("Y");
         },
         'I', "DRAFTPEN.INS not saved: not a regular file"},
        {"a name too long for the line",
         [](MemoryPlatform& p) {
             // With 70 N's, "not saved" and the reason the plain line would take 100 columns, so
             // it is turned round: 18 for the reason, 3 for the blank and parentheses, which
             // leaves 59 of the name.
             p.memoryDisk().makePipe(std::string(70, 'N'), "", false);
             p.line(std::string(70, 'N'));
         },
         'S', "Not a regular file (" + std::string(59, 'N') + ")"},  // the reason first, what failed cut
        {"a reason too long for the line after what failed",
         [](MemoryPlatform& p) {
             // The reason repeats the name here: 40 N's and " gave nothing" make 53, the blank and
             // parentheses 3, so 24 columns remain for what failed.
             p.memoryDisk().makePipe(std::string(40, 'N'), "", false);
             p.line(std::string(40, 'N'));
         },
         'R', std::string(40, 'N') + " gave nothing (" + std::string(24, 'N') + ")"},
    };
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [](const Case& c) {
            // Each case has its own platform and program, so the beep count, queued keys and
            // printer faults of one cannot reach the next.
            MemoryPlatform fresh;
            Program p(fresh);
            startWithOneBill(p, fresh);
            // Must come after the start, or the faults and queued keys would meet the start-up
            // instead of the command.
            c.arrange(fresh);
            char command = c.command;
            if (command == 'C' || command == 'E') {
                // The answers go in before the ESC, since queued keys are read in order and the
                // ESC has to come after the run is under way.
                answerCheckRun(fresh);
                if (command == 'E') fresh.key(esc);
                command = 'C';
            }
            dispatchKey(p, Key::character(static_cast<unsigned char>(command)));
            // A key left unread would mean the command ended before it took all its answers, and
            // so perhaps failed for another reason than the one arranged.
            EXPECT_TRUE(fresh.scriptDone());
            EXPECT_EQ(fresh.beeps, 1);
            EXPECT_EQ(fresh.screen().rowText(1).substr(0, 9), "R# Pay To");
            EXPECT_EQ(fresh.screen().rowText(24), line(c.said).substr(0, 80));
            EXPECT_TRUE(colored(fresh.screen(), 24, 1, 80, 7, 0));
            EXPECT_EQ(fresh.screen().rowText(25).substr(0, 7), "E)dit  ");
            dispatchKey(p, down);  // the next key takes it away
            EXPECT_EQ(fresh.screen().rowText(24), std::string(80, ' '));
        });
}

// A line that fits is said as it always was; one that would pass column 80
// puts the reason first, and what is cut off is never the reason.
TEST(FailureLine, TheReasonComesFirstOnlyWhereTheLineWouldBeCut) {
    struct Case {
        std::string failed, why, said;
    };
    const std::string name(60, 'N');
    // The limit is exact: 59 + 2 + 19 is 80 and stays as it is, while one more N makes 81 and
    // turns the line round, with the reason's first letter made a capital. A reason of 90 fills
    // the row alone and is itself cut at 80.
    const std::vector<Case> cases{
        {"BILLS.REG not saved", "permission denied", "BILLS.REG not saved: permission denied"},
        {std::string(59, 'N'), std::string(19, 'w'), std::string(59, 'N') + ": " + std::string(19, 'w')},  // 80
        {std::string(60, 'N'), std::string(19, 'w'), "W" + std::string(18, 'w') + " (" + std::string(58, 'N') + ")"},
        {"Check 1001 not printed", "cannot reach the printer at localhost:631: connection refused by the server",
         "Cannot reach the printer at localhost:631: connection refused by the server (Ch)"},
        {"Check 1001 not printed", std::string(90, 'w'), "W" + std::string(79, 'w')},
        {name + " not saved", "another user's link, not followed",
         "Another user's link, not followed (" + name.substr(0, 44) + ")"},
    };
    forEachCase(
        cases, [](const Case& c) { return c.said; },
        [](const Case& c) {
            const std::string said = failureLine(c.failed, c.why);
            EXPECT_EQ(said, c.said);
            EXPECT_LE(said.size(), 80u);
        });
}

// The disk's reason is the system's, as a person reads it.
TEST(FailureLine, TheSystemsReasonWithoutItsCapital) {
    FaultyDiskPlatform platform;
    Program p(platform);
    platform.key(Key::character(' '));
    startUp(p);
    // Set only after startUp, so that the program's own opens at the start do not fail.
    platform.files.failOn = "open";
    // The system's text for EACCES begins with a capital, which the expected row has in lower case
    // after the colon.
    platform.files.error = EACCES;
    platform.line("BILLS.REG");
    dispatchKey(p, Key::character('S'));
    EXPECT_EQ(platform.screen().rowText(24), line("BILLS.REG not saved: permission denied"));
    EXPECT_EQ(platform.beeps, 1);
}

}  // namespace
}  // namespace draftpen
