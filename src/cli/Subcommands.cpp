/*
 * Picks what a command line asks for, runs it and turns the outcome into an exit status. The first
 * argument decides: none, or one starting with a dash, leads to the register program, and anything
 * else is looked up in the table of subcommands. Both ways parse the arguments, answer --help and
 * --version, and only then do work, catching UsageError and SettingsError as status 2. The table
 * and the declarations it needs both expand from one macro list, so they cannot drift apart.
 */
#include "cli/Subcommands.hpp"

namespace draftpen {

// Every subcommand, in the order the help lists them. Each is defined
// beside its command: X(page) is `const Subcommand& pageSubcommand()` in
// cli/pageCommand.cpp. A new subcommand is its file and its line here.
#define DRAFTPEN_EACH_SUBCOMMAND(X) \
    X(page)                         \
    X(sample)                       \
    X(spool)                        \
    X(export)                       \
    X(import)                       \
    X(void)

// Turns X(page) into a declaration of pageSubcommand(), which the table below calls; a listed name
// without such a function fails at link time.
#define DRAFTPEN_DECLARE_SUBCOMMAND(name) const Subcommand& name##Subcommand();
DRAFTPEN_EACH_SUBCOMMAND(DRAFTPEN_DECLARE_SUBCOMMAND)
#undef DRAFTPEN_DECLARE_SUBCOMMAND

namespace {

// The register program's options: the printer, and the paper options but
// the grid, which only drawn pages have.
const std::vector<OptionSpec> programOptionList = [] {
    // Filled during static initialization; paperOptions() is a function with a local static, so it
    // is ready whichever file is initialized first.
    std::vector<OptionSpec> options = {
        {"printer", 0, "QUEUE", "the CUPS queue or ipp:// URI to print to (default LPT1)"},
        {"feed", 0, "KIND", "pages (each check on a fresh sheet) or continuous forms"},
        {"journal", 0, "FILE", "add a CSV line for each check printed to FILE"},
        {"date-order", 0, "MDY", "mdy (the default) or dmy: how check dates are read"},
        {"first-form", 0, "N", "start on form N of the sheet in the printer (forms 1-3)",
         wholeNumber(1, PrintHead::mostFormsPerSheet)},
    };
    for (const OptionSpec& o : paperOptions())
        if (o.name != "grid") options.push_back(o);
    return options;
}();

const ExitStatus programExitStatusList[] = {
    {0, "Q)uit was answered Y, or --help or --version was written."},
    {1,
     "Standard input or output is not a terminal, the terminal cannot be opened or cannot place the "
     "cursor, or an error ended the program."},
    {2, "An argument it does not take, or a line of draftpen.toml that cannot be used."},
};

// Holds a copy of each entry, made at the first call and kept to the end of the program, so spans
// and references into it stay valid.
const std::vector<Subcommand>& table() {
#define DRAFTPEN_LIST_SUBCOMMAND(name) name##Subcommand(),
    static const std::vector<Subcommand> all = {DRAFTPEN_EACH_SUBCOMMAND(DRAFTPEN_LIST_SUBCOMMAND)};
#undef DRAFTPEN_LIST_SUBCOMMAND
    return all;
}

constexpr std::string_view topUsage =
    "usage: draftpen [OPTION]...\n"
    "       draftpen COMMAND [OPTION]... [ARGUMENT]...\n";

std::string topHelp() {
    std::string t(topUsage);
    t += "Keeps a register of up to 72 bills and prints checks. Run it without a command\n"
         "in a terminal of at least 80x25; draftpen.toml here keeps the printer settings,\n"
         "and the options below override them for the run.\n\nOptions:\n";
    t += optionsHelp(programOptionList);
    t += "\nCommands:\n";
    for (const Subcommand& c : table()) {
        std::string head = "  " + std::string(c.name);
        // Pads names to a common column: "  page" is 6 characters and gets 6 spaces. A name over
        // 10 characters would be cut, and one of exactly 10 would touch its description.
        head.resize(12, ' ');
        t += head + std::string(c.brief) + "\n";
    }
    t += "\n'draftpen COMMAND --help' describes each command's options.\n";
    return t;
}

// Joined by the preprocessor's neighbour, literal concatenation, so DRAFTPEN_VERSION must be a
// string literal.
constexpr const char* versionLine = "draftpen " DRAFTPEN_VERSION "\n";

// The usage error's two lines, worded alike for every command.
int usageError(CommandIo& io, const std::string& who, const std::string& message) {
    io.error(who + ": " + message + "\nTry '" + who + " --help' for more information.\n");
    return 2;
}

// Help is ordinary output, so a failed write to standard output gives status 1.
int writeHelp(CommandIo& io, const std::string& text) { return io.writeOutput("-", text) ? 0 : 1; }

}  // namespace

std::span<const Subcommand> subcommands() { return table(); }

std::string subcommandHelp(const Subcommand& c) {
    // Built by appending: GCC's -O3 warns falsely on "x" + string here.
    std::string t = "usage: draftpen ";
    t.append(c.name).append(" [OPTION]...");
    if (!c.operands.empty()) t.append(" ").append(c.operands);
    t.append("\n").append(c.summary).append("\n\nOptions:\n").append(optionsHelp(c.options));
    return t;
}

std::span<const OptionSpec> programOptions() { return programOptionList; }

std::span<const ExitStatus> programExitStatuses() { return programExitStatusList; }

namespace {

// draftpen [OPTION]...: the register program in the terminal.
int runRegisterProgram(const std::vector<std::string>& args, CommandContext& context) {
    CommandIo& io = context.io;
    const CommandLineParse parsed = parseCommandLine(programOptionList, args);
    if (!parsed.error.empty()) return usageError(io, "draftpen", parsed.error);
    if (parsed.help) return writeHelp(io, topHelp());
    if (parsed.version) return writeHelp(io, versionLine);
    // The register program takes no operands; a command counts as one only when it is the first
    // argument.
    if (!parsed.line.operands.empty())
        return usageError(io, "draftpen", "unknown command '" + parsed.line.operands.front() + "'");
    try {
        const ProgramSettings settings = settingsFrom(parsed.line, context.disk);
        // Calling an empty std::function would throw; without a program to run, settings that
        // passed their checks end in status 0.
        if (!context.runProgram) return 0;
        return context.runProgram(settings);
    } catch (const UsageError& e) {
        return usageError(io, "draftpen", e.what());
    } catch (const SettingsError& e) {
        // The fault lies in the settings file, not the arguments, so the hint to try --help is
        // left out.
        io.error(std::string("draftpen: ") + e.what() + "\n");
        return 2;
    }
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, CommandContext& context) {
    CommandIo& io = context.io;
    if (args.empty() || args.front().starts_with("-")) return runRegisterProgram(args, context);
    const std::string& first = args.front();
    for (const Subcommand& c : table()) {
        if (first != c.name) continue;
        const std::string who = "draftpen " + std::string(c.name);
        // The command's name is dropped, or the parser would see it as an operand.
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        const CommandLineParse parsed = parseCommandLine(c.options, rest);
        if (!parsed.error.empty()) return usageError(io, who, parsed.error);
        if (parsed.help) return writeHelp(io, subcommandHelp(c));
        if (parsed.version) return writeHelp(io, versionLine);
        try {
            return c.run(parsed.line, context);
        } catch (const UsageError& e) {
            return usageError(io, who, e.what());
        } catch (const SettingsError& e) {
            io.error(who + ": " + e.what() + "\n");
            return 2;
        }
    }
    // Reached only when no name matched, since a match returns from inside the loop. An empty
    // first argument ends here too.
    return usageError(io, "draftpen", "unknown command '" + first + "'");
}

}  // namespace draftpen
