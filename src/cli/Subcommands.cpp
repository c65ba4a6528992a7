#include "cli/Subcommands.hpp"

#include <charconv>
#include <cmath>

#include "cli/exportCommand.hpp"
#include "cli/importCommand.hpp"
#include "cli/pageCommand.hpp"
#include "cli/sampleCommand.hpp"
#include "cli/spoolCommand.hpp"
#include "cli/voidCommand.hpp"

namespace draftpen {
namespace {

const std::vector<OptionSpec> pitchOptions = {
    {"cpi", 0, "N", "the pitch, characters per inch (default 10)"},
    {"lpi", 0, "N", "the line spacing, lines per inch (default 6)"},
};

// The paper options but the pitches, which sample's table goes by too.
const std::vector<OptionSpec> sheetOptions = {
    {"paper", 0, "SIZE", "letter (the default), legal, a4, or WxH inches"},
    {"offset", 0, "X,Y", "inches from the top left corner to line 1, column 1"},
    {"lf-returns", 0, "", "the printer returns with each line feed"},
    {"checks-per-sheet", 0, "N", "check forms on each sheet, 1 (the default) to 3"},
    {"form-height", 0, "IN", "inches from one form's line 1 to the next's (3.5)"},
    {"grid", 0, "", "draw a ruler of lines and columns (PDF and PNG)"},
};

// The drawn outputs of page and sample.
const std::vector<OptionSpec> drawnOptions = {
    {"pdf", 0, "FILE", "write a PDF of every page (- for standard output)"},
    {"png", 0, "FILE", "write a PNG of page 1 (- for standard output)"},
    {"force", 0, "", "write the PDF or PNG to standard output even if a terminal"},
};

std::vector<OptionSpec> joined(std::vector<OptionSpec> first, const std::vector<OptionSpec>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

const std::vector<OptionSpec> paperOptions = joined(pitchOptions, sheetOptions);

// The register program's options: the printer, and the paper options but
// the grid, which only drawn pages have.
const std::vector<OptionSpec> programOptionList = [] {
    std::vector<OptionSpec> options = {
        {"printer", 0, "QUEUE", "the CUPS queue or ipp:// URI to print to (default LPT1)"},
        {"feed", 0, "KIND", "pages (each check on a fresh sheet) or continuous forms"},
        {"journal", 0, "FILE", "add a CSV line for each check printed to FILE"},
        {"date-order", 0, "MDY", "mdy (the default) or dmy: how check dates are read"},
        {"first-form", 0, "N", "start on form N of the sheet in the printer (forms 1-3)"},
    };
    for (const OptionSpec& o : paperOptions)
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

const Subcommand table[] = {
    {"page",
     "[FILE]",
     "lay printer bytes on paper, as text, PDF or PNG",
     "Lays a printer byte stream (FILE, - for standard input, LPT1 when none) on\n"
     "paper: as text on standard output, or as a PDF or a PNG at exact scale. The\n"
     "text begins with a line of the paper options; the PDF and PNG carry it at\n"
     "the foot of each sheet, and mark where text falls off it.",
     joined(joined(drawnOptions, paperOptions),
            {{"plain", 0, "", "the printer's text alone, no legend or marks (for a form)"}}),
     {{0, "The pages were written."},
      {1,
       "The input cannot be read or holds more than 64 MiB, the page cannot be drawn, or the output "
       "cannot be written."},
      {2,
       "A usage error, a PDF or PNG to a terminal without --force, a named pipe as the input, or a line "
       "of draftpen.toml that cannot be used."}},
     pageCommand},
    {"sample",
     "",
     "the bytes C)hecks sends for a sample check, for a test print",
     "Writes what C)hecks sends for the sample bill (CITY WATER DEPT, 1234.50), with\n"
     "the layout of DRAFTPEN.INS here, for a test print:\n"
     "  draftpen sample | draftpen page -\n"
     "or draws it itself, each field's name beside it:\n"
     "  draftpen sample --field-names --cpi 17 --pdf test.pdf",
     joined(joined({{"stubs", 0, "", "print the stubs too"},
                    {"balances", 0, "", "print the running balance on the stubs"},
                    {"checks", 0, "N", "that many checks in one run, 1 to 100000 (default 1)"},
                    {"feed", 0, "HOW",
                     "continuous (the default): each check goes on where the\n"
                     "last ended; pages: each on a fresh sheet, FF between"},
                    {"explain", 0, "", "a table of where each field starts, not the bytes"},
                    {"cpi", 0, "N", "the pitch of the table or drawing (default 10)"},
                    {"lpi", 0, "N", "the line spacing of the table or drawing (default 6)"}},
                   drawnOptions),
            joined({{"field-names", 0, "", "write each field's name beside it (PDF and PNG)"}}, sheetOptions)),
     {{0, "The sample was written."},
      {1, "The output cannot be written, or the page cannot be drawn."},
      {2,
       "A usage error, a PDF or PNG to a terminal without --force, or a line of draftpen.toml that "
       "cannot be used."}},
     sampleCommand},
    {"spool",
     "",
     "serve LPT1 as a pipe, each job handed to a print command",
     "Makes LPT1 a named pipe and gives each job written to it (a check, a listing)\n"
     "to CMD, run by /bin/sh -c, on its standard input: a PDF laid out by the paper\n"
     "options, or the printer bytes as they are with --raw. Runs until INT, TERM or\n"
     "HUP (its terminal closed); a job the command refuses is kept as\n"
     "LPT1-failed-DATE-TIME.prn. LPT1 is made readable and writable by you alone.\n"
     "A check's line goes to the journal once CMD has taken it (printed) or not\n"
     "(refused).\n"
     "\n"
     "CMD finds the job in its environment: DRAFTPEN_TITLE (draftpen LPT1 job 3),\n"
     "DRAFTPEN_JOB (3), DRAFTPEN_FORMAT (pdf or raw), DRAFTPEN_PAPER (8.5x11, in\n"
     "inches) and DRAFTPEN_MEDIA (its PWG media name, na_letter_8.5x11in):\n"
     "  --command 'lp -d Office -t \"$DRAFTPEN_TITLE\" -o media=\"$DRAFTPEN_MEDIA\"'",
     joined({{"command", 0, "CMD", "the print command, e.g. 'lp -d Office'"},
             {"raw", 0, "", "hand on the printer bytes as they are"},
             {"time-limit", 0, "SECONDS", "end a command past this, its job kept (default 300)"},
             {"size-limit", 0, "BYTES", "keep a larger job as a file (default 16777216)"},
             {"log", 0, "FILE", "append its lines and the command's output to FILE"}},
            paperOptions),
     {{0, "Ended by INT, TERM or HUP with no job lost and no error met."},
      {1,
       "LPT1 cannot be made, opened or locked, is something other than a named pipe, or is served by "
       "another spooler; the log cannot be opened; or, once serving, a job was lost, the pipe failed, or "
       "the pipe it made could not be removed."},
      {2, "A usage error, or a line of draftpen.toml that cannot be used."}},
     spoolCommand},
    {"export",
     "FILE",
     "a check journal for the books or the bank; a register as CSV",
     "Writes the checks of the journal FILE (made with --journal) that were printed,\n"
     "and not voided since, as QIF or as ledger entries; or for the bank a Positive\n"
     "Pay file of those printed and, with an indicator field, those void, in the\n"
     "layout [positive-pay] of draftpen.toml describes. A check the spooler's\n"
     "command refused is in none. With --csv, FILE is a register file and each of\n"
     "its records with anything in it is a row, then the beginning balance and\n"
     "the totals.",
     {
         {"qif", 0, "", "QIF (!Account, !Type:Bank), for GnuCash, KMyMoney"},
         {"ledger", 0, "", "ledger and hledger journal entries"},
         {"positive-pay", 0, "", "the bank's file of issued and void checks"},
         {"csv", 0, "", "the register file FILE as CSV"},
         {"output", 'o', "FILE", "write to FILE, not standard output"},
         {"from", 0, "DATE", "only checks dated DATE (YYYY-MM-DD) or later"},
         {"to", 0, "DATE", "only checks dated DATE or earlier"},
         {"account", 0, "NAME", "QIF, ledger: the bank's account (Assets:Checking)"},
         {"expense-account", 0, "NAME", "QIF, ledger: what they paid (Expenses:Bills)"},
         {"commodity", 0, "SYM", "ledger: the amounts' commodity (default $)"},
         {"account-number", 0, "N", "positive pay: the bank account's number"},
         {"routing-number", 0, "N", "positive pay: the bank's routing number"},
         {"columns", 0, "LIST",
          "CSV positive pay: its fields, in order (default\n"
          "account,check,date,amount,payee; or indicator,\n"
          "routing)"},
         {"date-format", 0, "FMT", "positive pay: %Y, %y, %m, %d (default %m/%d/%Y)"},
         {"header", 0, "", "CSV positive pay: the column names first"},
         {"bom", 0, "", "CSV: a UTF-8 byte-order mark first (spreadsheets)"},
         {"date-order", 0, "MDY", "QIF dates as mdy (MM/DD/YYYY, the default) or dmy"},
     },
     {{0, "The export was written."},
      {1,
       "FILE cannot be read, is a named pipe or too large, is no whole register file (--csv), holds a "
       "line that is no journal line or a check with no date or amount to export, or a value wider than its "
       "field of the Positive Pay layout; or the output cannot be written."},
      {2,
       "A usage error (no kind of export or more than one, not one FILE, a date that is no date), or a "
       "line of draftpen.toml that cannot be used."}},
     exportCommand},
    {"import",
     "BILLS.CSV NEW.REG",
     "a register file made from a table of bills",
     "Makes the register file NEW.REG, as S)ave writes one, from the CSV table\n"
     "BILLS.CSV (- for standard input): a row for each bill, at most 72, in the\n"
     "columns its header line names pay to (or payee), for (or memo), due (or\n"
     "amount due) and paid (or amount paid); a column of any other name is refused.\n"
     "A cell that does not fit is refused with its line and column, and nothing is\n"
     "written.",
     {
         {"replace", 0, "", "write over NEW.REG if it is there"},
     },
     {{0, "NEW.REG was written."},
      {1,
       "BILLS.CSV cannot be read, a row or cell of it does not fit (nothing is written), NEW.REG is "
       "there already without --replace, or it cannot be written."},
      {2, "A usage error: not two files, or NEW.REG is no name a register file can have."}},
     importCommand},
    {"void",
     "NUMBER",
     "put a printed check on record as void",
     "Adds a line to the journal that check NUMBER, printed as the journal has it,\n"
     "is void: export then leaves it out of the books and gives it to the bank as\n"
     "a void record. A spoiled check counts as void already.",
     {
         {"reason", 0, "TEXT", "why, kept in the line's status"},
         {"journal", 0, "FILE", "the journal (default: journal in draftpen.toml)"},
     },
     {{0, "The void line was added to the journal."},
      {1,
       "The journal cannot be read or written, holds a line that is no journal line, or has check NUMBER "
       "not as printed: never there, refused, spoiled or void already."},
      {2,
       "A usage error (no journal named, not one NUMBER of digits), or a line of draftpen.toml that cannot be "
       "used."}},
     voidCommand},
};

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
    for (const Subcommand& c : table) {
        std::string head = "  " + std::string(c.name);
        head.resize(12, ' ');
        t += head + std::string(c.brief) + "\n";
    }
    t += "\n'draftpen COMMAND --help' describes each command's options.\n";
    return t;
}

constexpr const char* versionLine = "draftpen " DRAFTPEN_VERSION "\n";

// The usage error's two lines, worded alike for every command.
int usageError(CommandIo& io, const std::string& who, const std::string& message) {
    io.error(who + ": " + message + "\nTry '" + who + " --help' for more information.\n");
    return 2;
}

int writeHelp(CommandIo& io, const std::string& text) {
    std::string why;
    return io.writeOutput("-", text, why) ? 0 : 1;
}

}  // namespace

std::span<const Subcommand> subcommands() { return table; }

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

ProgramSettings settingsFrom(const CommandLine& line, Disk& disk) {
    return settingsOver(loadProgramSettings(disk), line);
}

ProgramSettings settingsOver(ProgramSettings settings, const CommandLine& line) {
    std::string firstFormText;
    for (const CommandLine::Given& g : line.options) {
        if (g.name == "grid") settings.paper.grid = true;
        if (g.name == "first-form") {
            double n = 0;
            const auto [end, ec] = std::from_chars(g.value.data(), g.value.data() + g.value.size(), n);
            if (ec != std::errc() || end != g.value.data() + g.value.size() || n < 1 || n != std::floor(n) ||
                n > PrintHead::mostFormsPerSheet)
                n = 0;
            settings.firstForm = static_cast<int>(n);
            firstFormText = g.value;
        }
        if (!isSettingsOption(g.name)) continue;
        if (std::string why = setSettingsOption(settings, g.name, g.value); !why.empty()) throw UsageError(why);
        std::string given = "--";
        given.append(g.name);
        if (std::string* source = paperSource(settings.paper, g.name)) *source = given;
        if (g.name == "printer") settings.printerSource = given;
    }
    if (std::string why = paperOptionsError(settings.paper); !why.empty()) throw UsageError(why);
    // A form of the sheet the settings describe, however many forms it has.
    const int forms = settings.paper.checksPerSheet;
    if (settings.firstForm && forms == 1) throw UsageError("--first-form goes with checks-per-sheet above 1");
    if (settings.firstForm && (*settings.firstForm < 1 || *settings.firstForm > forms))
        throw UsageError("--first-form needs a form of the sheet, 1 to " + std::to_string(forms) + ", not '" +
                         firstFormText + "'");
    return settings;
}

PaperOptions paperOptionsFrom(const CommandLine& line, Disk& disk) { return settingsFrom(line, disk).paper; }

namespace {

// draftpen [OPTION]...: the register program in the terminal.
int runRegisterProgram(const std::vector<std::string>& args, CommandContext& context) {
    CommandIo& io = context.io;
    const CommandLineParse parsed = parseCommandLine(programOptionList, args);
    if (!parsed.error.empty()) return usageError(io, "draftpen", parsed.error);
    if (parsed.help) return writeHelp(io, topHelp());
    if (parsed.version) return writeHelp(io, versionLine);
    if (!parsed.line.operands.empty())
        return usageError(io, "draftpen", "unknown command '" + parsed.line.operands.front() + "'");
    try {
        const ProgramSettings settings = settingsFrom(parsed.line, context.disk);
        if (!context.runProgram) return 0;
        return context.runProgram(settings);
    } catch (const UsageError& e) {
        return usageError(io, "draftpen", e.what());
    } catch (const SettingsError& e) {
        io.error(std::string("draftpen: ") + e.what() + "\n");
        return 2;
    }
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, CommandContext& context) {
    CommandIo& io = context.io;
    if (args.empty() || args.front().starts_with("-")) return runRegisterProgram(args, context);
    const std::string& first = args.front();
    for (const Subcommand& c : table) {
        if (first != c.name) continue;
        const std::string who = "draftpen " + std::string(c.name);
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
    return usageError(io, "draftpen", "unknown command '" + first + "'");
}

}  // namespace draftpen
