#include "cli/sampleCommand.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "cli/PaperOutput.hpp"
#include "settings/PrinterLayoutFile.hpp"
#include "model/NumberText.hpp"
#include "model/PrintHead.hpp"
#include "model/PrinterBytes.hpp"

namespace draftpen {
namespace {

constexpr int mostChecks = 100000;

// Read as in the C locale whatever the user's, with the blanks and the
// "+" that strtod would take there.
std::optional<double> positiveNumber(const std::string& text, double most) {
    std::string_view t = text;
    while (!t.empty() && std::string_view(" \t\n\v\f\r").find(t.front()) != std::string_view::npos) t.remove_prefix(1);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v) || v <= 0 || v > most)
        return std::nullopt;
    return v;
}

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
        check.runningBalance = check.runningBalance - Money::of(check.paid);
        CheckTrace fields = appendCheck(out, layout, words, check);
        for (FieldStart& f : fields) f.byteOffset += sample.bytes.size();
        sample.bytes += out.bytes();
        sample.checks.push_back({fields, sample.bytes.size()});
        head = out.head;
    }
    return sample;
}

std::string explainSample(const SamplePrint& sample, const PrinterLayout& layout, double cpi, double lpi,
                          PaperFeed feed, int checksPerSheet, double formHeightIn) {
    std::string t;
    const bool forms = checksPerSheet > 1;
    t += "Where each field starts, at " + printfShort(cpi) + " characters and " + printfShort(lpi) +
         " lines per inch,\n"
         "from line 1, column 1, where the printer stands as the first check begins;\n";
    if (forms)
        t += "each check starts a form at its line 1, column 1, " + std::to_string(checksPerSheet) +
             " forms a sheet " + printfShort(formHeightIn) + " in apart (y from the first form's line 1).\n";
    else
        t += feed == PaperFeed::pages ? "each check starts a fresh sheet at line 1, column 1.\n"
                                      : "lines run on from check to check as on continuous forms.\n";
    t += "\"new line\": the field lies left of where the output before it ended, so an\n"
         "extra CR LF moves the paper one line more than the feeds.\n\n";
    auto columns = [](const std::string& printed, const std::string& line, const std::string& column,
                      const std::string& x, const std::string& y) {
        return "  " + padRight(printed, 7) + padLeft(line, 6) + padLeft(column, 8) + padLeft(x, 7) + padLeft(y, 7);
    };
    t += padLeft("check", 5) + std::string(5, ' ') + padRight("field", 22) +
         columns("printed", "line", "column", "x in", "y in") + "\n";
    // Continuous forms, on which a form feed starts a sheet, or the next form.
    PrintHead paper({0, false, forms ? checksPerSheet : 1});
    std::size_t read = 0;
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
                row += columns("yes", std::to_string(paper.line()), std::to_string(paper.column()),
                               printfFixed(static_cast<double>(paper.column() - 1) / cpi, 2),
                               printfFixed(paper.form() * (forms ? formHeightIn : 0) +
                                               static_cast<double>(paper.line() - 1) / lpi,
                                           2));
                if (f.extraLine) row += "  new line";
            }
            t += row + "\n";
        }
        advanceTo(sample.checks[c].end);
        t += "      the paper then stands at line " + std::to_string(paper.line()) + ", column " +
             std::to_string(paper.column());
        if (forms) t += " of form " + std::to_string(paper.form() + 1);
        t += "\n";
    }
    return t;
}

std::vector<PaperNote> fieldNameNotes(const SamplePrint& sample, const PrinterLayout& layout,
                                      const PaperOptions& options) {
    std::vector<PaperNote> notes;
    PrintHead paper(headPaper(options));
    std::size_t read = 0;
    for (const SamplePrint::Check& c : sample.checks) {
        for (int i = 1; i <= PrinterLayout::fieldCount; ++i) {
            const FieldStart& f = c.fields[static_cast<std::size_t>(i - 1)];
            if (!f.printed) continue;
            for (; read < f.byteOffset; ++read) paper.take(static_cast<unsigned char>(sample.bytes[read]));
            notes.push_back({static_cast<std::size_t>(paper.sheet()), paper.line(), paper.column(),
                             static_cast<std::size_t>(paper.form()), layout.fieldName(i)});
        }
    }
    return notes;
}

int sampleCommand(const CommandLine& line, CommandContext& context) {
    // draftpen.toml gives the feed and the pitches unless the options do.
    const ProgramSettings settings = loadProgramSettings(context.disk);
    std::optional<double> cpi, lpi;
    int checks = 1;
    PaperFeed feed = settings.paperFeed();
    for (const CommandLine::Given& g : line.options) {
        if (g.name == "checks") {
            const auto n = positiveNumber(g.value, mostChecks);
            if (!n || *n != std::floor(*n)) throw UsageError("--checks takes a whole number from 1 to 100000");
            checks = static_cast<int>(*n);
        } else if (g.name == "cpi" || g.name == "lpi") {
            const auto v = positiveNumber(g.value, 1000);
            if (!v) throw UsageError("--" + g.name + " takes a number above 0");
            (g.name == "cpi" ? cpi : lpi) = v;
        } else if (g.name == "feed") {
            const std::optional<PaperFeed> named = paperFeedNamed(g.value);
            if (!named) throw UsageError("--feed takes continuous or pages, not '" + g.value + "'");
            feed = *named;
        }
    }
    if (!line.operands.empty()) throw UsageError("no arguments but options, not '" + line.operands.front() + "'");
    const bool explain = line.has("explain");
    const PaperOutput output = paperOutputFrom(line);
    if (explain && output.drawn()) throw UsageError("one of --explain, --pdf and --png");
    refuseBinaryToTerminal(line, output, context.io);
    if ((cpi || lpi) && !explain && !output.drawn())
        throw UsageError("--cpi and --lpi go with --explain, --pdf or --png");
    for (const char* drawing : {"field-names", "paper", "offset", "lf-returns", "grid"}) {
        if (line.has(drawing) && !output.drawn())
            throw UsageError("--" + std::string(drawing) + " goes with --pdf or --png");
    }
    // The drawing takes the pitches as page does.
    const PaperOptions options = output.drawn() ? settingsOver(settings, line).paper : PaperOptions();
    // The forms of a sheet shape the bytes and the table too.
    PaperOptions sheet = settings.paper;
    for (const CommandLine::Given& g : line.options) {
        if (g.name != "checks-per-sheet" && g.name != "form-height") continue;
        if (std::string why = setPaperOption(sheet, g.name, g.value); !why.empty()) throw UsageError(why);
    }
    if (output.drawn()) sheet = options;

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
    const std::string out = explain ? explainSample(sample, layout, cpi.value_or(settings.paper.cpi),
                                                    lpi.value_or(settings.paper.lpi), feed, sheet.checksPerSheet,
                                                    sheet.formHeightIn)
                                    : sample.bytes;
    std::string why;
    if (!context.io.writeOutput("-", out, why)) {
        context.io.error("draftpen sample: cannot write the output: " + why + "\n");
        return 1;
    }
    return 0;
}

}  // namespace draftpen
