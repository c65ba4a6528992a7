/*
 * Builds the printer bytes of a run of sample checks and puts them out as they are, as a table of
 * where each field starts, or drawn on paper. Building records, beside the bytes, the offset at
 * which each field begins and each check ends. The table and the field names of a drawing come
 * from feeding the same bytes through a PrintHead and reading its position at each recorded
 * offset. Bytes and offsets must therefore stay in step, and they are read in one pass from front
 * to back.
 */
#include "cli/sampleCommand.hpp"

#include <optional>

#include "cli/PaperOutput.hpp"
#include "settings/PrinterLayoutFile.hpp"
#include "model/NumberText.hpp"
#include "model/PrintHead.hpp"
#include "model/PrinterBytes.hpp"

namespace draftpen {
namespace {

constexpr NumberRule checksRule = wholeNumber(1, 100000);

// Text wider than the column comes back whole, pushing its row out of line but losing nothing. The
// test also keeps the unsigned width - s.size() from wrapping.
std::string padLeft(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}
std::string padRight(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

}  // namespace

CheckFields sampleRecord() {
    CheckFields f;
    f.checkDate = "03/15/90";
    f.payTo = "CITY WATER DEPT             ";  // 28 characters
    f.forReference = "ACCT 2231          ";    // 19 characters
    f.paid = 1234.5f;
    return f;
}

SamplePrint printSample(const PrinterLayout& layout, const AmountWords& words, bool stubs, bool balances, int checks,
                        PaperFeed feed, int checksPerSheet) {
    // Forms of a sheet are pages each, as far as the head goes: a form feed to the next.
    if (checksPerSheet > 1) feed = PaperFeed::pages;
    SamplePrint sample;
    CheckFields check = sampleRecord();
    check.printStubs = stubs;
    check.printBalances = stubs && balances;
    check.runningBalance = Money::of(sampleBeginningBalance);
    PrintHead head;
    for (int n = 0; n < checks; ++n) {
        // The form feed puts the next check on a sheet of its own for page.
        if (n > 0 && feed == PaperFeed::pages) sample.bytes += '\f';
        PrinterBytes out(headForNextCheck(head, feed));
        // Taken off before the check is built, so the check carries the balance after itself:
        // 3765.50 on the first, 2531.00 on the second, and below zero from the fifth, at -1172.50.
        check.runningBalance = check.runningBalance - Money::of(check.paid);
        CheckTrace fields = appendCheck(out, layout, words, check);
        // The trace counts from the start of this check's own buffer. Adding the length of the run
        // so far, form feed included, makes it count from the start of the run: after 300 bytes
        // and a form feed, offset 10 becomes 311. This has to come before the check's bytes are
        // appended.
        for (FieldStart& f : fields) f.byteOffset += sample.bytes.size();
        sample.bytes += out.bytes();
        // The end lies before the form feed that may follow, since that is added as the next check
        // begins.
        sample.checks.push_back({fields, sample.bytes.size()});
        head = out.head;
    }
    return sample;
}

// Replays the run on one PrintHead and writes a row per field with the position found there. A
// field that is not printed gets dashes and leaves the head alone.
std::string explainSample(const SamplePrint& sample, const PrinterLayout& layout, double cpi, double lpi,
                          PaperFeed feed, int checksPerSheet, double formHeightIn) {
    std::string t;
    const bool forms = checksPerSheet > 1;
    t += "Where each field starts, at " + printfShort(cpi) + " characters and " + printfShort(lpi) +
         " lines per inch,\n"
         "from line 1, column 1, where the printer stands as the first check begins;\n";
    if (forms)
        t += "each check starts a form at its line 1, column 1, " + std::to_string(checksPerSheet) + " forms a sheet " +
             printfShort(formHeightIn) + " in apart (y from the first form's line 1).\n";
    else
        t += feed == PaperFeed::pages ? "each check starts a fresh sheet at line 1, column 1.\n"
                                      : "lines run on from check to check as on continuous forms.\n";
    t += "\"new line\": the field lies left of where the output before it ended, so an\n"
         "extra CR LF moves the paper one line more than the feeds.\n\n";
    // The heading and the rows share these widths, so a change here keeps them aligned.
    auto columns = [](const std::string& printed, const std::string& line, const std::string& column,
                      const std::string& x, const std::string& y) {
        return "  " + padRight(printed, 7) + padLeft(line, 6) + padLeft(column, 8) + padLeft(x, 7) + padLeft(y, 7);
    };
    t += padLeft("check", 5) + std::string(5, ' ') + padRight("field", 22) +
         columns("printed", "line", "column", "x in", "y in") + "\n";
    // Continuous forms, on which a form feed starts a sheet, or the next form.
    PrintHead paper({0, false, forms ? checksPerSheet : 1});
    std::size_t read = 0;
    // Takes the bytes before the offset, not the one at it, so the head stands where that byte
    // will print. An offset already passed leaves the head where it is, so fields have to come in
    // byte order for their positions to be right.
    auto advanceTo = [&](std::size_t offset) {
        for (; read < offset && read < sample.bytes.size(); ++read)
            paper.take(static_cast<unsigned char>(sample.bytes[read]));
    };
    for (std::size_t c = 0; c < sample.checks.size(); ++c) {
        for (int i = 1; i <= PrinterLayout::fieldCount; ++i) {
            const FieldStart& f = sample.checks[c].fields[static_cast<std::size_t>(i - 1)];
            std::string row = padLeft(std::to_string(c + 1), 5) + padLeft(std::to_string(i), 4) + " " +
                              padRight(layout.fieldName(i), 22);
            if (!f.printed) {
                row += columns("no", "-", "-", "-", "-");
            } else {
                advanceTo(f.byteOffset);
                // Columns and lines count from 1, so column 1 is at 0.00 in and, at 10 to the
                // inch, column 26 is at 2.50 in.
                const double x = static_cast<double>(paper.column() - 1) / cpi;
                const double y =
                    paper.form() * (forms ? formHeightIn : 0) + static_cast<double>(paper.line() - 1) / lpi;
                row += columns("yes", std::to_string(paper.line()), std::to_string(paper.column()), printfFixed(x, 2),
                               printfFixed(y, 2));
                if (f.extraLine) row += "  new line";
            }
            t += row + "\n";
        }
        // Takes the rest of the check after its last field's start, so the closing line tells
        // where the check leaves the paper.
        advanceTo(sample.checks[c].end);
        t += "      the paper then stands at line " + std::to_string(paper.line()) + ", column " +
             std::to_string(paper.column());
        if (forms) t += " of form " + std::to_string(paper.form() + 1);
        t += "\n";
    }
    return t;
}

// Finds positions as explainSample does, but with a head set up for the paper of the options. The
// layout should be the one the sample was printed with, since names are looked up by field number.
std::vector<PaperNote> fieldNameNotes(const SamplePrint& sample, const PrinterLayout& layout,
                                      const PaperOptions& options) {
    std::vector<PaperNote> notes;
    PrintHead paper(headPaper(options));
    std::size_t read = 0;
    for (const SamplePrint::Check& c : sample.checks) {
        for (int i = 1; i <= PrinterLayout::fieldCount; ++i) {
            const FieldStart& f = c.fields[static_cast<std::size_t>(i - 1)];
            if (!f.printed) continue;
            // What follows a check's last printed field, a form feed included, is taken on the way
            // to the next check's first one. Offsets must lie within the sample's bytes.
            for (; read < f.byteOffset; ++read) paper.take(static_cast<unsigned char>(sample.bytes[read]));
            notes.push_back({static_cast<std::size_t>(paper.sheet()), paper.line(), paper.column(),
                             static_cast<std::size_t>(paper.form()), layout.fieldName(i)});
        }
    }
    return notes;
}

namespace {

int sampleCommand(const CommandLine& line, CommandContext& context) {
    // draftpen.toml gives the feed and the pitches unless the options do.
    const ProgramSettings settings = loadProgramSettings(context.disk);
    // Kept as optionals, so that a pitch given can be told from one left out: given, it needs a
    // table or a drawing; left out, the table takes the pitch of the settings.
    const std::optional<double> cpi = line.number("cpi"), lpi = line.number("lpi");
    const int checks = static_cast<int>(line.number("checks").value_or(1));
    PaperFeed feed = settings.paperFeed();
    // Each --feed is checked and the last one wins: continuous followed by pages ends as pages,
    // and a bad name is refused even if a good one follows.
    for (const CommandLine::Given& g : line.options) {
        if (g.name != "feed") continue;
        const std::optional<PaperFeed> named = paperFeedNamed(g.value);
        if (!named) throw UsageError("--feed takes continuous or pages, not '" + g.value + "'");
        feed = *named;
    }
    if (!line.operands.empty()) throw UsageError("no arguments but options, not '" + line.operands.front() + "'");
    const bool explain = line.has("explain");
    const PaperOutput output = paperOutputFrom(line);
    if (explain && output.drawn()) throw UsageError("one of --explain, --pdf and --png");
    refuseBinaryToTerminal(line, output, context.io);
    if ((cpi || lpi) && !explain && !output.drawn())
        throw UsageError("--cpi and --lpi go with --explain, --pdf or --png");
    // These shape the drawing alone, so with the bytes or the table they are refused, not ignored.
    for (const char* drawing : {"field-names", "paper", "offset", "lf-returns", "grid"}) {
        if (line.has(drawing) && !output.drawn())
            throw UsageError("--" + std::string(drawing) + " goes with --pdf or --png");
    }
    // The drawing takes the pitches as page does.
    const PaperOptions options = output.drawn() ? settingsOver(settings, line).paper : PaperOptions();
    // The forms of a sheet shape the bytes and the table too.
    PaperOptions sheet = output.drawn() ? options : settings.paper;
    // Applied whatever the output is, which is why these two are not among the options refused
    // above: 3 forms a sheet puts form feeds between the checks in the plain bytes too.
    if (const std::optional<double> n = line.number("checks-per-sheet")) sheet.checksPerSheet = static_cast<int>(*n);
    if (const std::optional<double> h = line.number("form-height")) sheet.formHeightIn = *h;

    AmountWords words;
    words.load();
    PrinterLayout layout;
    layout.loadFieldNames();
    loadPrinterLayout(layout, context.disk);
    const SamplePrint sample =
        printSample(layout, words, line.has("stubs"), line.has("balances"), checks, feed, sheet.checksPerSheet);
    if (output.drawn()) {
        TestPrintMarks marks;
        marks.legend = marks.edgeMarks = true;
        if (line.has("field-names")) marks.notes = fieldNameNotes(sample, layout, options);
        return writePaper(context.io, "draftpen sample: ", "the sample", sample.bytes, options, output, marks);
    }
    const std::string out =
        explain ? explainSample(sample, layout, cpi.value_or(settings.paper.cpi), lpi.value_or(settings.paper.lpi),
                                feed, sheet.checksPerSheet, sheet.formHeightIn)
                : sample.bytes;
    if (const Result<void> written = context.io.writeOutput("-", out); !written) {
        context.io.error("draftpen sample: cannot write the output: " + written.error().reason + "\n");
        return 1;
    }
    return 0;
}

}  // namespace

// The entry is built on the first call, and later calls return the same one.
const Subcommand& sampleSubcommand() {
    static const Subcommand entry = {
        "sample",
        "",
        "the bytes C)hecks sends for a sample check, for a test print",
        "Writes what C)hecks sends for the sample bill (CITY WATER DEPT, 1234.50), with\n"
        "the layout of DRAFTPEN.INS here, for a test print:\n"
        "  draftpen sample | draftpen page -\n"
        "or draws it itself, each field's name beside it:\n"
        "  draftpen sample --field-names --cpi 17 --pdf test.pdf",
        joined(joined({{"stubs", 0, "", "print the stubs too"},
                       {"balances", 0, "", "print the running balance on the stubs"},
                       {"checks", 0, "N", "that many checks in one run, 1 to 100000 (default 1)", checksRule},
                       {"feed", 0, "HOW",
                        "continuous (the default): each check goes on where the\n"
                        "last ended; pages: each on a fresh sheet, FF between"},
                       {"explain", 0, "", "a table of where each field starts, not the bytes"},
                       {"cpi", 0, "N", "the pitch of the table or drawing (default 10)", pitchRule},
                       {"lpi", 0, "N", "the line spacing of the table or drawing (default 6)", pitchRule}},
                      drawnOptions()),
               joined({{"field-names", 0, "", "write each field's name beside it (PDF and PNG)"}}, sheetOptions())),
        {{0, "The sample was written."},
         {1, "The output cannot be written, or the page cannot be drawn."},
         {2,
          "A usage error, a PDF or PNG to a terminal without --force, or a line of draftpen.toml that "
          "cannot be used."}},
        sampleCommand};
    return entry;
}

}  // namespace draftpen
