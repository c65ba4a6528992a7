/*
 * Checks what the page subcommand makes of raw printer bytes: its text view, PDF or PNG, its
 * warnings and its exit status. Tests named PageCommand call page(args, io) in process, mostly
 * with a MemoryCommandIo that supplies files, standard input and induced failures and keeps what
 * was written. Tests named PageProgram run the built binary through a shell in a scratch directory
 * and need DRAFTPEN_BINARY in the environment. Both groups compare against the same worked check
 * text, header lines and warning text, so a change in wording or layout shows up in both. Exit
 * status 0 means the page was made, 1 that an input or output failed, and 2 that the request
 * itself was refused.
 */
#include "cli/Subcommands.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "model/PaperPage.hpp"
#include "render/PaperRender.hpp"
#include "support/Cases.hpp"
#include "support/CheckBytes.hpp"
#include "support/ChildProgram.hpp"
#include "support/FaultyFileSystem.hpp"
#include "support/MemoryCommandIo.hpp"
#include "support/MemoryPlatform.hpp"
#include "platform/PosixDisk.hpp"
#include "support/PdfWords.hpp"
#include "support/RunSubcommand.hpp"

namespace draftpen {
namespace {

using namespace test;

// The text view's first line: the paper options and where each came from.
const std::string defaultHeader =
    "10 cpi (default) \u00b7 6 lpi (default) \u00b7 letter 8.5 x 11 in (default) \u00b7 offset 0.00, 0.00 in (default)\n";
// Differs from the default header only in its first entry: the number changes, and the source in
// brackets names the option that set it.
const std::string header15 =
    "15 cpi (--cpi) \u00b7 6 lpi (default) \u00b7 letter 8.5 x 11 in (default) \u00b7 offset 0.00, 0.00 in (default)\n";

// Joins the worked check's paper lines, ending the last one in a newline too, which is how the
// text view closes a page. The result has no header line, so tests put the header they expect in
// front of it.
std::string workedText() {
    std::string text;
    for (const std::string& line : workedCheckPaperLines()) text += line + "\n";
    return text;
}

const std::string workedWarnings =
    "draftpen page: page 1, line 3: columns 99-106 fall past the right edge, 8.5 in at 10 cpi\n"
    "draftpen page: page 1, line 8: columns 112-118 fall past the right edge, 8.5 in at 10 cpi\n"
    "draftpen page: page 1, line 11: columns 86-115 fall past the right edge, 8.5 in at 10 cpi\n";

// With no arguments the input is the file LPT1. Text that falls past the edge gives warnings on
// standard error but is still kept in the text view, and the status stays 0.
TEST(PageCommand, ReadsLpt1AndWritesTheTextWithItsWarnings) {
    MemoryCommandIo io;
    io.files["LPT1"] = checkBytes(1);
    EXPECT_EQ(page({}, io), 0);
    EXPECT_EQ(io.standardOutput, defaultHeader + workedText());
    EXPECT_EQ(io.standardError, workedWarnings);
}

TEST(PageCommand, ReadsAFileOrStandardInput) {
    MemoryCommandIo io;
    io.files["CHECKS.PRN"] = checkBytes(1);
    // A name that begins with a dash can be read only after "--", which ends the options; "-q"
    // without it is an unknown option.
    io.files["-x"] = "DASHED";
    io.standardInput = "FROM STDIN";
    EXPECT_EQ(page({"--cpi", "15", "CHECKS.PRN"}, io), 0);
    EXPECT_EQ(io.standardOutput, header15 + workedText());
    EXPECT_EQ(io.standardError, "");
    // The in-memory output collects over successive calls, so it is emptied before the next run is
    // compared.
    io.standardOutput.clear();
    EXPECT_EQ(page({"-"}, io), 0);
    EXPECT_EQ(io.standardOutput, defaultHeader + "FROM STDIN\n");
    io.standardOutput.clear();
    EXPECT_EQ(page({"--", "-x"}, io), 0);
    EXPECT_EQ(io.standardOutput, defaultHeader + "DASHED\n");
}

// Forms of a sheet: a form feed goes on to the next form, which the text
// view puts on the sheet's line nearest its place. Text past the sheet's
// end is the next sheet's, on its first form, so the form feed after it
// goes on to that sheet's second. What falls off is said with its form.
TEST(PageCommand, FormsOfASheet) {
    MemoryCommandIo io;
    io.standardInput = std::string("ONE\fTWO\fTHREE") + std::string(25, '\n') + "LOW\fFOUR";
    EXPECT_EQ(page({"--checks-per-sheet", "3", "--form-height", "3.5", "-"}, io), 0);
    const std::string header =
        "10 cpi (default) \u00b7 6 lpi (default) \u00b7 letter 8.5 x 11 in (default) \u00b7 offset 0.00, 0.00 in "
        "(default) \u00b7 3 checks a sheet (--checks-per-sheet), 3.5 in apart (--form-height)\n";
    EXPECT_EQ(io.standardOutput, header + "ONE\n" + std::string(20, '\n') + "TWO\n" + std::string(20, '\n') +
                                     std::string("THREE\n\f\n     LOW\n") + std::string(19, '\n') + "FOUR\n");
    EXPECT_EQ(io.standardError, "");
    MemoryCommandIo low;
    low.standardInput = std::string("\f\f") + std::string(23, '\n') + "LOW";
    EXPECT_EQ(page({"--checks-per-sheet", "3", "--offset", "0,0.5", "-"}, low), 0);
    EXPECT_EQ(
        low.standardError,
        "draftpen page: page 1, form 3, line 24: columns 1-3 fall below the bottom edge, 11 in at 6 lpi from a 0.5 "
        "in offset\n");
    // Three forms 4 in apart would take 12 in of an 11 in sheet, so the combination is refused as
    // a usage error although each value is acceptable alone.
    EXPECT_EQ(page({"--checks-per-sheet", "3", "--form-height", "4", "-"}, low), 2);
}

// The text view's first line says each option and where it came from, so
// paper line k is output line k + 1; --plain leaves the pages alone.
TEST(PageCommand, TheTextBeginsWithTheLegendLine) {
    struct Case {
        std::vector<std::string> args;
        std::string header;
    };
    // A named paper is shown with its name and size, one given as measurements with its size
    // alone. The cases also cover both ways of giving a value, as the next argument and after an
    // equals sign.
    const std::vector<Case> cases{
        {{"--lpi", "8", "--paper", "a4", "--offset", "0.25,0.5"},
         "10 cpi (default) \u00b7 8 lpi (--lpi) \u00b7 a4 8.27 x 11.69 in (--paper) \u00b7 offset 0.25, 0.50 in "
         "(--offset)\n"},
        {{"--cpi=17", "--paper", "8.5x5"},
         "17 cpi (--cpi) \u00b7 6 lpi (default) \u00b7 8.5 x 5 in (--paper) \u00b7 offset 0.00, 0.00 in (default)\n"},
        {{"--plain", "--cpi", "17"}, ""},
    };
    forEachCase(
        cases, [](const Case& c) { return c.args.front(); },
        [](const Case& c) {
            MemoryCommandIo io;
            // The two pages come out with the form feed at the start of the second, and each page
            // ends in a newline that the input did not have.
            io.files["LPT1"] = "ONE\fTWO";
            EXPECT_EQ(page(c.args, io), 0);
            EXPECT_EQ(io.standardOutput, c.header + "ONE\n\fTWO\n");
        });
}

// Checks fed as pages land each on a sheet of its own, at the same lines.
TEST(PageCommand, ChecksFedAsPagesLandOnSheetsOfTheirOwn) {
    MemoryCommandIo io;
    MemoryCommandIo sampled;
    ScratchDir dir;
    PosixDisk disk(dir.path());
    // The sample command's output becomes the input of page, so the two commands are checked
    // against each other. An ASSERT is used because the rest means nothing without those bytes.
    ASSERT_EQ(runSubcommand("sample", {"--stubs", "--balances", "--checks", "3", "--feed", "pages"}, sampled, disk), 0);
    io.standardInput = sampled.standardOutput;
    EXPECT_EQ(page({"--plain", "--cpi", "17", "-"}, io), 0);
    std::vector<std::string> third = workedCheckPaperLines();
    third[22] = lineWith({{34, "1296.50"}});
    std::string second = workedText();
    // Both amounts are seven characters long, so the swap moves nothing else on the line.
    second.replace(second.find("3765.50"), 7, "2531.00");
    std::string thirdText;
    for (const std::string& line : third) thirdText += line + "\n";
    EXPECT_EQ(io.standardOutput, workedText() + "\f" + second + "\f" + thirdText);
}

TEST(PageCommand, WritesPdfAndPngToAFileOrStandardOutput) {
    MemoryCommandIo io;
    io.files["LPT1"] = checkBytes(1);
    EXPECT_EQ(page({"--pdf", "check.pdf"}, io), 0);
    EXPECT_EQ(io.files["check.pdf"].substr(0, 5), "%PDF-");
    // With a file named for the PDF, standard output stays empty; the text view is not written
    // beside it.
    EXPECT_EQ(io.standardOutput, "");
    EXPECT_EQ(io.standardError, workedWarnings);  // the warnings go with every form
    EXPECT_EQ(page({"--png=-", "--grid"}, io), 0);
    // The eight bytes are the PNG signature, whose carriage return and line feeds would be damaged
    // by any newline translation on the way out.
    EXPECT_EQ(io.standardOutput.substr(0, 8), "\x89PNG\r\n\x1a\n");
    io.standardOutput.clear();
    EXPECT_EQ(page({"--pdf=-"}, io), 0);
    EXPECT_EQ(io.standardOutput.substr(0, 5), "%PDF-");
}

TEST(PageCommand, BinaryOutputToATerminalIsRefusedUnlessForced) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string output;  // how standard output starts
    };
    const std::string refused = " is not written to a terminal; name a file, redirect standard output, or add --force";
    // Where two dashes appear, the one belonging to --pdf or --png names standard output and the
    // last one is the input. The cases show that --force works before or after the output option,
    // and that a terminal matters only when the image itself would go there.
    const std::vector<Case> cases{
        {{"--pdf", "-", "-"}, 2, ""},
        {{"--png=-", "-"}, 2, ""},
        {{"--pdf", "-", "--force", "-"}, 0, "%PDF-"},
        {{"--force", "--png", "-", "-"}, 0, "\x89PNG"},
        {{"--pdf", "check.pdf", "-"}, 0, ""},
        {{"--plain", "-"}, 0, "HELLO"},  // text is for the terminal
    };
    forEachCase(
        cases,
        [](const Case& c) {
            std::string name;
            for (const std::string& a : c.args) name += a + " ";
            return name;
        },
        [&](const Case& c) {
            MemoryCommandIo io;
            io.standardOutputIsTerminal = true;
            io.standardInput = "HELLO";
            EXPECT_EQ(page(c.args, io), c.status);
            // Only the start is compared, since a whole PDF or PNG is not spelled out here. For an
            // empty expected start this comparison passes whatever was written, so the refused
            // cases check for empty output separately below.
            EXPECT_EQ(io.standardOutput.substr(0, c.output.size()), c.output);
            if (c.status == 2) {
                // The refused cases both begin with their output option, so the first argument is
                // enough to tell which format the message should name.
                const bool pdf = c.args.front() == "--pdf";
                EXPECT_EQ(io.standardError, std::string("draftpen page: ") + std::string(pdf ? "a PDF" : "a PNG") +
                                                refused + "\n" + "Try 'draftpen page --help' for more information.\n");
                EXPECT_EQ(io.standardOutput, "");
            } else {
                EXPECT_EQ(io.standardError, "");
            }
        });
}

// A PNG holds a single page, so further pages are left out with a notice on standard error. That
// is not a failure: the status is 0 and the file is written.
TEST(PageCommand, APngOfSeveralPagesSaysItShowsTheFirst) {
    MemoryCommandIo io;
    io.files["LPT1"] = "ONE\fTWO\fTHREE";
    EXPECT_EQ(page({"--png", "page.png"}, io), 0);
    EXPECT_EQ(io.standardError, "draftpen page: the PNG shows page 1 of 3; --pdf shows them all\n");
    EXPECT_EQ(io.files["page.png"].substr(1, 3), "PNG");
}

// Follows the message of a usage error, status 2. A failure to read or write, status 1, is
// reported without it, because the command line was well formed.
const std::string tryHelp = "Try 'draftpen page --help' for more information.\n";

TEST(PageCommand, UsageErrorsAndFailures) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error;  // the first line of standard error
    };
    // The first nine cases are mistakes in the arguments and give 2; the last two are well-formed
    // requests that fail at the file and give 1. LPT1 exists in each run, so a bad option is not
    // hidden by a missing default input.
    const std::vector<Case> cases{
        {{"--cpi", "0"}, 2, "draftpen page: --cpi needs a number from 1 to 100, not '0'"},
        {{"--offset", "1;1"}, 2, "draftpen page: --offset needs X,Y in inches, neither below 0, not '1;1'"},
        {{"--bogus"}, 2, "draftpen page: unknown option '--bogus'"},
        {{"-q", "LPT1"}, 2, "draftpen page: unknown option '-q'"},
        {{"LPT1", "OTHER"}, 2, "draftpen page: one input file at most"},
        {{"--pdf"}, 2, "draftpen page: option '--pdf' needs a value (FILE)"},
        {{"--png="}, 2, "draftpen page: --png needs a file name"},
        {{"--pdf", "a.pdf", "--png", "b.png"}, 2, "draftpen page: one of --pdf and --png, once"},
        {{""}, 2, "draftpen page: an empty file name"},
        {{"NOTHERE"}, 1, "draftpen page: cannot read NOTHERE: No such file or directory"},
        {{"--pdf", "LOCKED.PDF"}, 1, "draftpen page: cannot write LOCKED.PDF: Permission denied"},
    };
    forEachCase(
        cases, [](const Case& c) { return c.args.front(); },
        [](const Case& c) {
            MemoryCommandIo io;
            io.files["LPT1"] = "HELLO";
            io.unwritable["LOCKED.PDF"] = true;
            EXPECT_EQ(page(c.args, io), c.status);
            // Standard error is split at its first newline: the message must match exactly, and
            // what follows must be the help hint for status 2 or nothing for status 1.
            EXPECT_EQ(io.standardError.substr(0, io.standardError.find('\n')), c.error);
            EXPECT_EQ(io.standardError.substr(io.standardError.find('\n') + 1), c.status == 2 ? tryHelp : "");
            EXPECT_EQ(io.standardOutput, "");
        });
    // Help needs no input: these runs have no LPT1, and even an input named after --help is not
    // looked for. The help text goes to standard output, leaving standard error empty.
    for (const std::vector<std::string>& asked : {std::vector<std::string>{"--help"}, {"-h"}, {"--help", "LPT1"}}) {
        MemoryCommandIo help;
        EXPECT_EQ(page(asked, help), 0);
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the text begins with the usage line.
        EXPECT_EQ(help.standardOutput.rfind("usage: draftpen page [OPTION]... [FILE]\n", 0), 0u) << help.standardOutput;
        for (const char* option : {"--cpi N", "--lpi N", "--paper SIZE", "--offset X,Y", "--lf-returns", "--grid",
                                   "--pdf FILE", "--png FILE", "-h, --help"})
            EXPECT_NE(help.standardOutput.find(option), std::string::npos) << option;
        EXPECT_EQ(help.standardError, "");
    }
    MemoryCommandIo empty;  // no LPT1 here
    EXPECT_EQ(page({}, empty), 1);
    EXPECT_EQ(empty.standardError, "draftpen page: cannot read LPT1: No such file or directory\n");
}

// A named pipe is never read, whether given by name or as the default LPT1
// (the spooler's pipe): standard input is read though.
TEST(PageCommand, RefusesANamedPipeAndReadsStandardInput) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // The message for LPT1 also mentions the spool command, and is the same whether the name was
    // given or assumed. Another pipe gets the shorter wording. An empty error marks the one case
    // that succeeds.
    const std::vector<Case> cases{
        {{},
         "draftpen page: LPT1 is a named pipe, which draftpen spool serves; page reads files, or standard input as -\n"},
        {{"--pdf", "out.pdf", "LPT1"},
         "draftpen page: LPT1 is a named pipe, which draftpen spool serves; page reads files, or standard input as -\n"},
        {{"/tmp/fifo"}, "draftpen page: /tmp/fifo is a named pipe; page reads files, or standard input as -\n"},
        {{"-"}, ""},
    };
    forEachCase(
        cases, [](const Case& c) { return c.args.empty() ? std::string("no argument") : c.args.back(); },
        [](const Case& c) {
            MemoryCommandIo io;
            io.namedPipes = {"LPT1", "/tmp/fifo"};
            io.standardInput = "FROM STDIN";
            // A pipe gives 2, unlike a file that cannot be read, which gives 1.
            EXPECT_EQ(page(c.args, io), c.error.empty() ? 0 : 2);  // refused as a usage error is
            EXPECT_EQ(io.standardError, c.error);
            EXPECT_EQ(io.standardOutput, c.error.empty() ? defaultHeader + "FROM STDIN\n" : "");
            // The refusal comes before the output file is created, so the --pdf case leaves
            // nothing behind.
            EXPECT_EQ(io.files.count("out.pdf"), 0u);
        });
}

TEST(PageCommand, AnInputBeyondTheLimitIsRefused) {
    MemoryCommandIo io;
    // One byte more than the limit is the smallest input that must be refused. Nothing may reach
    // standard output, not even the header line, although page otherwise writes while it reads.
    io.standardInput = std::string(CommandIo::inputLimit + 1, 'x');
    EXPECT_EQ(page({"-"}, io), 1);
    EXPECT_EQ(io.standardError,
              "draftpen page: cannot read standard input: it holds more than 64 MiB, the most page reads\n");
    EXPECT_EQ(io.standardOutput, "");
}

// Options equal to those a run with --cpi 15 ends up with. The source is set along with the number
// because the legend states where a value came from, and the drawings compared below must agree
// byte for byte.
PaperOptions at15Cpi() {
    PaperOptions o;
    o.cpi = 15;
    o.sources.cpi = "--cpi";
    return o;
}

// cairo dates each PDF; the rest of its bytes is what is compared.
std::string undated(std::string pdf) {
    // Cuts from the key up to, but not including, the closing bracket, so two PDFs made at
    // different moments compare equal. A PDF without the entry is returned unchanged. The argument
    // is a copy, so the caller's bytes are not altered.
    const std::size_t at = pdf.find("/CreationDate (");
    if (at != std::string::npos) pdf.erase(at, pdf.find(')', at) - at);
    return pdf;
}

// The pages go out as they are laid out: a long stream's first pieces are
// written long before it has all been read, and every output is byte for
// byte what the whole-string drawing makes of the same bytes.
TEST(PageCommand, WritesThePagesAsTheInputIsRead) {
    const std::string bytes = checkBytes(1000);
    TestPrintMarks marks;
    // The comparison drawings carry the legend and the edge marks because the command draws both
    // without being asked; leaving either out would make the bytes differ.
    marks.legend = marks.edgeMarks = true;
    struct Case {
        std::vector<std::string> args;
        std::string file;  // "" for standard output
        std::string made;  // what the whole-string drawing makes
        bool streamed;     // written as it is made (a PNG is one page, at the end)
    };
    const std::vector<Case> cases{
        {{"--cpi", "15", "-"}, "", header15 + pagesText(layOutPages(bytes, at15Cpi())), true},
        {{"--cpi", "15", "--pdf", "-", "-"}, "", renderPdf(bytes, at15Cpi(), marks), true},
        {{"--cpi", "15", "--pdf", "checks.pdf", "-"}, "checks.pdf", renderPdf(bytes, at15Cpi(), marks), true},
        {{"--cpi", "15", "--png", "checks.png", "-"}, "checks.png", renderPng(bytes, at15Cpi(), marks), false},
    };
    forEachCase(
        cases, [](const Case& c) { return c.args.size() > 3 ? c.args[2] + " " + c.args[3] : std::string("text"); },
        [&](const Case& c) {
            MemoryCommandIo io;
            io.standardInput = bytes;
            // Input is handed over 4096 bytes at a time, so that output written between two reads
            // can be told from output held back until the end.
            io.pieceSize = 4096;
            ASSERT_EQ(page(c.args, io), 0) << io.standardError;
            const std::string& got = c.file.empty() ? io.standardOutput : io.files[c.file];
            // Only a PDF carries a date, so the text and PNG are compared untouched. In the text
            // case the third argument is the input dash, which makes this index valid there too.
            if (c.args[2] == "--pdf")
                EXPECT_EQ(undated(got), undated(c.made));
            else
                EXPECT_EQ(got, c.made);
            ASSERT_FALSE(io.givenAtEachWrite.empty());
            // Each entry tells how much input had been handed over when a write happened. Streamed
            // output must come in at least four writes, the first before a quarter of the input
            // was given. The PNG's first write may come only once all of it was read.
            if (c.streamed) {
                EXPECT_GE(io.givenAtEachWrite.size(), 4u);
                EXPECT_LT(io.givenAtEachWrite.front(), bytes.size() / 4);
            } else {
                EXPECT_EQ(io.givenAtEachWrite.front(), bytes.size());
            }
        });
}

// A file is replaced whole or not at all: an output the disk takes only in
// part, or an input that fails part way, leave the old file as it was.
TEST(PageCommand, AFileIsReplacedWholeOrNotAtAll) {
    const std::string bytes = checkBytes(100);
    struct Case {
        std::vector<std::string> args;
        std::size_t room, readable;
        std::string error;
    };
    const std::string unreadable = "draftpen page: cannot read standard input: Input/output error\n";
    const std::size_t whole = std::string::npos;
    // Each case limits either the room for the output or the bytes that can be read; 1 << 30 and
    // npos stand for no limit in practice. The PNG notice of 44 pages appears only where the whole
    // input was read, since the count is not known earlier.
    const std::vector<Case> cases{
        {{"--pdf", "old.out", "-"}, 20000, whole, "draftpen page: cannot write old.out: No space left on device\n"},
        {{"--pdf", "old.out", "-"}, 1 << 30, bytes.size() / 2, unreadable},
        {{"--png", "old.out", "-"}, 1 << 30, bytes.size() / 2, unreadable},
        {{"--png", "old.out", "-"},
         1000,
         whole,
         "draftpen page: the PNG shows page 1 of 44; --pdf shows them all\n"
         "draftpen page: cannot write old.out: No space left on device\n"},
    };
    forEachCase(
        cases, [](const Case& c) { return c.args[0] + " " + c.error.substr(15, 12); },
        [&](const Case& c) {
            MemoryCommandIo io;
            io.standardInput = bytes;
            io.pieceSize = 4096;
            io.files["old.out"] = "the old one";
            io.roomFor["old.out"] = c.room;
            io.failReadAfter = c.readable;
            EXPECT_EQ(page(c.args, io), 1);
            EXPECT_EQ(io.files["old.out"], "the old one");
            // Every warning of the pages laid out is said first.
            const std::size_t lastWarning = io.standardError.rfind("fall past the right edge");
            ASSERT_NE(lastWarning, std::string::npos);
            EXPECT_EQ(io.standardError.substr(io.standardError.find('\n', lastWarning) + 1), c.error);
        });
}

// The real files, with standard error kept.
class CapturingIo : public PosixCommandIo {
public:
    using PosixCommandIo::PosixCommandIo;
    // Only error text is diverted into err; reading and writing files keep the behaviour of
    // PosixCommandIo.
    void error(std::string_view text) override { err += text; }
    std::string err;
};

TEST(PageCommand, APdfThatDoesNotFitOnTheDiskLeavesTheOldFileWhole) {
    ScratchDir dir;
    dir.write("LPT1", checkBytes(1));
    dir.write("check.pdf", "the PDF of last week");
    FaultyFileSystem full;
    // A thousand bytes are too few for the PDF, so the write runs out of space part way.
    full.spaceLeft = 1000;
    CapturingIo io(full);
    EXPECT_EQ(page({"--pdf", dir.file("check.pdf"), dir.file("LPT1")}, io), 1);
    EXPECT_EQ(io.err,
              workedWarnings + "draftpen page: cannot write " + dir.file("check.pdf") + ": No space left on device\n");
    EXPECT_EQ(dir.read("check.pdf"), "the PDF of last week");
    // The directory should hold just LPT1 and the old check.pdf; a third entry would be a partly
    // written file left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // no temporary left

    // The same request on the ordinary file system replaces the old file, showing that the refusal
    // above came from the lack of space and not from the paths.
    CapturingIo roomy;
    EXPECT_EQ(page({"--pdf", dir.file("check.pdf"), dir.file("LPT1")}, roomy), 0);
    EXPECT_EQ(dir.read("check.pdf").value_or("").substr(0, 5), "%PDF-");
}

// The built program, run by the shell in a scratch directory.
struct ProgramRun {
    // The exit status, or -1 when the program did not exit normally, for example when a signal
    // ended it.
    int status;
    std::string out, err;
};

// The arguments are pasted into the shell command as they are, so they may contain redirections.
// They come after </dev/null, and the shell applies redirections from left to right, so "<LPT1" in
// args replaces the empty input. Output is collected in files named stdout and stderr inside the
// scratch directory, which each run overwrites.
ProgramRun runProgram(const ScratchDir& dir, const std::string& args) {
    const char* binary = std::getenv("DRAFTPEN_BINARY");
    // Without the variable there is no program to run, so the test fails with this explanation
    // instead of a confusing shell error.
    if (!binary) throw std::runtime_error("DRAFTPEN_BINARY must name the built draftpen (CTest sets it)");
    const std::string command = "cd '" + dir.path() + "' && '" + binary + "' </dev/null " + args + " >stdout 2>stderr";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.read("stdout").value_or(""),
            dir.read("stderr").value_or("")};
}

TEST(PageProgram, TheBuiltProgramLaysOutLpt1) {
    ScratchDir dir;
    dir.write("LPT1", checkBytes(1));
    ProgramRun text = runProgram(dir, "page");
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out, defaultHeader + workedText());
    EXPECT_EQ(text.err, workedWarnings);

    ProgramRun piped = runProgram(dir, "page --cpi 15 - <LPT1");
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, header15 + workedText());
    EXPECT_EQ(piped.err, "");
}

// The program links neither cairo nor libcups: the paper module beside it
// brings them when a page is drawn, and without it only drawing fails.
TEST(PageProgram, TheBuiltProgramDrawsThroughItsPaperModule) {
    const char* binary = std::getenv("DRAFTPEN_BINARY");
    ASSERT_NE(binary, nullptr);
    const std::string needed = commandOutput(std::string("readelf -d '") + std::string(binary) + "'");
    // Makes sure readelf did list dependencies; with empty output the three checks below would
    // pass without proving anything.
    EXPECT_NE(needed.find("(NEEDED)"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("libcairo"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("libcups"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("libz"), std::string::npos) << needed;

    ScratchDir lone;  // the program without its module
    // Copying the binary alone into an empty directory separates it from the module that it
    // expects beside it.
    ASSERT_EQ(std::system((std::string("cp '") + std::string(binary) + "' '" + lone.file("draftpen") + "'").c_str()),
              0);
    lone.write("LPT1", "HELLO\r\n");
    const std::string run = "cd '" + lone.path() + "' && ./draftpen ";
    // The copy still runs when nothing has to be drawn, so the failure on the next line can be put
    // down to the module.
    EXPECT_EQ(std::system((run + "--version >/dev/null").c_str()), 0);
    EXPECT_NE(std::system((run + "page --pdf out.pdf 2>err").c_str()), 0);
    EXPECT_EQ(
        lone.read("err").value_or(""),
        "draftpen page: cannot draw the page: the page renderer cannot be loaded: draftpen-paper.so is missing\n");
    // No empty or partial PDF may be left when drawing could not begin.
    EXPECT_FALSE(lone.read("out.pdf"));
}

TEST(PageProgram, TheBuiltProgramWritesAPdfAtScale) {
    ScratchDir dir;
    dir.write("LPT1", checkBytes(1));
    ProgramRun pdf = runProgram(dir, "page --cpi 15 --offset 0.5,1 --pdf check.pdf");
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    EXPECT_EQ(pdf.out, "");
    PdfText found = pdfText(dir.file("check.pdf"));
    ASSERT_EQ(found.pageSizes.size(), 1u);
    // The stub balance: line 23, column 34.
    auto balance =
        std::find_if(found.words.begin(), found.words.end(), [](const PdfWord& w) { return w.text == "3765.50"; });
    ASSERT_NE(balance, found.words.end());
    EXPECT_NEAR(balance->xMin, 72 * (0.5 + 33 / 15.0), 0.5);
    EXPECT_NEAR(balance->yMin, 72 * (1 + 22 / 6.0), 0.5);

    ProgramRun png = runProgram(dir, "page --png - LPT1");
    EXPECT_EQ(png.status, 0) << png.err;
    EXPECT_EQ(png.out.substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST(PageProgram, TheBuiltProgramRefusesAPdfForItsTerminal) {
    const char* binary = std::getenv("DRAFTPEN_BINARY");
    ASSERT_NE(binary, nullptr) << "DRAFTPEN_BINARY must name the built draftpen (CTest sets it)";
    ScratchDir dir;
    dir.write("LPT1", checkBytes(1));
    // script gives the program a terminal of its own; what it shows is kept.
    auto onTerminal = [&](const std::string& args) {
        // The -e option makes script return the program's own exit status, which the checks below
        // depend on. The session record goes to /dev/null, while what the terminal displays is
        // kept in the file shown. Standard output and error arrive there mixed, so the result's
        // err is left empty and the tests search the text instead of comparing it whole.
        const std::string command =
            "cd '" + dir.path() + "' && script -qec \"'" + binary + "' " + args + "\" /dev/null </dev/null >shown 2>&1";
        const int status = std::system(command.c_str());
        return ProgramRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.read("shown").value_or(""), ""};
    };
    const ProgramRun refused = onTerminal("page --pdf - LPT1");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.out.find("draftpen page: a PDF is not written to a terminal"), std::string::npos) << refused.out;
    EXPECT_EQ(refused.out.find("%PDF"), std::string::npos);
    const ProgramRun forced = onTerminal("page --force --pdf - LPT1");
    EXPECT_EQ(forced.status, 0) << forced.out;
    EXPECT_NE(forced.out.find("%PDF-"), std::string::npos);
}

TEST(PageProgram, TheBuiltProgramsStatuses) {
    ScratchDir dir;
    // The scratch directory is still empty, so the default input is missing. LPT1 is written only
    // afterwards, so that the next runs fail for their own reasons.
    ProgramRun missing = runProgram(dir, "page");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "draftpen page: cannot read LPT1: No such file or directory\n");
    dir.write("LPT1", "HELLO");
    ProgramRun unwritable = runProgram(dir, "page --pdf no-such-dir/check.pdf");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err, "draftpen page: cannot write no-such-dir/check.pdf: No such file or directory\n");
    ProgramRun usage = runProgram(dir, "page --lpi 0");
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err, "draftpen page: --lpi needs a number from 1 to 100, not '0'\n" + tryHelp);
    // This input never ends, so the run finishes only because reading stops at the limit.
    ProgramRun endless = runProgram(dir, "page /dev/zero");
    EXPECT_EQ(endless.status, 1);
    EXPECT_EQ(endless.err, "draftpen page: cannot read /dev/zero: it holds more than 64 MiB, the most page reads\n");
    // The regular file has to go first, because mkfifo fails when the name already exists.
    ASSERT_EQ(::unlink(dir.file("LPT1").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("LPT1").c_str(), 0600), 0);        // the spooler's pipe, nobody writing
    const auto spooled = test::runDraftpen({"page"}, dir.path());  // given up on at its deadline
    EXPECT_EQ(spooled.status, 2);
    EXPECT_EQ(
        spooled.err,
        "draftpen page: LPT1 is a named pipe, which draftpen spool serves; page reads files, or standard input as -\n");
    // Opening a pipe blocks until its other end is opened too. The writer must therefore be
    // started as a separate process before the run below, which waits for the program to finish;
    // in the opposite order the shell would wait at <LPT1 for a writer that never came.
    ChildProgram writer({"/bin/sh", "-c", "printf JOB > LPT1"}, dir.path());  // meets the reader at its open
    ProgramRun fromPipe = runProgram(dir, "page --plain - <LPT1");            // standard input is read, whatever it is
    EXPECT_EQ(fromPipe.status, 0) << fromPipe.err;
    EXPECT_EQ(fromPipe.out, "JOB\n");
    // Collects the writer's status, confirming that its bytes were written and that it is not left
    // running.
    EXPECT_EQ(writer.wait(), 0);
    ProgramRun help = runProgram(dir, "--help");
    EXPECT_EQ(help.status, 0);
    // The leading newline and the padding tie each name to the start of a line in the command
    // list, so a mention elsewhere in the help does not count.
    for (const char* command : {"\n  page      ", "\n  sample    ", "\n  spool     "})
        EXPECT_NE(help.out.find(command), std::string::npos) << help.out;
    // Errors found before a subcommand is chosen carry the prefix "draftpen:" and point to the
    // general help, not to that of page.
    ProgramRun bogus = runProgram(dir, "--bogus");
    EXPECT_EQ(bogus.status, 2);
    EXPECT_EQ(bogus.err, "draftpen: unknown option '--bogus'\nTry 'draftpen --help' for more information.\n");
    ProgramRun unknown = runProgram(dir, "pgae");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "draftpen: unknown command 'pgae'\nTry 'draftpen --help' for more information.\n");
}

}  // namespace
}  // namespace draftpen
