// Each exit status the man page gives a command, met by a run of that
// command: the page's list says what the commands really end with.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/Subcommands.hpp"
#include "support/Cases.hpp"
#include "support/MemoryCommandIo.hpp"
#include "support/MemoryDisk.hpp"

namespace draftpen {
namespace {

// One run and the status it must end with. The members with defaults set the scene for rows that
// need more than words, such as "sample" ending with 1 only because its output cannot be written.
struct Ending {
    std::vector<std::string> args;
    int status;
    std::map<std::string, std::string> files = {};  // the inputs there
    std::string toml = {};                          // draftpen.toml, when not empty
    bool unwritable = false;                        // out.pdf and standard output take nothing
};

// No words, or an option first as in "--cpi 17", means the program's own list. An unknown name
// gives an empty list, which fails the lookup in the test.
std::span<const ExitStatus> statusesOf(const std::string& command) {
    if (command.empty() || command.front() == '-') return programExitStatuses();
    for (const Subcommand& c : subcommands())
        if (c.name == command) return c.exitStatuses;
    return {};
}

// Checked in both directions: each run ends with a status its command lists, and each listed
// status is met by some run. A status added to a table needs a row here or an entry in unmet.
TEST(ExitStatus, EachStatusTheManPageGivesIsOneTheCommandEndsWith) {
    const std::string journal =
        "printed at,check,check date,date,pay to,for,amount,balance,register file,record,printer,status\r\n"
        "2025-03-15T09:30:00-04:00,1001,03/01/25,2025-03-01,CITY WATER DEPT,ACCT 2231,1234.50,,,1,LPT1,printed\r\n";
    // Wrong usage gives 2 and a failure at work gives 1: "export missing.csv" names no format and
    // never gets to the file, while "export --qif missing.csv" fails on the file itself.
    const std::vector<Ending> runs = {
        {{"--cpi", "17"}, 0},
        {{"--frobnicate"}, 2},
        {{}, 2, {}, "cpi = 0\n"},
        {{"page", "-"}, 0},
        {{"page", "missing.prn"}, 1},
        {{"page", "--pdf", "out.pdf", "-"}, 1, {}, "", true},
        {{"page", "--cpi", "0"}, 2},
        {{"page", "pipe"}, 2},
        {{"sample"}, 0},
        {{"sample"}, 1, {}, "", true},
        {{"sample", "--checks", "0"}, 2},
        {{"spool"}, 2},
        {{"export", "--csv", "-o", "bills.csv", "empty.csv"}, 1, {{"empty.csv", "x"}}},
        {{"export", "--qif", "checks.csv"}, 0, {{"checks.csv", journal}}},
        {{"export", "--qif", "checks.csv"}, 1, {{"checks.csv", "printed at,check\r\nnot,a,journal\r\n"}}},
        {{"export", "--qif", "missing.csv"}, 1},
        {{"export", "missing.csv"}, 2},
        {{"import", "bills.csv", "NEW.REG"}, 0, {{"bills.csv", "pay to,for,due,paid\nGAS CO,BILL,12.00,12.00\n"}}},
        {{"import", "bills.csv", "NEW.REG"}, 1, {{"bills.csv", "pay to,for,due,paid\nGAS CO,BILL,lots,12.00\n"}}},
        {{"import", "bills.csv"}, 2},
    };
    std::set<std::pair<std::string, int>> met;
    test::forEachCase(
        runs,
        [](const Ending& r) {
            std::string s = "draftpen";
            for (const std::string& a : r.args) s += " " + a;
            return s;
        },
        [&](const Ending& r) {
            std::chrono::milliseconds clock{0};
            test::MemoryDisk disk(clock);
            if (!r.toml.empty()) disk.write("draftpen.toml", r.toml);
            test::MemoryCommandIo io;
            io.files = r.files;
            io.namedPipes.insert("pipe");
            if (r.unwritable) io.unwritable = {{"out.pdf", true}, {"-", true}};
            // Stands in for the register program, so a good line such as "--cpi 17" ends with 0
            // without a terminal.
            CommandContext context{io, disk, [](const ProgramSettings&) { return 0; }};
            EXPECT_EQ(runCommandLine(r.args, context), r.status) << io.standardError;
            const std::string command = r.args.empty() ? "" : r.args.front();
            const auto listed = statusesOf(command);
            EXPECT_TRUE(
                std::any_of(listed.begin(), listed.end(), [&](const ExitStatus& e) { return e.status == r.status; }))
                << "the man page gives no status " << r.status;
            // Program runs are filed under the empty name, whichever option they began with,
            // because the loop below looks them up that way.
            met.insert({command.empty() || command.front() == '-' ? "" : command, r.status});
        });
    // Every status of the page met, but those only a terminal or a running spooler gives.
    const std::set<std::pair<std::string, int>> unmet = {{"", 1}, {"spool", 0}, {"spool", 1}};
    // The names are written out, so a new subcommand has to be added here for its statuses to be
    // looked for.
    for (const std::string command : {"", "page", "sample", "spool", "export", "import"}) {
        for (const ExitStatus& e : statusesOf(command)) {
            if (unmet.count({command, e.status})) continue;
            EXPECT_TRUE(met.count({command, e.status})) << "no run of '" << command << "' ends with " << e.status;
        }
    }
}

}  // namespace
}  // namespace draftpen
