#include "cli/CommandLine.hpp"

#include <gtest/gtest.h>

#include "cli/Subcommands.hpp"
#include "support/Cases.hpp"

namespace draftpen {
namespace {

using test::forEachCase;

constexpr OptionSpec options[] = {
    {"cpi", 0, "N", "characters per inch"},
    {"command", 'c', "CMD", "the print command"},
    {"stubs", 0, "", "print the stubs"},
    {"stop", 0, "", "a second option that starts with st"},
};

// Options as name=value, then "|" and the operands, or the error.
std::string read(const std::vector<std::string>& args) {
    const CommandLineParse p = parseCommandLine(options, args);
    if (!p.error.empty()) return "error: " + p.error;
    if (p.help) return "help";
    if (p.version) return "version";
    std::string out;
    for (const auto& g : p.line.options) out += g.name + "=" + g.value + " ";
    out += "|";
    for (const auto& o : p.line.operands) out += " " + o;
    return out;
}

struct Case {
    std::vector<std::string> args;
    std::string read;
};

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
    const CommandLineParse p = parseCommandLine(options, {"--cpi", "10", "--stubs", "--cpi=17"});
    EXPECT_EQ(p.line.value("cpi"), "17");
    EXPECT_TRUE(p.line.has("stubs"));
    EXPECT_FALSE(p.line.has("stop"));
    EXPECT_EQ(p.line.value("stop"), std::nullopt);
}

TEST(CommandLine, TheHelpDescribesEveryOptionAligned) {
    EXPECT_EQ(optionsHelp(options),
              "      --cpi N        characters per inch\n"
              "  -c, --command CMD  the print command\n"
              "      --stubs        print the stubs\n"
              "      --stop         a second option that starts with st\n"
              "  -h, --help         show this help and exit\n"
              "      --version      show the version and exit\n");
    constexpr OptionSpec twoLines[] = {{"raw", 0, "", "hand on the bytes\nas they are"}};
    EXPECT_EQ(optionsHelp(twoLines),
              "      --raw      hand on the bytes\n"
              "                 as they are\n"
              "  -h, --help     show this help and exit\n"
              "      --version  show the version and exit\n");
    // A head that would push a text past column 79 stands alone, its text
    // under it where the others start.
    constexpr OptionSpec wide[] = {
        {"paper", 0, "SIZE", "letter (the default), legal, a4, or WxH inches, or your own"},
        {"checks-per-sheet", 0, "N", "check forms on each sheet"}};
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
        for (std::size_t nl; (nl = help.find('\n', from)) != std::string::npos; from = nl + 1)
            EXPECT_LE(nl - from, 79u) << help.substr(from, nl - from);
        for (const OptionSpec& o : c.options) {
            EXPECT_FALSE(o.help.empty()) << o.name;
            EXPECT_NE(help.find("--" + std::string(o.name)), std::string::npos) << o.name;
        }
    }
}

}  // namespace
}  // namespace draftpen
