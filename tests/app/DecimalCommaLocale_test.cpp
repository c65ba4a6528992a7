// The program under a locale whose decimal point is a comma: every number it
// reads, shows, saves and prints must be what it is under C.UTF-8.
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <sstream>

#include "model/AmountWords.hpp"
#include "model/PrinterLayout.hpp"
#include "model/NumberText.hpp"
#include "settings/PrinterLayoutFile.hpp"
#include "app/editRecord.hpp"
#include "model/AmountField.hpp"
#include "model/RegisterFile.hpp"
#include "app/CommandLoop.hpp"
#include "cli/Subcommands.hpp"
#include "cli/sampleCommand.hpp"
#include "program/Program.hpp"
#include "model/Templates.hpp"
#include "support/Cases.hpp"
#include "support/CheckBytes.hpp"
#include "support/CommaLocale.hpp"
#include "support/MemoryCommandIo.hpp"
#include "support/RunSubcommand.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen {
namespace {

using namespace test;

TEST(DecimalCommaLocale, NumberTextsAndTemplates) {
    DRAFTPEN_NEED_COMMA_LOCALE(dir);
    InCommaLocale comma(*dir);
    ASSERT_TRUE(comma.active());
    // Without this check the test could pass with the locale not in force: under C rules strtod
    // stops at the comma and gives 1.
    ASSERT_EQ(std::strtod("1,5", nullptr), 1.5);  // the C library reads with a comma here
    // The leading blank is the place of the sign; numberToFileText below leaves it out.
    EXPECT_EQ(numberToText(125.5f), " 125.5");
    EXPECT_EQ(numberToText(-1000.75f), "-1000.75");
    // Seven significant digits are kept, so 12345678 rounds to 1.234568E+07.
    EXPECT_EQ(numberToText(12345678.0f), " 1.234568E+07");
    EXPECT_EQ(numberToTextExact(0.5f), " .5");
    EXPECT_EQ(numberToFileText(1.25f), "1.25");
    // Cut down further to fit nine characters, counting the sign's blank.
    EXPECT_EQ(amountFieldText(12345678.0f, 9), " 1.23E+07");
    EXPECT_EQ(textToNumber("125.5"), 125.5f);
    EXPECT_EQ(textToNumber("12.5"), 12.5f);
    EXPECT_EQ(textToNumber("1,5"), 1.0f);  // a comma ends the number, in every locale
    EXPECT_EQ(textToNumber("1.5E2"), 150.0f);
    // D introduces an exponent just as E does.
    EXPECT_EQ(textToNumber("-2.5D-1"), -0.25f);
    EXPECT_TRUE(scanNumber("1E39").overflow);
    EXPECT_EQ(fixedDecimal(1000.75, 2), "1000.75");
    // The fields are 8 and 10 characters wide with the template's own blank between them, and
    // whole amounts are filled out to two decimals.
    EXPECT_EQ(formatTemplate("#####.## #######.##", {125.5, -1000.75}), "  125.50   -1000.75");
    EXPECT_EQ(formatTemplate("##", {7.0}), " 7");
    EXPECT_EQ(amountText(0.5f), ".50");
    AmountWords words;
    words.load();
    // Cents are rounded, not cut: 12.345 held in single precision lies slightly above the half,
    // giving 35.
    EXPECT_EQ(writtenAmount(words, 12.345f), "TWELVE and 35/100");
}

// What the command-line tools write for fractional pitches, paper and
// offsets: page's warnings and the table of sample --explain.
struct ToolTexts {
    // Starting at -1 keeps a status that was not assigned from passing for the 0 of success.
    int pageStatus = -1, sampleStatus = -1;
    std::string pageErrors, explained;
};

// Runs both tools on in-memory files under whatever locale is in force, so the caller sets the
// locale and the same code serves both runs.
ToolTexts toolTexts() {
    ToolTexts t;
    MemoryCommandIo io;
    io.files["LPT1"] = checkBytes(1);
    // Every option value has a fraction, so a reader that stopped at the point would change the
    // limits in the warnings.
    t.pageStatus = page({"--cpi", "12.5", "--paper", "8.25x3.5", "--offset", "0.125,0.5"}, io);
    t.pageErrors = io.standardError;
    std::chrono::milliseconds clock{0};
    MemoryDisk disk(clock);
    MemoryCommandIo sampleIo;
    t.sampleStatus = runSubcommand("sample", {"--stubs", "--explain", "--cpi", "12.5", "--lpi", "7.5"}, sampleIo, disk);
    t.explained = sampleIo.standardOutput + sampleIo.standardError;
    return t;
}

TEST(DecimalCommaLocale, PageWarningsAndTheSampleTableAsUnderC) {
    DRAFTPEN_NEED_COMMA_LOCALE(dir);
    // The locale belongs to the whole process, so the reference run sets its own and does not rely
    // on what an earlier test left.
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    const ToolTexts plain = toolTexts();
    ToolTexts comma;
    {
        // The block ends the life of this object before the results are compared.
        InCommaLocale in(*dir);
        ASSERT_TRUE(in.active());
        comma = toolTexts();
    }
    EXPECT_EQ(plain.pageStatus, 0);
    // From an offset of 0.125 in, 8.125 in remain; at 12.5 cpi that is 101.56 columns, so column
    // 102 is the first that does not fit.
    EXPECT_NE(plain.pageErrors.find("draftpen page: page 1, line 3: columns 102-106 fall past the right edge, "
                                    "8.25 in at 12.5 cpi from a 0.12 in offset\n"),
              std::string::npos)
        << plain.pageErrors;
    EXPECT_NE(plain.pageErrors.find("below the bottom edge, 3.5 in at 6 lpi from a 0.5 in offset\n"), std::string::npos)
        << plain.pageErrors;
    EXPECT_EQ(plain.sampleStatus, 0);
    EXPECT_NE(plain.explained.find("at 12.5 characters and 7.5 lines per inch"), std::string::npos) << plain.explained;
    // 98 / 12.5 and 2 / 7.5 inches
    EXPECT_NE(plain.explained.find("    1   2 Check Date              yes         3      99   7.84   0.27\n"),
              std::string::npos)
        << plain.explained;

    // The reference run was checked against literal text above, so equality here also proves the
    // comma run right.
    EXPECT_EQ(comma.pageStatus, plain.pageStatus);
    EXPECT_EQ(comma.pageErrors, plain.pageErrors);
    EXPECT_EQ(comma.sampleStatus, plain.sampleStatus);
    EXPECT_EQ(comma.explained, plain.explained);
}

// What one session leaves behind: the screens after each command, the files
// and the printer's bytes.
struct Outcome {
    // One entry per command in the order typedSession gives them, so index 0 is the screen after
    // E)dit and index 1 after B)eginBal.
    std::vector<std::string> screens;
    std::string registerFile;
    std::string settingsFile;
    std::string printer;
    float due = 0, paid = 0, beginning = 0, tab = 0;
};

// Takes one register through edit, balance, save, zero, retrieve, install and check printing. The
// answers for each command are queued just before it, so a changed question order in the program
// needs the same change here.
Outcome typedSession() {
    MemoryPlatform platform;
    Program program{platform};
    platform.key(Key::character(' '));
    startUp(program);
    Outcome out;
    auto command = [&](char c) {
        dispatchKey(program, Key::character(static_cast<unsigned char>(c)));
        std::string all;
        for (int r = 1; r <= TextScreen::rows; ++r) all += platform.screen().rowText(r) + "\n";
        out.screens.push_back(all);
    };
    platform.line("ACME").line("RENT").line("125.5").line("100.25");
    command('E');
    platform.line("1000.75");
    command('B');
    platform.line("T.REG");
    command('S');
    // Zeroing wipes the amounts in memory, so the values read at the end must have come back from
    // the saved file.
    platform.line("Y");
    command('Z');
    platform.line("T.REG");
    command('R');
    // Item 1 gets tab 10.6 and feeds 2.5, 0 leaves the editor, and Y writes the settings file.
    platform.line("1").line("10.6").line("2.5").line("0").line("Y");
    command('I');
    platform.line("1").line("1").line("03/15/90").line("1001").line("Y").line("Y").key(Key::character('P'));
    command('C');
    // A file that was not written becomes an empty string, which fails the later comparisons
    // without stopping the session.
    out.registerFile = platform.memoryDisk().read("T.REG").value_or("");
    out.settingsFile = platform.memoryDisk().read(printerLayoutFileName).value_or("");
    out.printer = platform.capturedPrinter().bytes;
    out.due = program.reg.record(1).due;
    out.paid = program.reg.record(1).paid;
    out.beginning = program.reg.beginningBalance();
    // A fresh layout is loaded from disk so that the tab tests the text in the file, not the
    // number still in memory.
    PrinterLayout again;
    loadPrinterLayout(again, platform.disk());
    out.tab = again.tab(1);
    return out;
}

TEST(DecimalCommaLocale, TypedSavedRetrievedAndPrintedAsUnderC) {
    DRAFTPEN_NEED_COMMA_LOCALE(dir);
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    const Outcome plain = typedSession();
    Outcome comma;
    {
        InCommaLocale in(*dir);
        ASSERT_TRUE(in.active());
        comma = typedSession();
    }
    // What the typed amounts must give, so that both runs are known right.
    EXPECT_EQ(plain.due, 125.5f);
    EXPECT_EQ(plain.paid, 100.25f);
    EXPECT_EQ(plain.beginning, 1000.75f);
    EXPECT_EQ(plain.tab, 10.6f);
    // The text fields are padded to 28 and 19 characters; with quotes, commas and line end the
    // first record is 67 bytes long.
    EXPECT_EQ(plain.registerFile.substr(0, 67),
              "\"ACME" + std::string(24, ' ') + "\",\"RENT" + std::string(15, ' ') + "\",125.5,100.25\r\n");
    EXPECT_NE(plain.registerFile.find("\r\n1000.75\r\n\x1A"), std::string::npos);
    EXPECT_EQ(plain.settingsFile.substr(0, 10), "10.6,2.5\r\n");
    EXPECT_NE(plain.screens[0].find("   125.50   100.25    25.25"), std::string::npos) << plain.screens[0];
    // The ending balance is the beginning balance less what was paid: 1000.75 - 100.25 = 900.50.
    EXPECT_NE(plain.screens[1].find("Beg Bank Bal    1000.75   End Bank Bal     900.50"), std::string::npos)
        << plain.screens[1];
    EXPECT_NE(plain.printer.find("100.25"), std::string::npos);
    EXPECT_NE(plain.printer.find("ONE HUNDRED and 25/100*"), std::string::npos) << visible(plain.printer);
    EXPECT_NE(plain.printer.find("   900.50"), std::string::npos) << visible(plain.printer);

    EXPECT_EQ(comma.due, plain.due);
    EXPECT_EQ(comma.paid, plain.paid);
    EXPECT_EQ(comma.beginning, plain.beginning);
    EXPECT_EQ(comma.tab, plain.tab);
    // An assertion, since the loop below indexes both lists by the size of the first.
    ASSERT_EQ(comma.screens.size(), plain.screens.size());
    for (std::size_t i = 0; i < plain.screens.size(); ++i) {
        SCOPED_TRACE("screen after command " + std::to_string(i + 1));
        EXPECT_EQ(comma.screens[i], plain.screens[i]);
    }
    EXPECT_EQ(visible(comma.registerFile), visible(plain.registerFile));
    EXPECT_EQ(visible(comma.settingsFile), visible(plain.settingsFile));
    EXPECT_EQ(visible(comma.printer), visible(plain.printer));
}

}  // namespace
}  // namespace draftpen
