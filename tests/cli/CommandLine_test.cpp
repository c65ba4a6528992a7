/*
 * Checks how command line words become options and operands, how number options are read, and how
 * the help text is laid out. The parser tests use small tables made up here: read() flattens a
 * whole parse into one string, so a case is just words in and text out. A second table adds number
 * rules, whose refusals come back through the same error text as every other fault. The last two
 * tests leave these tables and walk the real ones of the subcommands and the program, so an option
 * added there is checked too.
 */
#include "cli/CommandLine.hpp"

#include <gtest/gtest.h>

#include "cli/Subcommands.hpp"
#include "support/Cases.hpp"
#include "support/MemoryCommandIo.hpp"
#include "support/MemoryDisk.hpp"

namespace draftpen {
namespace {

using test::forEachCase;

// An empty third field marks an option that takes no value; otherwise it is the name that the help
// and the "needs a value" error show. stubs and stop share the letters st, so "--stu" would be a
// clear abbreviation and "--st" an ambiguous one, and both must be refused.
constexpr OptionSpec options[] = {
    {"cpi", 0, "N", "characters per inch"},
    {"command", 'c', "CMD", "the print command"},
    {"stubs", 0, "", "print the stubs"},
    {"stop", 0, "", "a second option that starts with st"},
};

// Options as name=value, then "|" and the operands, or the error.
std::string read(const std::vector<std::string>& args) {
    const CommandLineParse p = parseCommandLine(options, args);
    // The order matters to the cases: an error hides all the rest, so a row that expects "help" or
    // "version" also shows that the error was empty.
    if (!p.error.empty()) return "error: " + p.error;
    if (p.help) return "help";
    if (p.version) return "version";
    std::string out;
    // Repeated options stay in the order given, so "--cpi 10 --cpi 17" reads "cpi=10 cpi=17 |",
    // and an option without a value leaves "stubs=".
    for (const auto& g : p.line.options) out += g.name + "=" + g.value + " ";
    out += "|";
    for (const auto& o : p.line.operands) out += " " + o;
    return out;
}

struct Case {
    std::vector<std::string> args;
    std::string read;
};

// --help and --version end the reading, so a "--bogus" after them is not reported. A missing value
// is reported under the long name even when the letter was typed: "-c" alone complains of
// "--command".
TEST(CommandLine, ReadsAsGnuProgramsDo) {
    const std::vector<Case> cases = {
        {{}, "|"},
        {{"--cpi", "17", "FILE"}, "cpi=17 | FILE"},
        {{"--cpi=17"}, "cpi=17 |"},
        {{"FILE", "--stubs"}, "stubs= | FILE"},  // options after operands too
        {{"-c", "lp -d Office"}, "command=lp -d Office |"},
        {{"-clp"}, "command=lp |"},
        {{"--command", "--stubs"}, "command=--stubs |"},  // a value may look like an option
        {{"-"}, "| -"},                                   // standard input
        {{"--", "--stubs", "-x"}, "| --stubs -x"},
        {{"--cpi", "10", "--cpi", "17"}, "cpi=10 cpi=17 |"},
        {{"--stu"}, "error: unknown option '--stu'"},  // never abbreviated
        {{"--cp=17"}, "error: unknown option '--cp'"},
        {{"--command", "--stu"}, "command=--stu |"},
        {{"-h"}, "help"},
        {{"--cpi", "5", "--version", "--bogus"}, "version"},
        {{"--stubs", "--help", "--bogus"}, "help"},
        {{"--bogus"}, "error: unknown option '--bogus'"},
        {{"--bogus=1"}, "error: unknown option '--bogus'"},
        {{"-x"}, "error: unknown option '-x'"},
        {{"--st"}, "error: unknown option '--st'"},
        {{"--cpi"}, "error: option '--cpi' needs a value (N)"},
        {{"-c"}, "error: option '--command' needs a value (CMD)"},
        {{"--stubs=yes"}, "error: option '--stubs' takes no value"},
    };
    forEachCase(
        cases,
        [](const Case& c) {
            std::string name;
            for (const auto& a : c.args) name += a + " ";
            return name;
        },
        [](const Case& c) { EXPECT_EQ(read(c.args), c.read); });
}

TEST(CommandLine, TheLastValueGivenHolds) {
    // Both --cpi entries are kept by the parse; value() picks the last one, whether it was written
    // with a blank or with "=".
    const CommandLineParse p = parseCommandLine(options, {"--cpi", "10", "--stubs", "--cpi=17"});
    EXPECT_EQ(p.line.value("cpi"), "17");
    EXPECT_TRUE(p.line.has("stubs"));
    EXPECT_FALSE(p.line.has("stop"));
    EXPECT_EQ(p.line.value("stop"), std::nullopt);
}

// The fifth field is the rule that reads the value; an option without one stays plain text. The
// bounds given here are the ones the refusal names: wholeNumber(1, 100000) yields "a whole number
// from 1 to 100000".
constexpr OptionSpec numbered[] = {
    {"cpi", 0, "N", "characters per inch", decimalNumber(1, 100)},
    {"checks", 0, "N", "how many checks", wholeNumber(1, 100000)},
    {"command", 'c', "CMD", "the print command"},
};

// A number option's value is read once, by its rule, and the command gets
// the number; one that does not fit is refused by the parser.
TEST(CommandLine, ANumberOptionIsReadByItsRule) {
    const CommandLineParse p = parseCommandLine(numbered, {"--cpi=16.5", "--checks", "3", "-c", "12"});
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.line.number("cpi"), 16.5);
    EXPECT_EQ(p.line.number("checks"), 3);
    // The text as typed stays available beside the number.
    EXPECT_EQ(p.line.value("checks"), "3");
    EXPECT_EQ(p.line.number("command"), std::nullopt);  // a text, though it looks like a number
    EXPECT_EQ(p.line.number("bogus"), std::nullopt);

    // An empty second text means no error. An unknown option or a missing value wins over a number
    // that does not fit even when it comes later: "--cpi 0 --bogus" reports "--bogus". A number's
    // refusal therefore cannot be returned before the rest of the line has been looked at.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--cpi", "0"}, "--cpi needs a number from 1 to 100, not '0'"},
        {{"--checks=1.5"}, "--checks needs a whole number from 1 to 100000, not '1.5'"},
        {{"--checks", "+2"}, "--checks needs a whole number from 1 to 100000, not '+2'"},
        // The first that does not fit, even when a later one would.
        {{"--cpi", "x", "--checks", "0"}, "--cpi needs a number from 1 to 100, not 'x'"},
        {{"--checks", "0", "--checks", "2"}, "--checks needs a whole number from 1 to 100000, not '0'"},
        // A word no option takes, --help and --version come first.
        {{"--cpi", "0", "--bogus"}, "unknown option '--bogus'"},
        {{"--cpi", "0", "--checks"}, "option '--checks' needs a value (N)"},
        {{"--cpi", "0", "--help"}, ""},
        {{"--cpi", "0", "--version"}, ""},
    };
    forEachCase(
        cases, [](const auto& c) { return c.first.front() + " " + c.first.back(); },
        [](const auto& c) { EXPECT_EQ(parseCommandLine(numbered, c.first).error, c.second); });
    // An empty error alone would not show that --help was noticed after the bad "--cpi 0".
    EXPECT_TRUE(parseCommandLine(numbered, {"--cpi", "0", "--help"}).help);
}

TEST(CommandLine, TheHelpDescribesEveryOptionAligned) {
    // Help texts start two blanks after the widest head: "  -c, --command CMD" is 19 wide, so they
    // start after 21 characters. An option without a letter is indented by six blanks to keep the
    // long names in line. optionsHelp() adds the last two rows itself, as they are not in the
    // table.
    EXPECT_EQ(optionsHelp(options),
              "      --cpi N        characters per inch\n"
              "  -c, --command CMD  the print command\n"
              "      --stubs        print the stubs\n"
              "      --stop         a second option that starts with st\n"
              "  -h, --help         show this help and exit\n"
              "      --version      show the version and exit\n");
    constexpr OptionSpec twoLines[] = {{"raw", 0, "", "hand on the bytes\nas they are"}};
    // Here "--version" is the widest head, 15 with its indent, so the second help line is indented
    // by 17.
    EXPECT_EQ(optionsHelp(twoLines),
              "      --raw      hand on the bytes\n"
              "                 as they are\n"
              "  -h, --help     show this help and exit\n"
              "      --version  show the version and exit\n");
    // A head that would push a text past column 79 stands alone, its text
    // under it where the others start.
    constexpr OptionSpec wide[] = {{"paper", 0, "SIZE", "letter (the default), legal, a4, or WxH inches, or your own"},
                                   {"checks-per-sheet", 0, "N", "check forms on each sheet"}};
    // The paper text has 59 characters. Beside the widest head, 26 wide, it would end at 28 + 59 =
    // 87. With that head left out of the reckoning the texts start after 20, and the line ends at
    // exactly 79.
    EXPECT_EQ(optionsHelp(wide),
              "      --paper SIZE  letter (the default), legal, a4, or WxH inches, or your own\n"
              "      --checks-per-sheet N\n"
              "                    check forms on each sheet\n"
              "  -h, --help        show this help and exit\n"
              "      --version     show the version and exit\n");
}

// Every help fits a terminal of 80 columns and names every option it takes.
TEST(CommandLine, EverySubcommandsHelpFitsATerminalAndDescribesEachOption) {
    for (const Subcommand& c : subcommands()) {
        SCOPED_TRACE(std::string(c.name));
        const std::string help = subcommandHelp(c);
        std::size_t from = 0;
        // nl - from is the length of a line without its newline, so 79 is the longest that passes.
        for (std::size_t nl; (nl = help.find('\n', from)) != std::string::npos; from = nl + 1)
            EXPECT_LE(nl - from, 79u) << help.substr(from, nl - from);
        for (const OptionSpec& o : c.options) {
            EXPECT_FALSE(o.help.empty()) << o.name;
            EXPECT_NE(help.find("--" + std::string(o.name)), std::string::npos) << o.name;
        }
    }
}

// Every number option of every command, and of the program, takes the same
// texts and refuses the same: a sign, a blank or an exponent is no number.
TEST(CommandLine, EveryNumberOptionReadsNumbersAlike) {
    struct Command {
        std::string name;  // empty: the register program
        std::span<const OptionSpec> options;
    };
    std::vector<Command> commands{{"", programOptions()}};
    for (const Subcommand& c : subcommands()) commands.push_back({std::string(c.name), c.options});
    int numbers = 0;
    for (const Command& c : commands) {
        for (const OptionSpec& o : c.options) {
            if (!o.number) continue;
            ++numbers;
            const std::string who = c.name.empty() ? "draftpen" : "draftpen " + c.name;
            // A lenient reader such as strtod would take a number from each of these, from "1,5"
            // at least the 1.
            for (const std::string text : {"+1", " 1", "1e1", "0x1", "-1", "1,5"}) {
                SCOPED_TRACE(who + " --" + std::string(o.name) + " '" + text + "'");
                std::chrono::milliseconds clock{0};
                test::MemoryDisk disk(clock);
                test::MemoryCommandIo io;
                // The callback is left empty, since a refused option has to end the run before the
                // program would start. Disk and io are new for each text, so standardError holds
                // one run's message only.
                CommandContext context{io, disk, {}};
                std::vector<std::string> args;
                if (!c.name.empty()) args.push_back(c.name);
                args.insert(args.end(), {"--" + std::string(o.name), text});
                EXPECT_EQ(runCommandLine(args, context), 2);
                // rfind from position 0 matches only at the very start, so the message has to open
                // with the command's name.
                EXPECT_EQ(io.standardError.rfind(who + ": --" + std::string(o.name) + " needs ", 0), 0u)
                    << io.standardError;
                EXPECT_NE(io.standardError.find(", not '" + text + "'\n"), std::string::npos) << io.standardError;
            }
        }
    }
    // Without this the test would pass unnoticed if no table had a number option left.
    EXPECT_GT(numbers, 0);
}

}  // namespace
}  // namespace draftpen
