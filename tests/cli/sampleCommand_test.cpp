#include "cli/sampleCommand.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>

#include "settings/PrinterLayoutFile.hpp"
#include "platform/PosixDisk.hpp"
#include "support/Cases.hpp"
#include "support/ChildProgram.hpp"
#include "support/MemoryCommandIo.hpp"
#include "support/PdfWords.hpp"
#include "support/RunSubcommand.hpp"
#include "support/Session.hpp"

namespace draftpen {
namespace {

using namespace test;

struct Output {
    int status;
    std::string out, err;
};

Output sample(const std::vector<std::string>& args, Disk& disk) {
    MemoryCommandIo io;
    const int status = runSubcommand("sample", args, io, disk);
    return {status, io.standardOutput, io.standardError};
}

Output sample(const std::vector<std::string>& args, const ScratchDir& dir) {
    PosixDisk disk(dir.path());
    return sample(args, disk);
}

// A layout unlike the defaults: fractions, a column past 255, a set-up code
// that is a line end, fields at the first column and no feeds.
std::string editedLayoutFile() {
    PrinterLayout l;
    const float tabs[] = {5, 60.6f, 1, 40, 70, 3, 20, 300, 12, 50};
    const float feeds[] = {1, 1, 2, 0, 3, 1, 2.5f, 0, 1, 2};
    const float codes[] = {27, 15, 13, 0, 0, 0, 9, 0};
    for (int i = 1; i <= PrinterLayout::fieldCount; ++i) {
        l.tab(i) = tabs[i - 1];
        l.feeds(i) = feeds[i - 1];
    }
    for (int j = 1; j <= PrinterLayout::codeCount; ++j) l.controlCode(j) = codes[j - 1];
    return printerLayoutFileBytes(l);
}

class SampleTest : public Session {};

// The test print is what C)hecks sends for the same record, whatever is
// asked for and whatever the layout.
TEST_F(SampleTest, SendsWhatChecksSendsForTheSampleRecord) {
    struct Case {
        bool stubs, balances;
        int checks;
        bool edited;
    };
    std::vector<Case> cases;
    for (bool edited : {false, true})
        for (bool stubs : {true, false})
            for (bool balances : {true, false})
                for (int n = 1; n <= 3; ++n) cases.push_back({stubs, balances, n, edited});
    forEachCase(
        cases,
        [](const Case& c) {
            return std::string(c.edited ? "edited" : "default") + " layout, stubs " + (c.stubs ? "on" : "off") +
                   ", balances " + (c.balances ? "on" : "off") + ", " + std::to_string(c.checks) + " checks";
        },
        [&](const Case& c) {
            if (c.edited)
                platform.memoryDisk().write(printerLayoutFileName, editedLayoutFile());
            else
                platform.memoryDisk().remove(printerLayoutFileName);
            loadPrinterLayout(program.layout, platform.disk());
            program.target.reset();  // the next check is the run's first, at line 1, column 1
            platform.capturedPrinter().bytes.clear();
            program.reg.setBeginningBalance(5000);
            const CheckFields s = sampleRecord();
            for (int n = 1; n <= 72; ++n) {
                program.reg.setPayTo(n, s.payTo);
                program.reg.setForReference(n, s.forReference);
                program.reg.setPaid(n, n <= c.checks ? 1234.5f : 0);
            }
            platform.line("1").line(std::to_string(c.checks)).line(s.checkDate).line("1001").line(c.stubs ? "Y" : "N");
            if (c.stubs) platform.line(c.balances ? "Y" : "N");
            for (int n = 0; n < c.checks; ++n) platform.key(Key::character('P'));
            press('C');
            ASSERT_TRUE(platform.scriptDone());

            std::vector<std::string> args{"--checks", std::to_string(c.checks)};
            if (c.stubs) args.push_back("--stubs");
            if (c.balances) args.push_back("--balances");
            const Output got = sample(args, platform.memoryDisk());
            EXPECT_EQ(got.status, 0);
            EXPECT_EQ(got.err, "");
            EXPECT_EQ(visible(got.out), visible(platform.capturedPrinter().bytes));
        });
}

TEST(Sample, TheWorkedExampleIsItsDefault) {
    ScratchDir dir;
    const std::string codes("\x1b\x1e\x06\0\0\0\0\0", 8);
    const Output got = sample({}, dir);
    ASSERT_EQ(got.status, 0);
    EXPECT_EQ(visible(got.out.substr(0, 8 + 2 + 98 + 8)), visible(codes + "\n\n" + std::string(98, ' ') + "03/15/90"));
    EXPECT_NE(got.out.find(std::string(53, ' ') + "CITY WATER DEPT             " + std::string(30, ' ') + "1234.50"),
              std::string::npos);
    EXPECT_EQ(got.out.find("3765.50"), std::string::npos);  // no stub, so no balance
}

// A layout whose fields start where the head stands: at the first column
// before anything is printed, and right after the field before. Neither is
// a new line; only the field left of the head is.
std::string headOnLayoutFile() {
    PrinterLayout l;
    const float tabs[] = {1, 9, 5, 33, 70, 10, 20, 30, 12, 50};
    const float feeds[] = {0, 0, 1, 0, 1, 1, 1, 1, 1, 1};
    for (int i = 1; i <= PrinterLayout::fieldCount; ++i) {
        l.tab(i) = tabs[i - 1];
        l.feeds(i) = feeds[i - 1];
    }
    for (int j = 1; j <= PrinterLayout::codeCount; ++j) l.controlCode(j) = 0;
    return printerLayoutFileBytes(l);
}

// Where each field starts, and which start with an extra CR LF.
TEST(Sample, ExplainShowsWhereEachFieldStarts) {
    struct Case {
        std::string name;
        std::string layoutFile;  // empty: the built-in layout
        std::vector<std::string> args;
        std::vector<std::string> rows;  // met in this order, one after the other
    };
    const std::vector<Case> cases{
        // The worked check: stubs and balances on, then the second check,
        // which begins on a new line.
        {"the worked check",
         "",
         {"--stubs", "--balances", "--checks", "2", "--explain"},
         {
             "check     field                   printed  line  column   x in   y in\n",
             "    1   1 Stub Date               yes         1      10   0.90   0.00\n",
             "    1   2 Check Date              yes         3      99   9.80   0.33\n",
             "    1   3 Stub To                 yes         4      10   0.90   0.50  new line\n",
             "    1   4 Check To                yes         8      54   5.30   1.17\n",
             "    1   5 Check Numerical Amount  yes         8     112  11.10   1.17\n",
             "    1   6 Stub For                yes        11      10   0.90   1.67  new line\n",
             "    1   7 Check Written Amount    yes        11      51   5.00   1.67\n",
             "    1   8 Check For               yes        18      52   5.10   2.83  new line\n",
             "    1   9 Stub Amount             yes        20      32   3.10   3.17  new line\n",
             "    1  10 Stub Balance            yes        23      32   3.10   3.67\n",
             "      the paper then stands at line 29, column 41\n",
             "    2   1 Stub Date               yes        30      10   0.90   4.83  new line\n",
             "    2   2 Check Date              yes        32      99   9.80   5.17\n",
         }},
        {"fields that start where the head stands",
         headOnLayoutFile(),
         {"--stubs", "--explain"},
         {
             "    1   1 Stub Date               yes         1       1   0.00   0.00\n",
             "    1   2 Check Date              yes         1       9   0.80   0.00\n",
             "    1   3 Stub To                 yes         2       5   0.40   0.17  new line\n",
             "    1   4 Check To                yes         3      33   3.20   0.33\n",
         }},
    };
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [](const Case& c) {
            ScratchDir dir;
            if (!c.layoutFile.empty()) dir.write(printerLayoutFileName, c.layoutFile);
            const Output got = sample(c.args, dir);
            ASSERT_EQ(got.status, 0) << got.err;
            std::string expected;
            for (const std::string& r : c.rows) expected += r;
            EXPECT_NE(got.out.find(expected), std::string::npos) << got.out;
        });
    ScratchDir dir;
    const Output two = sample({"--stubs", "--balances", "--checks", "2", "--explain"}, dir);
    EXPECT_NE(two.out.find("      the paper then stands at line 58, column 41\n"), std::string::npos) << two.out;
}

TEST(Sample, ExplainAtAnotherPitchAndWithoutStubs) {
    ScratchDir dir;
    const Output got = sample({"--explain", "--cpi", "17", "--lpi", "8"}, dir);
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_NE(got.out.find("at 17 characters and 8 lines per inch"), std::string::npos);
    EXPECT_NE(got.out.find("    1   1 Stub Date               no          -       -      -      -\n"),
              std::string::npos)
        << got.out;
    // 98 / 17 and 2 / 8 inches
    EXPECT_NE(got.out.find("    1   2 Check Date              yes         3      99   5.76   0.25\n"),
              std::string::npos)
        << got.out;
}

TEST(Sample, RefusesWhatItDoesNotKnow) {
    const std::vector<std::vector<std::string>> cases{
        {"--checks"},
        {"--checks", "0"},
        {"--checks", "1.5"},
        {"--checks", "x"},
        {"--checks", "100001"},
        {"--cpi", "17"},
        {"--explain", "--cpi", "0"},
        {"--explain", "--cpi", "101"},  // the pitch of page and the printer's, 1 to 100
        {"--checks", "+2"},
        {"--explain", "--lpi"},
        {"--stub"},
        {"LPT1"},
        {"--feed", "sheets"},
        {"--feed"},
        {"--field-names"},
        {"--grid", "--explain"},
        {"--paper", "a4"},
        {"--explain", "--pdf", "t.pdf"},
        {"--pdf", "a.pdf", "--png", "b.png"},
        {"--pdf", "t.pdf", "--cpi", "0.5"},
        {"--png", ""},
    };
    ScratchDir dir;
    forEachCase(
        cases, [](const std::vector<std::string>& a) { return a.empty() ? std::string() : a[0]; },
        [&](const std::vector<std::string>& args) {
            const Output got = sample(args, dir);
            EXPECT_EQ(got.status, 2);
            EXPECT_EQ(got.out, "");
            EXPECT_EQ(got.err.rfind("draftpen sample: ", 0), 0u) << got.err;
            EXPECT_NE(got.err.find("\nTry 'draftpen sample --help' for more information.\n"), std::string::npos)
                << got.err;
        });
}

// On a printer that takes pages every check starts a fresh sheet from line
// 1, column 1: each is the first check's bytes (its balance aside), a form
// feed between them, and no CR LF carried over from the check before.
TEST(Sample, OnPagesEachCheckStartsAFreshSheet) {
    ScratchDir dir;
    const std::string one = sample({"--stubs", "--balances"}, dir).out;
    auto withBalance = [&](const std::string& balance) {
        std::string check = one;
        check.replace(check.find("3765.50"), 7, balance);
        return check;
    };
    const Output pages = sample({"--stubs", "--balances", "--checks", "3", "--feed", "pages"}, dir);
    ASSERT_EQ(pages.status, 0) << pages.err;
    EXPECT_EQ(visible(pages.out), visible(one + "\f" + withBalance("2531.00") + "\f" + withBalance("1296.50")));
    // Continuous forms, the default, as before: the second check goes on.
    const Output continuous = sample({"--stubs", "--balances", "--checks", "2", "--feed", "continuous"}, dir);
    EXPECT_EQ(continuous.out, sample({"--stubs", "--balances", "--checks", "2"}, dir).out);
    EXPECT_EQ(continuous.out.find('\f'), std::string::npos);
}

TEST(Sample, ExplainOnPagesShowsTheSameLinesForEveryCheck) {
    ScratchDir dir;
    const Output got = sample({"--stubs", "--balances", "--checks", "3", "--feed", "pages", "--explain"}, dir);
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_NE(got.out.find("begins;\neach check starts a fresh sheet at line 1, column 1.\n\"new line\""),
              std::string::npos)
        << got.out;
    EXPECT_EQ(got.out.find("continuous forms"), std::string::npos);
    std::istringstream rows(got.out);
    std::map<std::string, std::vector<std::string>> byField;  // field number: its columns for each check
    for (std::string row; std::getline(rows, row);) {
        if (row.size() < 10 || row[4] < '1' || row[4] > '3' || row.substr(5, 1) != " ") continue;
        byField[row.substr(5, 4)].push_back(row.substr(9));
    }
    ASSERT_EQ(byField.size(), 10u);
    for (const auto& [field, checks] : byField) {
        ASSERT_EQ(checks.size(), 3u) << field;
        EXPECT_EQ(checks[2], checks[0]) << field;
        EXPECT_EQ(checks[1], checks[0]) << field;
    }
    EXPECT_NE(got.out.find("    3   1 Stub Date               yes         1      10   0.90   0.00\n"),
              std::string::npos);
    const Output continuous = sample({"--stubs", "--balances", "--checks", "3", "--explain"}, dir);
    EXPECT_NE(continuous.out.find("lines run on from check to check as on continuous forms.\n"), std::string::npos);
    EXPECT_NE(continuous.out.find("    3   1 Stub Date               yes        59      10"), std::string::npos);
}

// The words of a PDF on one page whose box starts at this height, joined.
std::string wordsAt(const PdfText& pdf, int page, double yMin, double xFrom, double xTo) {
    std::vector<PdfWord> line;
    for (const PdfWord& w : pdf.words)
        if (w.page == page && std::abs(w.yMin - yMin) < 0.5 && w.xMin >= xFrom - 0.5 && w.xMin < xTo) line.push_back(w);
    std::sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) { return a.xMin < b.xMin; });
    std::string text;
    for (const PdfWord& w : line) text += (text.empty() ? "" : " ") + w.text;
    return text;
}

// sample draws the page itself, each field's name small beside the field:
// above its line, below it where the line above is in the top edge.
TEST(Sample, DrawsEachFieldsNameBesideIt) {
    ScratchDir dir;
    const Output got = sample(
        {"--stubs", "--balances", "--checks", "3", "--feed", "pages", "--field-names", "--cpi", "17", "--pdf", "-"},
        dir);
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.err, "");  // at 17 cpi it all fits
    dir.write("test.pdf", got.out);
    const PdfText pdf = pdfText(dir.file("test.pdf"));
    ASSERT_EQ(pdf.pageSizes.size(), 3u);
    struct Field {
        std::string name;
        long line, column;
        bool below;
    };
    const std::vector<Field> fields{
        {"Stub Date", 1, 10, true},
        {"Check Date", 3, 99, true},
        {"Stub To", 4, 10, false},
        {"Check To", 8, 54, false},
        {"Check Numerical Amount", 8, 112, false},
        {"Stub For", 11, 10, false},
        {"Check Written Amount", 11, 51, false},
        {"Check For", 18, 52, false},
        {"Stub Amount", 20, 32, false},
        {"Stub Balance", 23, 32, false},
    };
    const double noteHeight = 7 * 1.163;  // DejaVu Sans Mono's ascent and descent at 7 pt
    for (int page = 1; page <= 3; ++page) {
        for (const Field& f : fields) {
            SCOPED_TRACE(f.name + " on page " + std::to_string(page));
            const double x = 72 * (f.column - 1) / 17.0, top = 72 * (f.line - 1) / 6.0;
            const double y = f.below ? top + 12 : top - noteHeight;
            EXPECT_EQ(wordsAt(pdf, page, y, x, x + 1), f.name.substr(0, f.name.find(' ')));
            EXPECT_EQ(wordsAt(pdf, page, y, x, x + 7 * 0.602 * static_cast<double>(f.name.size())), f.name);
        }
    }
    // The legend goes with it; without --field-names no names.
    EXPECT_NE(wordsAt(pdf, 1, 11 * 72 - 18 - 8 * 1.163, 0, 612).find("17 cpi (--cpi)"), std::string::npos);
    dir.write("bare.pdf", sample({"--cpi", "17", "--pdf", "-"}, dir).out);
    const PdfText bare = pdfText(dir.file("bare.pdf"));
    EXPECT_EQ(std::count_if(bare.words.begin(), bare.words.end(), [](const PdfWord& w) { return w.text == "Check"; }),
              0);
}

// Three checks to a sheet: the bytes of pages, and one sheet drawn with
// each check, its field names and its grid in the place of its form.
TEST(Sample, ASheetOfThreeForms) {
    ScratchDir dir;
    const std::vector<std::string> three{"--stubs", "--balances", "--checks", "3"};
    auto with = [&three](std::vector<std::string> more) {
        more.insert(more.begin(), three.begin(), three.end());
        return more;
    };
    const Output bytes = sample(with({"--checks-per-sheet", "3"}), dir);
    ASSERT_EQ(bytes.status, 0) << bytes.err;
    EXPECT_EQ(bytes.out, sample(with({"--feed", "pages"}), dir).out);

    const Output drawn = sample(with({"--checks-per-sheet", "3", "--form-height", "3.5", "--offset", "0,0.25",
                                      "--field-names", "--grid", "--cpi", "17", "--pdf", "-"}),
                                dir);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    dir.write("sheet.pdf", drawn.out);
    const PdfText pdf = pdfText(dir.file("sheet.pdf"));
    ASSERT_EQ(pdf.pageSizes.size(), 1u);
    const double noteHeight = 7 * 1.163;
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE("form " + std::to_string(form + 1));
        const double top = 72 * (0.25 + 3.5 * form);
        // The stub date on line 1, its name above it; the payee's name above line 8.
        EXPECT_EQ(wordsAt(pdf, 1, top, 72 * 9 / 17.0, 72 * 9 / 17.0 + 1), "03/15/90");
        EXPECT_EQ(wordsAt(pdf, 1, top + 72 * 7 / 6.0 - noteHeight, 72 * 53 / 17.0, 72 * 53 / 17.0 + 60), "Check To");
    }
    // The legend says the forms.
    bool said = false;
    for (const PdfWord& w : pdf.words) said = said || w.text == "sheet";
    EXPECT_TRUE(said);
    const std::string legend = wordsAt(pdf, 1, 11 * 72 - 18 - 8 * 1.163, 0, 612) + wordsAt(pdf, 1, 18, 0, 612);
    EXPECT_NE(legend.find("3 checks a sheet (--checks-per-sheet), 3.5 in apart (--form-height)"), std::string::npos)
        << legend;

    // A fourth check takes the next sheet's first form.
    const Output four = sample({"--stubs", "--balances", "--checks", "4", "--checks-per-sheet", "3", "--cpi", "17",
                                "--offset", "0,0.25", "--pdf", "-"},
                               dir);
    dir.write("four.pdf", four.out);
    const PdfText two = pdfText(dir.file("four.pdf"));
    ASSERT_EQ(two.pageSizes.size(), 2u);
    EXPECT_EQ(wordsAt(two, 2, 72 * 0.25, 72 * 9 / 17.0, 72 * 9 / 17.0 + 1), "03/15/90");

    // The table's lines are each form's, its inches from the first form's line 1.
    const Output explained = sample(with({"--checks-per-sheet", "3", "--explain"}), dir);
    EXPECT_NE(explained.out.find("each check starts a form at its line 1, column 1, 3 forms a sheet 3.5 in apart"),
              std::string::npos)
        << explained.out;
    EXPECT_NE(explained.out.find("    3   1 Stub Date               yes         1      10   0.90   7.00\n"),
              std::string::npos)
        << explained.out;
    EXPECT_NE(explained.out.find("the paper then stands at line 29, column 41 of form 3\n"), std::string::npos);

    EXPECT_EQ(sample({"--checks-per-sheet", "4"}, dir).err,
              "draftpen sample: --checks-per-sheet needs a whole number from 1 to 3, not '4'\n"
              "Try 'draftpen sample --help' for more information.\n");
}

TEST(Sample, APngOfTheTestPrintAndItsWarnings) {
    ScratchDir dir;
    const Output got = sample({"--stubs", "--field-names", "--paper", "8.5x5", "--grid", "--png", "-"}, dir);
    ASSERT_EQ(got.status, 0) << got.err;
    ASSERT_GE(got.out.size(), 24u);
    EXPECT_EQ(got.out.substr(0, 8), "\x89PNG\r\n\x1a\n");
    auto bigEndian = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(got.out[at + i]);
        return v;
    };
    EXPECT_EQ(bigEndian(16), 1275u);  // 8.5 by 5 in at 150 dpi
    EXPECT_EQ(bigEndian(20), 750u);
    // At 10 cpi the date and the figures fall off, as page says.
    EXPECT_EQ(got.err,
              "draftpen sample: page 1, line 3: columns 99-106 fall past the right edge, 8.5 in at 10 cpi\n"
              "draftpen sample: page 1, line 8: columns 112-118 fall past the right edge, 8.5 in at 10 cpi\n"
              "draftpen sample: page 1, line 11: columns 86-115 fall past the right edge, 8.5 in at 10 cpi\n");
}

TEST(Sample, HelpIsTheUsage) {
    ScratchDir dir;
    const Output got = sample({"--help"}, dir);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out.rfind("usage: draftpen sample [OPTION]...\n", 0), 0u) << got.out;
    for (const char* option :
         {"--stubs", "--balances", "--checks N", "--feed HOW", "--explain", "--cpi N", "--lpi N", "--pdf FILE",
          "--png FILE", "--field-names", "--paper SIZE", "--offset X,Y", "--lf-returns", "--grid", "-h, --help"})
        EXPECT_NE(got.out.find(option), std::string::npos) << option;
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(sample({"--stubs", "-h"}, dir).out, got.out);
}

// The built program writes the same bytes, zero bytes included, and reads
// the layout of the directory it runs in.
TEST(Sample, TheProgramWritesTheBytes) {
    if (builtBinary().empty()) GTEST_SKIP() << "DRAFTPEN_BINARY is not set";
    ScratchDir dir;
    dir.write(printerLayoutFileName, editedLayoutFile());
    const ProgramRun run = runDraftpen({"sample", "--stubs", "--checks", "2"}, dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(visible(run.out), visible(sample({"--stubs", "--checks", "2"}, dir).out));
    EXPECT_EQ(run.out.substr(0, 3), "\x1b\x0f\r");
}

}  // namespace
}  // namespace draftpen
