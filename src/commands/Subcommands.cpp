/*
 * Runs the program's command line from one table of subcommands, each row holding a command's
 * name, texts, options and function. The same rows feed the parser and the help texts, so an
 * option added to a row is both accepted and described. runCommandLine finds the row, answers help
 * and version requests itself and otherwise calls the function. A UsageError thrown on the way, as
 * by paperOptionsFrom, comes back to it and ends as a message and status 2.
 */
#include "commands/Subcommands.hpp"

#include "commands/pageCommand.hpp"
#include "commands/sampleCommand.hpp"
#include "commands/spoolCommand.hpp"

namespace draftpen {
namespace {

// Has to stand above table, whose rows copy it through joined() during initialization; objects in
// one file are initialized in the order they are defined. paperOptionsFrom skips a name
// isPaperOption does not know, so an option added only here is parsed but sets nothing.
const std::vector<OptionSpec> paperOptions = {
    {"cpi", 0, "N", "the pitch, characters per inch (default 10)"},
    {"lpi", 0, "N", "the line spacing, lines per inch (default 6)"},
    {"paper", 0, "SIZE", "letter (the default), legal, a4, or WxH inches"},
    {"offset", 0, "X,Y", "inches from the top left corner to line 1, column 1"},
    {"lf-returns", 0, "", "the printer returns with each line feed"},
    {"grid", 0, "", "draw a ruler of lines and columns (PDF and PNG)"},
};

std::vector<OptionSpec> joined(std::vector<OptionSpec> first, const std::vector<OptionSpec>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// The order of the rows is the order of the command list in topHelp. sample lists cpi and lpi
// itself instead of joining paperOptions, so paper, offset, lf-returns and grid are not among its
// options.
const Subcommand table[] = {
    {"page", "[FILE]", "lay printer bytes on paper, as text, PDF or PNG",
     "Lays a printer byte stream (FILE, - for standard input, LPT1 when none) on\n"
     "paper: as text on standard output, or as a PDF or a PNG at exact scale.",
     joined({{"pdf", 0, "FILE", "write a PDF of every page (- for standard output)"},
             {"png", 0, "FILE", "write a PNG of page 1 (- for standard output)"},
             {"force", 0, "", "write the PDF or PNG to standard output even if a terminal"}},
            paperOptions),
     pageCommand},
    {"sample",
     "",
     "the bytes C)hecks sends for a sample check, for a test print",
     "Writes what C)hecks sends for the sample bill (CITY WATER DEPT, 1234.50), with\n"
     "the layout of DRAFTPEN.INS here, for a test print:\n"
     "  draftpen sample | draftpen page -",
     {
         {"stubs", 0, "", "print the stubs too"},
         {"balances", 0, "", "print the running balance on the stubs"},
         {"checks", 0, "N", "that many checks in one run, 1 to 100000 (default 1)"},
         {"explain", 0, "", "a table of where each field starts, not the bytes"},
         {"cpi", 0, "N", "the pitch the table's inches go by (default 10)"},
         {"lpi", 0, "N", "the line spacing they go by (default 6)"},
     },
     sampleCommand},
    {"spool", "", "serve LPT1 as a pipe, each job handed to a print command",
     "Makes LPT1 a named pipe and gives each job written to it (a check, a listing)\n"
     "to CMD, run by /bin/sh -c, on its standard input: a PDF laid out by the paper\n"
     "options, or the printer bytes as they are with --raw. Runs until INT or TERM;\n"
     "a job the command refuses is kept as LPT1-failed-DATE-TIME.prn.",
     joined({{"command", 0, "CMD", "the print command, e.g. 'lp -d Office'"},
             {"raw", 0, "", "hand on the printer bytes as they are"},
             {"time-limit", 0, "SECONDS", "end a command past this, its job kept (default 300)"},
             {"size-limit", 0, "BYTES", "keep a larger job as a file (default 16777216)"}},
            paperOptions),
     spoolCommand},
};

constexpr std::string_view topUsage =
    "usage: draftpen [--help | --version]\n"
    "       draftpen COMMAND [OPTION]... [ARGUMENT]...\n";

std::string topHelp() {
    std::string t(topUsage);
    t += "Keeps a register of up to 72 bills and prints checks. Run it without arguments\n"
         "in a terminal of at least 80x25.\n\nCommands:\n";
    for (const Subcommand& c : table) {
        std::string head = "  " + std::string(c.name);
        // Lines up the briefs: "  page" is six characters and gets six blanks. resize also cuts,
        // so a name needs at most nine letters to stay whole with a blank after it.
        head.resize(12, ' ');
        t += head + std::string(c.brief) + "\n";
    }
    t += "\n'draftpen COMMAND --help' describes each command's options.\n";
    return t;
}

// Adjacent literals are joined when compiled, so DRAFTPEN_VERSION has to be defined as a quoted
// string.
constexpr const char* versionLine = "draftpen " DRAFTPEN_VERSION "\n";

// The usage error's two lines, worded alike for every command.
int usageError(CommandIo& io, const std::string& who, const std::string& message) {
    io.error(who + ": " + message + "\nTry '" + who + " --help' for more information.\n");
    // Status 2 is for wrong usage; a failed write of the help gives 1.
    return 2;
}

int writeHelp(CommandIo& io, const std::string& text) {
    std::string why;
    return io.writeOutput("-", text, why) ? 0 : 1;
}

}  // namespace

// The span views the table itself, which lasts as long as the program. The table is filled during
// start-up, so initializers of globals in other files cannot count on it.
std::span<const Subcommand> subcommands() { return table; }

std::string subcommandHelp(const Subcommand& c) {
    // Built by appending: GCC's -O3 warns falsely on "x" + string here.
    std::string t = "usage: draftpen ";
    t.append(c.name).append(" [OPTION]...");
    // page gives "usage: draftpen page [OPTION]... [FILE]"; sample has no operands and ends after
    // "[OPTION]...".
    if (!c.operands.empty()) t.append(" ").append(c.operands);
    t.append("\n").append(c.summary).append("\n\nOptions:\n").append(optionsHelp(c.options));
    return t;
}

PaperOptions paperOptionsFrom(const CommandLine& line) {
    PaperOptions options;
    for (const CommandLine::Given& g : line.options) {
        // A command's own options, such as pdf or raw, arrive in the same list and are left for
        // the command to read.
        if (!isPaperOption(g.name)) continue;
        if (std::string why = setPaperOption(options, g.name, g.value); !why.empty()) throw UsageError(why);
        // Where a source is kept for this setting, it becomes the option as typed, such as
        // "--cpi".
        if (std::string* source = paperSource(options, g.name)) source->assign("--").append(g.name);
    }
    // Comes after the loop so that the check sees all the paper options together, whatever order
    // they were given in.
    if (std::string why = paperOptionsError(options); !why.empty()) throw UsageError(why);
    return options;
}

int runCommandLine(const std::vector<std::string>& args, CommandContext& context) {
    CommandIo& io = context.io;
    const std::string& first = args.front();
    if (first == "--help" || first == "-h") return writeHelp(io, topHelp());
    if (first == "--version") return writeHelp(io, versionLine);
    for (const Subcommand& c : table) {
        if (first != c.name) continue;
        const std::string who = "draftpen " + std::string(c.name);
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        const CommandLineParse parsed = parseCommandLine(c.options, rest);
        if (!parsed.error.empty()) return usageError(io, who, parsed.error);
        if (parsed.help) return writeHelp(io, subcommandHelp(c));
        if (parsed.version) return writeHelp(io, versionLine);
        // Only UsageError is turned into a message here; other exceptions pass on to the caller.
        try {
            return c.run(parsed.line, context);
        } catch (const UsageError& e) {
            return usageError(io, who, e.what());
        }
    }
    // A lone "-" is too short to count as an option: "-x" is reported as an unknown option, "-" as
    // an unknown command.
    const bool option = first.size() > 1 && first[0] == '-';
    return usageError(io, "draftpen", (option ? "unknown option '" : "unknown command '") + first + "'");
}

}  // namespace draftpen
