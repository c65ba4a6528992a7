/*
 * Builds a run of sample checks as printer bytes and writes out either those bytes or, with
 * --explain, a table of where the fields land on the paper. sampleCommand reads the arguments,
 * loads the words, field names and layout, and calls printSample, which appends check after check
 * to one buffer and notes where fields start and checks end. explainSample replays the same bytes
 * through a PrintHead, pausing at those offsets to read line and column, so the table follows the
 * real output and not a second calculation.
 */
#include "commands/SampleCommand.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include <iostream>

#include "commands/PrinterSettings.hpp"
#include "model/NumberText.hpp"
#include "model/PrintHead.hpp"
#include "model/PrinterBytes.hpp"
#include "platform/PosixDisk.hpp"

namespace draftpen {
namespace {

constexpr const char* usage =
    "usage: draftpen sample [--stubs] [--balances] [--checks N] [--explain [--cpi N] [--lpi N]]\n";
constexpr int mostChecks = 100000;

// Read as in the C locale whatever the user's, with the blanks and the
// "+" that strtod would take there.
std::optional<double> positiveNumber(const std::string& text, double most) {
    std::string_view t = text;
    while (!t.empty() && std::string_view(" \t\n\v\f\r").find(t.front()) != std::string_view::npos) t.remove_prefix(1);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double v = 0;
    // from_chars stops at the first character it cannot use, so `end` is compared with the end of
    // the text to refuse "12abc". It also reads "nan", which would pass both range comparisons, so
    // isfinite has to catch it. An exponent is accepted: "1e3" gives 1000.
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v) || v <= 0 || v > most)
        return std::nullopt;
    return v;
}

// Text as wide as the column or wider is returned whole, not cut, so a long value pushes the rest
// of its row to the right.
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
    f.forReference = "ACCT 2231          ";      // 19 characters
    f.paid = 1234.5f;
    return f;
}

// Balances need stubs: without them the balances flag has no effect. The balance is lowered before
// the check is appended, so the first check carries 5000 - 1234.5 = 3765.5 and the fifth -1172.5.
SamplePrint printSample(const PrinterLayout& layout, const AmountWords& words, bool stubs, bool balances, int checks) {
    PrinterBytes out;
    SamplePrint sample;
    CheckFields check = sampleRecord();
    check.printStubs = stubs;
    check.printBalances = stubs && balances;
    check.runningBalance = sampleBeginningBalance;
    for (int n = 0; n < checks; ++n) {
        check.runningBalance -= check.paid;
        const CheckTrace fields = appendCheck(out, layout, words, check);
        // The buffer is shared by the whole run, so these offsets count from the first check's
        // first byte, and one check's end is the next one's start.
        sample.checks.push_back({fields, out.bytes().size()});
    }
    sample.bytes = out.bytes();
    return sample;
}

std::string explainSample(const SamplePrint& sample, const PrinterLayout& layout, double cpi, double lpi) {
    std::string t;
    t += "Where each field starts, at " + printfShort(cpi) + " characters and " + printfShort(lpi) +
         " lines per inch,\n"
         "from line 1, column 1, where the printer stands as the first check begins;\n"
         "lines run on from check to check as on continuous forms.\n"
         "\"new line\": the field lies left of where the output before it ended, so an\n"
         "extra CR LF moves the paper one line more than the feeds.\n\n";
    auto columns = [](const std::string& printed, const std::string& line, const std::string& column,
                      const std::string& x, const std::string& y) {
        return "  " + padRight(printed, 7) + padLeft(line, 6) + padLeft(column, 8) + padLeft(x, 7) + padLeft(y, 7);
    };
    t += padLeft("check", 5) + std::string(5, ' ') + padRight("field", 22) +
         columns("printed", "line", "column", "x in", "y in") + "\n";
    PrintHead paper;  // continuous forms
    std::size_t read = 0;
    // Feeds the head the bytes before `offset` that it has not had yet. `read` does not go back,
    // so offsets must be asked for in rising order; one already passed leaves the head where it
    // is.
    auto advanceTo = [&](std::size_t offset) {
        for (; read < offset && read < sample.bytes.size(); ++read) paper.take(static_cast<unsigned char>(sample.bytes[read]));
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
                               printfFixed(static_cast<double>(paper.line() - 1) / lpi, 2));
                if (f.extraLine) row += "  new line";
            }
            t += row + "\n";
        }
        // Takes what follows the last printed field too, so the next check's positions count on
        // from where this one leaves the paper.
        advanceTo(sample.checks[c].end);
        t += "      the paper then stands at line " + std::to_string(paper.line()) + ", column " +
             std::to_string(paper.column()) + "\n";
    }
    return t;
}

int sampleCommand(const std::vector<std::string>& args, Disk& disk, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && args[0] == "--help") {
        out << usage;
        return out.flush() ? 0 : 1;
    }
    bool stubs = false, balances = false, explain = false;
    int checks = 1;
    std::optional<double> cpi, lpi;
    auto fail = [&](const std::string& why) {
        err << "draftpen sample: " << why << "\n" << usage;
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--stubs") {
            stubs = true;
        } else if (a == "--balances") {
            balances = true;
        } else if (a == "--explain") {
            explain = true;
        } else if (a == "--checks") {
            if (!hasValue) return fail("--checks needs a number");
            const auto n = positiveNumber(args[++i], mostChecks);
            // The floor test refuses a fraction such as 2.5, and mostChecks keeps the cast below
            // within int.
            if (!n || *n != std::floor(*n)) return fail("--checks takes a whole number from 1 to 100000");
            checks = static_cast<int>(*n);
        } else if (a == "--cpi" || a == "--lpi") {
            if (!hasValue) return fail(a + " needs a number");
            const auto v = positiveNumber(args[++i], 1000);
            if (!v) return fail(a + " takes a number above 0");
            (a == "--cpi" ? cpi : lpi) = v;
        } else {
            return fail("unknown argument " + a);
        }
    }
    // Tested after the loop, so --explain may stand before or after the options that depend on it.
    if ((cpi || lpi) && !explain) return fail("--cpi and --lpi go with --explain");

    AmountWords words;
    words.load();
    PrinterLayout layout;
    layout.loadFieldNames();
    loadPrinterLayout(layout, disk);
    const SamplePrint sample = printSample(layout, words, stubs, balances, checks);
    if (explain)
        out << explainSample(sample, layout, cpi.value_or(10), lpi.value_or(6));
    else
        out.write(sample.bytes.data(), static_cast<std::streamsize>(sample.bytes.size()));
    // Flushing brings a failed write into the stream's state before it is tested; that failure
    // gives status 1, a bad argument 2.
    out.flush();
    if (!out) {
        err << "draftpen sample: cannot write the output\n";
        return 1;
    }
    return 0;
}

int sampleMain(int argc, char** argv) {
    PosixDisk disk(".");
    return sampleCommand(std::vector<std::string>(argv + 2, argv + argc), disk, std::cout, std::cerr);
}

}  // namespace draftpen
