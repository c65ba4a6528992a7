/*
 * Builds the option lists that commands share and turns a parsed command line into checked
 * settings. The settings file is loaded first, the options given are laid over it one by one, and
 * the checks that weigh several settings together run last. Whatever does not fit leaves as a
 * UsageError, which the caller words for its own command. The shared lists are function-local
 * statics handed out by reference, so they are complete even when another file asks during static
 * initialization.
 */
#include "cli/Subcommand.hpp"

namespace draftpen {

const std::vector<OptionSpec>& pitchOptions() {
    static const std::vector<OptionSpec> options = {
        {"cpi", 0, "N", "the pitch, characters per inch (default 10)", pitchRule},
        {"lpi", 0, "N", "the line spacing, lines per inch (default 6)", pitchRule},
    };
    return options;
}

const std::vector<OptionSpec>& sheetOptions() {
    static const std::vector<OptionSpec> options = {
        {"paper", 0, "SIZE", "letter (the default), legal, a4, or WxH inches"},
        {"offset", 0, "X,Y", "inches from the top left corner to line 1, column 1"},
        {"lf-returns", 0, "", "the printer returns with each line feed"},
        {"checks-per-sheet", 0, "N", "check forms on each sheet, 1 (the default) to 3", checksPerSheetRule},
        {"form-height", 0, "IN", "inches from one form's line 1 to the next's (3.5)", formHeightRule},
        {"grid", 0, "", "draw a ruler of lines and columns (PDF and PNG)"},
    };
    return options;
}

const std::vector<OptionSpec>& paperOptions() {
    static const std::vector<OptionSpec> options = joined(pitchOptions(), sheetOptions());
    return options;
}

const std::vector<OptionSpec>& drawnOptions() {
    static const std::vector<OptionSpec> options = {
        {"pdf", 0, "FILE", "write a PDF of every page (- for standard output)"},
        {"png", 0, "FILE", "write a PNG of page 1 (- for standard output)"},
        {"force", 0, "", "write the PDF or PNG to standard output even if a terminal"},
    };
    return options;
}

// `first` is taken by value and grown, so the shared list a caller passes in stays as it was.
std::vector<OptionSpec> joined(std::vector<OptionSpec> first, const std::vector<OptionSpec>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

ProgramSettings settingsFrom(const CommandLine& line, Disk& disk) {
    return settingsOver(loadProgramSettings(disk), line);
}

// Works on its own copy of the settings; one that throws halfway leaves the caller's unchanged.
ProgramSettings settingsOver(ProgramSettings settings, const CommandLine& line) {
    for (const CommandLine::Given& g : line.options) {
        if (g.name == "grid") settings.paper.grid = true;
        if (g.name == "first-form" && g.number) settings.firstForm = static_cast<int>(*g.number);
        // A command's line carries options of its own too, so a name that is no setting is passed
        // over without complaint.
        if (!isSettingsOption(g.name)) continue;
        // An empty string means the value was taken; anything else is the reason it was refused.
        const std::string why =
            g.number ? setSettingsNumber(settings, g.name, *g.number) : setSettingsOption(settings, g.name, g.value);
        if (!why.empty()) throw UsageError(why);
        std::string given = "--";
        given.append(g.name);
        // paperSource yields null for a name whose origin it does not keep.
        if (std::string* source = paperSource(settings.paper, g.name)) *source = given;
        if (g.name == "printer") settings.printerSource = given;
    }
    // Checked after the loop, so the outcome for options that depend on each other does not hang
    // on their order.
    if (const Result<void> fits = checkPaperOptions(settings.paper); !fits) throw UsageError(fits.error().reason);
    // A form of the sheet the settings describe.
    const int forms = settings.paper.checksPerSheet;
    if (settings.firstForm && forms == 1) throw UsageError("--first-form goes with checks-per-sheet above 1");
    // LPT1 takes each check as it always did: no form of a sheet is kept for it.
    if (settings.firstForm && !settings.printsJobs())
        throw UsageError("--first-form goes with a CUPS printer, which takes a sheet of checks as one job");
    // With three forms on a sheet, --first-form 4 ends here; a one-form sheet was refused above.
    if (settings.firstForm && *settings.firstForm > forms)
        throw UsageError("--first-form needs a form of the sheet, 1 to " + std::to_string(forms) + ", not '" +
                         std::to_string(*settings.firstForm) + "'");
    return settings;
}

PaperOptions paperOptionsFrom(const CommandLine& line, Disk& disk) { return settingsFrom(line, disk).paper; }

}  // namespace draftpen
