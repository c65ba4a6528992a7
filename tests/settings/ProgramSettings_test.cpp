// draftpen.toml: the printer and its paper kept in a file a person edits,
// read by the program and its commands alike, the options over it.
#include "settings/ProgramSettings.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/Subcommands.hpp"
#include "cli/spoolCommand.hpp"
#include "support/Cases.hpp"
#include "support/MemoryCommandIo.hpp"
#include "support/MemoryDisk.hpp"
#include "support/RunSubcommand.hpp"

namespace draftpen {
namespace {

using namespace test;

// Parses the text over fresh defaults and under the name draftpen.toml, so the sources and
// messages expected below begin with that name. A SettingsError goes on to the caller: refusal
// turns it into its text, and in a test that calls this directly it fails the test.
ProgramSettings read(std::string_view text) {
    ProgramSettings s;
    readSettingsText(s, text, "draftpen.toml");
    return s;
}

// Gives the message of the refusal, or "(taken)" where the text was read without one, so that a
// case accepted by mistake shows up as a plain mismatch of texts.
std::string refusal(std::string_view text) {
    try {
        read(text);
    } catch (const SettingsError& e) {
        return e.what();
    }
    return "(taken)";
}

TEST(ProgramSettings, EverySettingIsReadWithTheLineItCameFrom) {
    const ProgramSettings s = read(
        "# the office laser\n"
        "printer = \"Office\"\n"
        "feed = \"continuous\"\n"
        "cpi = 17\n"
        "lpi = 7.5\n"
        "paper = \"a4\"\n"
        "offset = [0.25, 0.5]\n"
        "lf-returns = true\n");
    EXPECT_EQ(s.printer, "Office");
    EXPECT_EQ(s.printerSource, "draftpen.toml line 2");
    EXPECT_TRUE(s.printsJobs());
    EXPECT_FALSE(s.takesPages());  // said so, though a queue takes pages by default
    EXPECT_EQ(s.paper.cpi, 17);
    EXPECT_EQ(s.paper.lpi, 7.5);
    // A4 is 210 mm wide, and 210 / 25.4 is about 8.268 in, hence the tolerance. Values such as
    // 7.5, 0.25 and 0.5 have an exact binary form and are compared outright.
    EXPECT_NEAR(s.paper.widthIn, 210 / 25.4, 1e-9);
    EXPECT_EQ(s.paper.offsetX, 0.25);
    EXPECT_EQ(s.paper.offsetY, 0.5);
    EXPECT_TRUE(s.paper.lfReturns);
    EXPECT_EQ(s.paper.sources.cpi, "draftpen.toml line 4");
    EXPECT_EQ(s.paper.sources.lpi, "draftpen.toml line 5");
    EXPECT_EQ(s.paper.sources.paper, "draftpen.toml line 6");
    EXPECT_EQ(s.paper.sources.offset, "draftpen.toml line 7");
    // The text has no checks-per-sheet, so this is the default: one check to a sheet.
    EXPECT_EQ(s.paper.checksPerSheet, 1);

    // The two keys are judged together against the paper: 3 forms of 3.666 in take 10.998 in, just
    // inside the 11 in of the default sheet. Rounding the height up to 3.667 would make it 11.001
    // in and have the text refused.
    const ProgramSettings forms = read("checks-per-sheet = 3\nform-height = 3.666\n");
    EXPECT_EQ(forms.paper.checksPerSheet, 3);
    EXPECT_EQ(forms.paper.formHeightIn, 3.666);
    EXPECT_EQ(forms.paper.sources.checksPerSheet, "draftpen.toml line 1");
    EXPECT_EQ(forms.paper.sources.formHeight, "draftpen.toml line 2");
}

TEST(ProgramSettings, NoFileMeansLpt1OnContinuousFormsAndTheDefaults) {
    std::chrono::milliseconds clock{0};
    MemoryDisk disk(clock);
    // The disk is empty. A missing file is no error but leaves each setting at its default, and
    // the sources say "default" so that a later message can tell where a value came from.
    const ProgramSettings s = loadProgramSettings(disk);
    EXPECT_EQ(s.printer, "LPT1");
    EXPECT_FALSE(s.printsJobs());
    EXPECT_FALSE(s.takesPages());
    EXPECT_EQ(s.paper.cpi, 10);
    EXPECT_EQ(s.paper.sources.cpi, "default");
    EXPECT_EQ(s.paper.sources.offset, "default");
}

TEST(ProgramSettings, WhichPrintersTakePages) {
    EXPECT_TRUE(read("printer = \"Office\"\n").takesPages());
    EXPECT_TRUE(read("printer = \"ipp://10.0.0.5/ipp/print\"\n").takesPages());
    EXPECT_TRUE(read("feed = \"pages\"\n").takesPages());  // LPT1 served by a spooler that makes PDFs
    // Taking pages and printing jobs are separate answers: feed decides the first here, while the
    // printer is still LPT1, which gets its bytes written to it and no job.
    EXPECT_FALSE(read("feed = \"pages\"\n").printsJobs());
    EXPECT_FALSE(read("printer = \"LPT1\"\n").takesPages());
}

// Each case pairs a text with the beginning of its refusal. A fault in one value names its line;
// one that shows only when values are put together, such as an offset off the paper or a record
// without widths, names just the file, except that forms that do not fit name the line of the
// forms' key read last.
TEST(ProgramSettings, ABadLineIsRefusedWithTheFileTheLineAndWhatIsWrong) {
    // The fit is worked out from the whole text. Three forms of 3.75 in take 11.25 in of an 11 in
    // sheet. With an offset of 1 in down the page only 10 in are left, so three forms of 3.5 in,
    // 10.5 in together, are refused although they would fit without the offset.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cpi = 17\ncpi = = 3\n", "draftpen.toml line 2: "},  // the parser's own words follow
        {"cpi = 17\npitch = 12\n",
         "draftpen.toml line 2: 'pitch' is no setting (printer, feed, cpi, lpi, paper, offset, lf-returns, "
         "checks-per-sheet, form-height, journal, date-order, [positive-pay])"},
        {"grid = true\n",  // an option of page and sample, no setting
         "draftpen.toml line 1: 'grid' is no setting (printer, feed, cpi, lpi, paper, offset, lf-returns, "
         "checks-per-sheet, form-height, journal, date-order, [positive-pay])"},
        {"cpi = \"17\"\n", "draftpen.toml line 1: cpi takes a number"},
        {"\n\ncpi = 0\n", "draftpen.toml line 3: cpi needs a number from 1 to 100, not '0'"},
        {"lpi = inf\n", "draftpen.toml line 1: lpi needs a number from 1 to 100, not 'inf'"},
        // A number is quoted as the number it is, never as a reprint of it.
        {"cpi = 100000\n", "draftpen.toml line 1: cpi needs a number from 1 to 100, not '100000'"},
        {"lpi = nan\n", "draftpen.toml line 1: lpi needs a number from 1 to 100, not 'nan'"},
        {"offset = [0.25, -inf]\n",
         "draftpen.toml line 1: offset needs X,Y in inches, neither below 0, not '0.25,-inf'"},
        {"offset = [0.25, \"0.5\"]\n", "draftpen.toml line 1: offset takes two numbers, [X, Y] in inches"},
        {"paper = \"b5\"\n",
         "draftpen.toml line 1: paper needs letter, legal, a4 or WxH in inches from 1 to 50, not 'b5'"},
        {"paper = 11\n", "draftpen.toml line 1: paper takes a text in quotes"},
        {"offset = [0.25]\n", "draftpen.toml line 1: offset takes two numbers, [X, Y] in inches"},
        {"offset = \"0.25,0.5\"\n", "draftpen.toml line 1: offset takes two numbers, [X, Y] in inches"},
        {"offset = [-1, 0]\n", "draftpen.toml line 1: offset needs X,Y in inches, neither below 0, not '-1,0'"},
        {"offset = [9, 0]\n", "draftpen.toml: offset 9,0 lies off the 8.5x11 in paper"},
        {"feed = \"roll\"\n", "draftpen.toml line 1: feed needs pages or continuous, not 'roll'"},
        {"checks-per-sheet = 4\n", "draftpen.toml line 1: checks-per-sheet needs a whole number from 1 to 3, not '4'"},
        {"checks-per-sheet = \"3\"\n", "draftpen.toml line 1: checks-per-sheet takes a whole number"},
        {"form-height = 0\n", "draftpen.toml line 1: form-height needs a number from 0.5 to 50, not '0'"},
        // Forms that do not fit: the line of the forms' key read last.
        {"checks-per-sheet = 3\nform-height = 3.75\n",
         "draftpen.toml line 2: form-height 3.75 for 3 checks a sheet takes 11.25 in, more than the 11 in of the "
         "8.5x11 in paper"},
        {"form-height = 3.5\noffset = [0, 1]\nchecks-per-sheet = 3\n",
         "draftpen.toml line 3: form-height 3.5 for 3 checks a sheet takes 10.5 in, more than the 10 in below the "
         "1 in offset on the 8.5x11 in paper"},
        // An offset off the paper is the file's, even where forms' keys were read.
        {"checks-per-sheet = 3\noffset = [9, 0]\n", "draftpen.toml: offset 9,0 lies off the 8.5x11 in paper"},
        {"printer = \"\"\n", "draftpen.toml line 1: printer needs a queue name, an ipp:// address or LPT1"},
        {"lf-returns = 1\n", "draftpen.toml line 1: lf-returns takes true or false"},
        {"[printer]\nname = \"Office\"\n", "draftpen.toml line 1: printer takes a text in quotes"},
        // The bank's layout, key by key and field by field.
        {"positive-pay = 1\n", "draftpen.toml line 1: positive-pay is a table, [positive-pay]"},
        {"[positive-pay]\nformat = \"xml\"\n", "draftpen.toml line 2: positive-pay.format takes \"fixed\" or \"csv\""},
        {"[positive-pay]\nbank = \"x\"\n", "draftpen.toml line 2: 'bank' is no key of [positive-pay] (format, "},
        {"[positive-pay]\ncolumns = [\"memo\"]\n", "draftpen.toml line 2: positive-pay.columns 'memo' is no field"},
        {"[positive-pay]\ncolumns = [{ field = \"check\", width = 0 }]\n",
         "draftpen.toml line 2: positive-pay.columns width takes a whole number from 1 to 1000"},
        {"[positive-pay]\ncolumns = [{ field = \"check\", fill = \"00\" }]\n",
         "draftpen.toml line 2: positive-pay.columns fill takes one character in quotes"},
        {"[positive-pay]\ncolumns = [{ width = 3 }]\n",
         "draftpen.toml line 2: positive-pay.columns a field needs field or text"},
        {"[positive-pay]\nformat = \"fixed\"\ncolumns = [\"check\"]\n",
         "draftpen.toml: each field of the check record needs a width in a fixed-width file"},
        {"[positive-pay]\ntrailer-record = [\"payee\"]\n", "draftpen.toml: the trailer record has no field 'payee'"},
        {"[positive-pay]\ndate-format = \"%B\"\n", "draftpen.toml: a date format knows %Y, %y, %m, %d and %%"},
    };
    forEachCase(
        cases, [](const auto& c) { return visible(c.first); },
        [](const auto& c) {
            const std::string said = refusal(c.first);
            // Only as much of the message is compared as the case spells out. A message shorter
            // than that is taken whole by substr and fails the comparison, and what was really
            // said is printed with it.
            EXPECT_EQ(said.substr(0, c.second.size()), c.second) << said;
            // A prefix that ends in ": " would match a message with nothing behind it, so here
            // some words must follow.
            if (c.second.ends_with(": ")) {
                EXPECT_GT(said.size(), c.second.size());
            }
        });
}

TEST(ProgramSettings, ARefusedFileChangesNothing) {
    // The first line is good and the second is not, so cpi = 17 has been seen by the time the
    // refusal comes. The caller's settings must still hold 10 with the source "default": either
    // the whole text is taken or none of it, and a caller that catches the error can go on with
    // what it had.
    ProgramSettings s;
    EXPECT_THROW(readSettingsText(s, "cpi = 17\nlpi = 0\n", "draftpen.toml"), SettingsError);
    EXPECT_EQ(s.paper.cpi, 10);
    EXPECT_EQ(s.paper.sources.cpi, "default");
}

// The register program started as main starts it: what settings it got.
struct Started {
    // No run in these tests gives -1: a run that starts the program gives 0 and a refused one
    // gives 2.
    int status = -1;
    std::optional<ProgramSettings> settings;  // none: the program never ran
    std::string err;
};

// Runs one command line on a disk and streams of its own, so nothing carries over from call to
// call. Without a file the disk has no draftpen.toml at all, which is not the same as an empty
// one. In place of the program a callback takes down the settings, so they are present exactly
// when the command line and the file were both accepted.
Started start(const std::vector<std::string>& args, const std::optional<std::string>& file) {
    std::chrono::milliseconds clock{0};
    MemoryDisk disk(clock);
    if (file) disk.write("draftpen.toml", *file);
    MemoryCommandIo io;
    Started run;
    // The settings come by reference and are copied into run, since the tests look at them after
    // the command line has returned. The 0 stands for a program that ended well.
    CommandContext context{io, disk, [&run](const ProgramSettings& s) {
                               run.settings = s;
                               return 0;
                           }};
    run.status = runCommandLine(args, context);
    run.err = io.standardError;
    return run;
}

TEST(ProgramSettings, TheOptionsOverrideTheFileForTheRun) {
    // cpi is in both places, so the option's 12 replaces the file's 17 and the source becomes
    // "--cpi". lpi is in the file alone and keeps both its value and its line, which shows that an
    // option replaces its own setting and not the file as a whole.
    const Started run =
        start({"--cpi", "12", "--printer", "ipp://10.0.0.5/ipp/print"}, "printer = \"Office\"\ncpi = 17\nlpi = 8\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(run.settings);
    EXPECT_EQ(run.settings->printer, "ipp://10.0.0.5/ipp/print");
    EXPECT_EQ(run.settings->printerSource, "--printer");
    EXPECT_EQ(run.settings->paper.cpi, 12);
    EXPECT_EQ(run.settings->paper.sources.cpi, "--cpi");
    EXPECT_EQ(run.settings->paper.lpi, 8);
    EXPECT_EQ(run.settings->paper.sources.lpi, "draftpen.toml line 3");

    const Started bare = start({}, "feed = \"pages\"\n");
    ASSERT_TRUE(bare.settings);
    EXPECT_TRUE(bare.settings->takesPages());
}

// --first-form is a form of the sheet the settings describe, for one run.
TEST(ProgramSettings, TheFirstFormIsAFormOfTheSheet) {
    // The file names a queue because the option is refused for LPT1, and 3 is the last form a
    // sheet of 3 has.
    const Started run = start({"--first-form", "3"}, "printer = \"Office\"\nchecks-per-sheet = 3\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.settings->firstForm, 3);
    // Without the option the value stays empty and does not become 1, so "not asked for" can be
    // told from "the first form".
    EXPECT_EQ(start({}, "checks-per-sheet = 3\n").settings->firstForm, std::nullopt);
    // No file here: printer and sheet come from options too, so the check against the sheet has to
    // wait until the options are merged.
    EXPECT_EQ(start({"--printer", "Office", "--checks-per-sheet", "2", "--first-form", "2"}, std::nullopt)
                  .settings->firstForm,
              2);
    // There are two stages. A value outside 1 to 3, or not whole, is refused on its own, before
    // sheet or printer is looked at: 4 on a sheet of 3 fails there though the printer is LPT1. A 3
    // on a sheet of 2 passes that stage and fails against the sheet, and a 2 that fits its sheet
    // can still fail for the printer.
    const std::vector<std::pair<std::vector<std::string>, std::string>> refused{
        {{"--first-form", "2"}, "draftpen: --first-form goes with checks-per-sheet above 1\n"},
        {{"--printer", "Office", "--checks-per-sheet", "2", "--first-form", "3"},
         "draftpen: --first-form needs a form of the sheet, 1 to 2, not '3'\n"},
        {{"--checks-per-sheet", "2", "--first-form", "2"},
         "draftpen: --first-form goes with a CUPS printer, which takes a sheet of checks as one job\n"},
        {{"--checks-per-sheet", "3", "--first-form", "4"}, "draftpen: --first-form needs a whole number from 1 to 3"},
        {{"--checks-per-sheet", "3", "--first-form", "1.5"}, "draftpen: --first-form needs a whole number"},
    };
    for (const auto& [args, said] : refused) {
        const Started bad = start(args, std::nullopt);
        EXPECT_EQ(bad.status, 2) << said;
        EXPECT_FALSE(bad.settings);
        EXPECT_EQ(bad.err.substr(0, said.size()), said);
    }
}

TEST(ProgramSettings, ABadFileStopsTheProgramBeforeItStarts) {
    // A fault in the file is told without the hint to try --help, which would not help with it; a
    // fault in the arguments, as in the next two runs, ends with that hint. The messages are
    // compared whole, so the hint is checked both ways.
    const Started run = start({}, "cpi = 17\nlpi = 0\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_FALSE(run.settings);
    EXPECT_EQ(run.err, "draftpen: draftpen.toml line 2: lpi needs a number from 1 to 100, not '0'\n");

    const Started option = start({"--feed", "roll"}, std::nullopt);
    EXPECT_EQ(option.status, 2);
    EXPECT_FALSE(option.settings);
    EXPECT_EQ(option.err,
              "draftpen: --feed needs pages or continuous, not 'roll'\nTry 'draftpen --help' for more information.\n");

    // --cpi takes the 12 as its value, which leaves "checks" as a stray word, and that is read as
    // the name of a command.
    const Started stray = start({"--cpi", "12", "checks"}, std::nullopt);
    EXPECT_EQ(stray.status, 2);
    EXPECT_EQ(stray.err, "draftpen: unknown command 'checks'\nTry 'draftpen --help' for more information.\n");
}

// A file nested beyond reason would make the parser recurse until the
// stack ends, and one past the read limit would lose its last lines unsaid:
// both are refused before they are parsed, and the program does not start.
TEST(ProgramSettings, AFileTooDeepOrTooLargeIsRefusedBeforeItIsParsed) {
    // Each dot in a key opens a table inside the one before, so this key of 20000 dots is 20000
    // levels deep without a single bracket.
    std::string dotted = "a";
    for (int i = 0; i < 20000; ++i) dotted += ".a";
    // 4 << 20 is 4194304, so the comment alone is 4 MiB against a limit of 64 KiB. The setting
    // stands behind it: a reader that merely stopped at the limit would find a harmless comment
    // and start with cpi at its default.
    const std::string huge = std::string(4 << 20, '#') + "\ncpi = 17\n";
    struct Case {
        std::string file, err;
    };
    // The depth is judged ahead of the grammar: the square brackets are balanced, the braces are
    // never closed, and both get the same message. The cpi line in front of the long key shows
    // that the line is counted and not just given as 1.
    const std::vector<Case> cases{
        {"cpi = 17\n" + dotted + " = 1\n", "draftpen.toml line 2: nested deeper than 32 levels, which no setting is"},
        {"x = " + std::string(10000, '[') + std::string(10000, ']') + "\n",
         "draftpen.toml line 1: nested deeper than 32 levels, which no setting is"},
        {"x = " + std::string(5000, '{') + "\n",
         "draftpen.toml line 1: nested deeper than 32 levels, which no setting is"},
        {huge, "draftpen.toml: larger than 64 KiB, which no settings file needs; nothing of it is taken"},
    };
    forEachCase(
        cases, [](const Case& c) { return c.err; },
        [](const Case& c) {
            const Started run = start({}, c.file);
            EXPECT_EQ(run.status, 2);
            EXPECT_FALSE(run.settings);
            EXPECT_EQ(run.err, "draftpen: " + c.err + "\n");
        });
    // Dots and brackets in quoted texts and comments, and a number's point, nest nothing.
    const std::string many(100, '.');
    // Each run of 100 dots is far past the 32 levels, so counting a single one of them would have
    // the text refused. The journal's text in ''' goes over a line break, so the scan must
    // remember that it is inside quotes from one line to the next. The 17.5 checks the point of a
    // number, with a comment right behind it.
    const ProgramSettings taken = read("# " + many + std::string(100, '[') + "\nprinter = \"" + many + "[[[\"\n" +
                                       "journal = '''" + many + "\n" + many + "'''\ncpi = 17.5 # " + many + "\n");
    EXPECT_EQ(taken.printer, many + "[[[");
    EXPECT_EQ(taken.paper.cpi, 17.5);
}

TEST(ProgramSettings, PageSampleAndSpoolReadTheFileToo) {
    std::chrono::milliseconds clock{0};
    MemoryDisk disk(clock);
    disk.write("draftpen.toml", "paper = \"legal\"\nlpi = 0\n");
    MemoryCommandIo io;
    io.standardInput = "AB\r\n";
    // The input is ready on standard input, yet nothing reaches standard output: the file is
    // checked before any page is made. The message carries the subcommand's own name in front.
    EXPECT_EQ(runSubcommand("page", {"-"}, io, disk), 2);
    EXPECT_EQ(io.standardError, "draftpen page: draftpen.toml line 2: lpi needs a number from 1 to 100, not '0'\n");
    EXPECT_EQ(io.standardOutput, "");

    disk.write("draftpen.toml", "cpi = 17\noffset = [0.5, 1]\n");
    CommandLineParse parsed;
    // The parsed line is put together by hand, with option names without their dashes, to test the
    // merging alone. cpi is in the file as well and the option wins; the offset is only in the
    // file and keeps its line.
    parsed.line.options = {{"command", "cat"}, {"cpi", "12"}};
    const SpoolRequest request = spoolRequestFrom(parsed.line, disk);
    EXPECT_EQ(request.options.cpi, 12);
    EXPECT_EQ(request.options.offsetX, 0.5);
    EXPECT_EQ(request.options.offsetY, 1);
    EXPECT_EQ(request.options.sources.offset, "draftpen.toml line 2");
    // A PDF spooler under settings for continuous forms says what that does.
    EXPECT_NE(request.notice.find("feed = \"pages\""), std::string::npos) << request.notice;
    disk.write("draftpen.toml", "feed = \"pages\"\n");
    // With feed = "pages" the settings agree with a command that gets PDFs, so there is nothing to
    // point out.
    EXPECT_EQ(spoolRequestFrom(parsed.line, disk).notice, "");
    parsed.line.options.push_back({"raw", ""});
    // Without the file the feed is back to continuous, the state that brought the notice above, so
    // its absence now is owed to raw alone.
    disk.remove("draftpen.toml");
    EXPECT_EQ(spoolRequestFrom(parsed.line, disk).notice, "");  // a raw printer takes the bytes as they are

    // sample's table goes by the file's pitch and feed, as the real checks will.
    disk.write("draftpen.toml", "cpi = 17\nfeed = \"pages\"\n");
    // A fresh set of streams, as io still holds what page said. The 6 lines per inch expected
    // below are the default: the file sets only cpi and feed.
    MemoryCommandIo sample;
    ASSERT_EQ(runSubcommand("sample", {"--explain", "--checks", "2"}, sample, disk), 0) << sample.standardError;
    EXPECT_TRUE(sample.standardOutput.starts_with("Where each field starts, at 17 characters and 6 lines per inch,"))
        << sample.standardOutput;
    EXPECT_NE(sample.standardOutput.find("each check starts a fresh sheet at line 1, column 1"), std::string::npos)
        << sample.standardOutput;
}

}  // namespace
}  // namespace draftpen

namespace draftpen {
namespace {

using namespace test;

TEST(ProgramSettingsJournal, TheJournalAndTheDateOrderComeFromTheFileOrTheOptions) {
    const ProgramSettings none = read("cpi = 17\n");
    EXPECT_EQ(none.journal, "");  // no journal unless one is asked for
    EXPECT_EQ(none.dateOrder, DateOrder::mdy);
    const ProgramSettings file = read("journal = \"checks.csv\"\ndate-order = \"dmy\"\n");
    EXPECT_EQ(file.journal, "checks.csv");
    EXPECT_EQ(file.dateOrder, DateOrder::dmy);

    // The options are given in both spellings, with a space and with an equals sign. mdy is the
    // default too, but the file says dmy, so getting mdy back proves that the option was applied
    // over the file.
    const Started run =
        start({"--journal", "other.csv", "--date-order=mdy"}, "journal = \"checks.csv\"\ndate-order = \"dmy\"\n");
    ASSERT_TRUE(run.settings) << run.err;
    EXPECT_EQ(run.settings->journal, "other.csv");
    EXPECT_EQ(run.settings->dateOrder, DateOrder::mdy);

    EXPECT_EQ(refusal("date-order = \"ymd\"\n"), "draftpen.toml line 1: date-order needs mdy or dmy, not 'ymd'");
    EXPECT_EQ(refusal("journal = \"\"\n"), "draftpen.toml line 1: journal needs a file name");
    EXPECT_EQ(refusal("journal = true\n"), "draftpen.toml line 1: journal takes a text in quotes");
    // The same wrong value as an option: the message names --date-order in place of the file and
    // line, and the hint follows.
    const Started bad = start({"--date-order", "ydm"}, std::nullopt);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err,
              "draftpen: --date-order needs mdy or dmy, not 'ydm'\nTry 'draftpen --help' for more information.\n");
}

}  // namespace
}  // namespace draftpen

namespace draftpen {
namespace {

// The README's example is a settings file the program takes as it stands.
TEST(ProgramSettings, TheReadmesExampleIsTakenWhole) {
    std::ifstream in(std::string(DRAFTPEN_SOURCE_DIR) + "/README.md");
    std::ostringstream all;
    // If the README cannot be opened, the text stays empty and the search for the fence below
    // fails the test.
    all << in.rdbuf();
    const std::string readme = all.str();
    // The opening fence with its line break is 8 characters, so the example starts at from + 8 and
    // is to - from - 8 long, without the closing fence. The first toml block of the README is the
    // one taken.
    const std::size_t from = readme.find("```toml\n");
    ASSERT_NE(from, std::string::npos);
    const std::size_t to = readme.find("```", from + 8);
    ASSERT_NE(to, std::string::npos);
    ProgramSettings s;
    ASSERT_NO_THROW(readSettingsText(s, readme.substr(from + 8, to - from - 8), "draftpen.toml"));
    EXPECT_EQ(s.printer, "Office");
    EXPECT_EQ(s.paper.cpi, 17);
    EXPECT_EQ(s.paper.offsetX, 0.25);
    // Lines count from the first one inside the fence, so adding or moving a line above offset in
    // the README's example changes this number.
    EXPECT_EQ(s.paper.sources.offset, "draftpen.toml line 8");
}

}  // namespace
}  // namespace draftpen
