// draftpen export and import: a journal for the books and the bank, read by
// the real hledger and ledger; a register to and from a table of bills.
#include <gtest/gtest.h>

#include "support/Records.hpp"
#include <unistd.h>

#include "app/CommandLoop.hpp"
#include "model/RegisterFile.hpp"
#include "support/Cases.hpp"
#include "support/ChildProgram.hpp"
#include "support/MemoryCommandIo.hpp"
#include "support/MemoryPlatform.hpp"
#include "support/RunSubcommand.hpp"

namespace draftpen {
namespace {

using namespace test;

// A journal as the program writes it, printed on the memory platform: the
// bills' payees and amounts, each printed with P from check 1001.
std::string printedJournal(const std::vector<std::pair<std::string, float>>& bills,
                           const std::string& date = "03/15/25") {
    MemoryPlatform platform;
    ProgramSettings settings;
    settings.journal = "checks.csv";
    Program program(platform, settings);
    // Input is queued before the call that reads it: a key for startUp() here, and further down
    // the lines and keys for the C command.
    platform.key(Key::character(' '));
    startUp(program);
    for (std::size_t i = 0; i < bills.size(); ++i) {
        // Records count from 1 and the bills from 0, hence the + 1 throughout.
        program.reg.setPayTo(static_cast<int>(i) + 1, bills[i].first);
        program.reg.setForReference(static_cast<int>(i) + 1, "ACCT " + std::to_string(i));
        program.reg.setPaid(static_cast<int>(i) + 1, bills[i].second);
    }
    // The order is fixed, as each line answers the next question: two left empty, the date, the
    // first check number 1001, then N.
    platform.line("").line("").line(date).line("1001").line("N");
    // One P for each bill, so three bills need three keys.
    for (std::size_t i = 0; i < bills.size(); ++i) platform.key(Key::character('P'));
    dispatchKey(program, Key::character('C'));
    return *platform.memoryDisk().read("checks.csv");
}

struct Exported {
    // -1 until a run has set it, so a result that was never filled in cannot pass for success.
    int status = -1;
    std::string out, err;
};

// Runs "draftpen export" on the given journal text. The journal goes among the command's files,
// but draftpen.toml onto the disk, and only when there is text for it. args is a copy because the
// file name is added after the caller's options.
Exported exportOf(const std::string& journal, std::vector<std::string> args, const std::string& toml = "") {
    std::chrono::milliseconds clock{0};
    MemoryDisk disk(clock);
    if (!toml.empty()) disk.write("draftpen.toml", toml);
    MemoryCommandIo io;
    io.files["checks.csv"] = journal;
    args.push_back("checks.csv");
    Exported e;
    e.status = runSubcommand("export", args, io, disk);
    e.out = io.standardOutput;
    e.err = io.standardError;
    return e;
}

ProgramRun runTool(const std::vector<std::string>& argv, const std::string& dir) {
    ChildProgram child(argv, dir);
    ProgramRun r;
    // A child that gives no exit status counts as -1, which fails every check for 0.
    r.status = child.wait().value_or(-1);
    r.out = child.out();
    r.err = child.err();
    return r;
}

// The books as the real programs read them: each must take the file, hledger
// strictly and ledger pedantically (every account and commodity declared),
// and the balance of the bank account be the journal's sum, paid out, to the cent.
TEST(ExportCommand, HledgerAndLedgerReadEveryLedgerExportAndAgreeWithTheJournalsSum) {
    if (::access("/usr/bin/hledger", X_OK) != 0 || ::access("/usr/bin/ledger", X_OK) != 0)
        GTEST_SKIP() << "no hledger or ledger (tools/deps.sh installs them)";
    // bank is the account the balance is asked of; a row changes it only when its options name
    // another account.
    struct Case {
        std::string what;
        std::vector<std::pair<std::string, float>> bills;
        std::vector<std::string> options;
        std::string sum;    // what the checks paid out of the bank, as both print it: $1,246.80
        std::string first;  // the first check's amount in ledger's register
        std::string bank = "Assets:Checking";
    };
    // The sums are worked out by hand: 1,234.50 + 12.25 + 0.05 = 1,246.80, and 1 + 2 + 3 + 4 + 5 =
    // 15.00. The odd payees carry signs that mean something elsewhere: "=" starts a spreadsheet
    // formula, ";" a journal comment, and "|" parts payee and note for hledger. The empty one has
    // to pass both programs as well.
    const std::vector<Case> cases = {
        {"three plain checks",
         {{"CITY WATER DEPT", 1234.5f}, {"GAS COMPANY", 12.25f}, {"PHONE", .05f}},
         {},
         "$1,246.80",
         "$1,234.50"},
        {"payees a spreadsheet or a journal would misread",
         {{"=SUM(A1:A9)", 1}, {"-ACME; INC | NOTE", 2}, {"@HOME (1043)", 3}, {"", 4}, {"'QUOTED\"", 5}},
         {},
         "$15.00",
         "$1.00"},
        {"accounts of the user's own",
         {{"CITY WATER DEPT", 99999.99f}},
         {"--account", "Assets:Bank One:Checking", "--expense-account", "Expenses:Utilities:Water"},
         "$99,999.99",
         "$99,999.99",
         "Assets:Bank One:Checking"},
        {"a commodity of letters",
         {{"CITY WATER DEPT", 1234.5f}},
         {"--commodity", "EUR"},
         "1,234.50 EUR",
         "1,234.50 EUR"},
    };
    forEachCase(
        cases, [](const Case& c) { return c.what; },
        [](const Case& c) {
            std::vector<std::string> args{"--ledger"};
            args.insert(args.end(), c.options.begin(), c.options.end());
            const Exported e = exportOf(printedJournal(c.bills), args);
            // Ends this case only; without an export there would be nothing for the tools to read.
            ASSERT_EQ(e.status, 0) << e.err;
            ScratchDir dir;
            dir.write("books.journal", e.out);
            const ProgramRun check =
                runTool({"/usr/bin/hledger", "-f", dir.file("books.journal"), "check", "-s"}, dir.path());
            EXPECT_EQ(check.status, 0) << check.err << e.out;
            const ProgramRun h = runTool(
                {"/usr/bin/hledger", "-f", dir.file("books.journal"), "balance", c.bank, "--flat", "--no-total"},
                dir.path());
            EXPECT_EQ(h.status, 0) << h.err;
            // Money paid out is a negative balance, and both tools put the minus after a currency
            // sign but before a bare number: "$1,246.80" becomes "$-1,246.80", and "1,234.50 EUR"
            // becomes "-1,234.50 EUR".
            const std::string paidOut = c.sum.starts_with('$') ? "$-" + c.sum.substr(1) : "-" + c.sum;
            // hledger pads its columns, so only the amount, the two blanks and the account are
            // looked for.
            EXPECT_NE(h.out.find(paidOut + "  " + c.bank), std::string::npos) << h.out << e.out;
            const ProgramRun l = runTool({"/usr/bin/ledger", "--pedantic", "-f", dir.file("books.journal"), "balance",
                                          "--flat", "--no-total", "--format", "%(display_total)|%(account)\n", c.bank},
                                         dir.path());
            EXPECT_EQ(l.status, 0) << l.err << e.out;
            // The format given leaves no padding, so ledger's whole output can be compared, which
            // also shows that no second account matched.
            EXPECT_EQ(l.out, paidOut + "|" + c.bank + "\n") << l.err << e.out;
            // Each check's amount to the cent, as the register shows it.
            const ProgramRun r = runTool({"/usr/bin/ledger", "--pedantic", "-f", dir.file("books.journal"), "register",
                                          "--format", "%(display_amount)\n", "^Expenses"},
                                         dir.path());
            EXPECT_EQ(r.status, 0) << r.err;
            // "^Expenses" picks the expense side of each entry, where the amounts are positive,
            // and the first line belongs to check 1001.
            EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.first) << r.out;
            const std::size_t entries = c.bills.size();
            const ProgramRun codes =
                runTool({"/usr/bin/hledger", "-f", dir.file("books.journal"), "print", "-O", "csv"}, dir.path());
            // The CSV has a header and one line for each posting, two to a check: three checks
            // give 1 + 2 * 3 = 7 lines.
            EXPECT_EQ(static_cast<std::size_t>(std::count(codes.out.begin(), codes.out.end(), '\n')), 1 + 2 * entries);
            EXPECT_NE(codes.out.find("\"1001\""), std::string::npos) << codes.out;
        });
}

TEST(ExportCommand, SpoiledChecksStayOutOfEveryExportAndTheDatesChooseTheRest) {
    // Check 1002 is there twice, first failed and then printed, and the printed row has a check
    // date that cannot be read, an empty date cell and an apostrophe before its payee.
    const std::string journal =
        "printed at,check,check date,date,pay to,for,amount,balance,register file,record,printer,status\r\n"
        "2025-03-15T09:30:00-04:00,1001,03/01/25,2025-03-01,CITY WATER DEPT,ACCT 2231,1234.50,,,1,LPT1,printed\r\n"
        "2025-03-15T09:31:00-04:00,1002,03/02/25,2025-03-02,GAS COMPANY,,12.00,,,2,LPT1,failed\r\n"
        "2025-03-15T09:32:00-04:00,1002,someday,,'=GAS COMPANY,,12.00,,,2,LPT1,printed\r\n";
    const Exported qif = exportOf(journal, {"--qif"});
    EXPECT_EQ(qif.status, 0);
    // The failed 1002 is left out and the printed one kept, dated by its "printed at" day, March
    // 15. The apostrophe that keeps a spreadsheet from running "=GAS COMPANY" is taken off again.
    EXPECT_EQ(qif.out,
              "!Account\nNAssets:Checking\nTBank\n^\n!Type:Bank\n"
              "D03/01/2025\nT-1234.50\nN1001\nPCITY WATER DEPT\nMACCT 2231\nLExpenses:Bills\n^\n"
              "D03/15/2025\nT-12.00\nN1002\nP=GAS COMPANY\nLExpenses:Bills\n^\n");
    EXPECT_EQ(qif.err,
              "draftpen export: check 1002: the date 'someday' reads as no date; 2025-03-15, the day it was "
              "printed, stands for it\n");
    // The date order of draftpen.toml writes the QIF dates; the options choose the days.
    const Exported dmy = exportOf(journal, {"--qif", "--from", "2025-03-10"}, "date-order = \"dmy\"\n");
    EXPECT_EQ(dmy.out,
              "!Account\nNAssets:Checking\nTBank\n^\n!Type:Bank\nD15/03/2025\nT-12.00\nN1002\nP=GAS "
              "COMPANY\nLExpenses:Bills\n^\n");
    const Exported pay = exportOf(journal, {"--positive-pay", "--account-number", "0042", "--to", "2025-03-14",
                                            "--columns", "check,date,amount,account,payee", "--date-format", "%Y%m%d"});
    EXPECT_EQ(pay.status, 0) << pay.err;
    EXPECT_EQ(pay.out, "1001,20250301,1234.50,0042,CITY WATER DEPT\r\n");
    EXPECT_EQ(pay.err, "");  // the undated check was not asked for
}

TEST(ExportCommand, WhatCannotBeExportedIsSaidAndNothingWritten) {
    struct Case {
        std::vector<std::string> args;
        std::string journal;
        int status;
        std::string err;
    };
    const std::string head =
        "printed at,check,check date,date,pay to,for,amount,balance,register file,record,printer,status\r\n";
    // A sound row: its check date "x" reads as no date, but that is no reason to refuse it.
    const std::string good = head + "2025-03-15T09:30:00-04:00,1001,x,,A,,1.00,,,1,LPT1,printed\r\n";
    // Follows only the errors in the command line, those with status 2; a fault in the file gives
    // 1 and no hint.
    const std::string usage = "\nTry 'draftpen export --help' for more information.\n";
    // The rows with status 2 use the good journal, so only their options can be to blame, and the
    // rows with status 1 have sound options and a faulty file. The check number with line breaks
    // matters because "^" on a line of its own ends a QIF entry, so written out as it stands it
    // would make two entries of one. Its message shows the breaks as blanks and so stays on one
    // line.
    const std::vector<Case> cases = {
        {{}, good, 2, "draftpen export: one of --qif, --ledger, --positive-pay and --csv" + usage},
        {{"--qif", "--ledger"}, good, 2, "draftpen export: one of --qif, --ledger, --positive-pay and --csv" + usage},
        {{"--qif", "--from", "03/01/25"},
         good,
         2,
         "draftpen export: --from needs a date as YYYY-MM-DD, not '03/01/25'" + usage},
        {{"--positive-pay"},
         good,
         2,
         "draftpen export: --positive-pay needs --account-number, or account-number in [positive-pay]" + usage},
        {{"--positive-pay", "--account-number", "1", "--columns", "check,memo"},
         good,
         2,
         "draftpen export: --columns: 'memo' is no column (account, check, date, amount, payee, indicator, "
         "routing)" +
             usage},
        {{"--ledger", "--commodity", "US$1"},
         good,
         2,
         "draftpen export: --commodity: the commodity 'US$1' cannot be written: no digits, blanks, quotes or signs "
         "such as . , - ; @" +
             usage},
        {{"--qif", "--bom"},
         good,
         2,
         "draftpen export: --bom goes with a CSV file: --csv, or --positive-pay in CSV" + usage},
        {{"--ledger", "--account", "Assets  Bank"},
         good,
         2,
         "draftpen export: the account 'Assets  Bank' cannot be written: no tab, no ';', no blank at either end or "
         "two in a row" +
             usage},
        {{"--qif"}, "check,amount\r\n1001,1.00\r\n", 1, "draftpen export: checks.csv line 1: no column 'printed at'\n"},
        {{"--qif"},
         head + "2025-03-15T09:30:00-04:00,\"1001\n^\nD01/01/2025\",x,,A,,1.00,,,1,LPT1,printed\r\n",
         1,
         "draftpen export: checks.csv line 2: the check '1001 ^ D01/01/2025' is no check number, only digits are\n"},
        {{"--qif"},
         head + "2025-03-15T09:30:00-04:00,10O1,x,,A,,1.00,,,1,LPT1,printed\r\n",
         1,
         "draftpen export: checks.csv line 2: the check '10O1' is no check number, only digits are\n"},
        {{"--qif"},
         head + "2025-03-15T09:30:00-04:00,1001,x,,A,,1.00,,,1,LPT1,voided\r\n",
         1,
         "draftpen export: checks.csv line 2: status 'voided' is none of printed, spoiled, refused, void\n"},
        {{"--qif"},
         head + "2025-03-15T09:30:00-04:00,1001,x,,A,,\"1,00\",,,1,LPT1,printed\r\n",
         1,
         "draftpen export: checks.csv: check 1001 has the amount '1,00', which is no number\n"},
        // A register file that ends before its last record.
        {{"--csv"}, "\"A\",\"B\",1,2\r\n", 1, "draftpen export: checks.csv ends early: it is no whole register file\n"},
    };
    forEachCase(
        cases, [](const Case& c) { return c.err; },
        [](const Case& c) {
            const Exported e = exportOf(c.journal, c.args);
            EXPECT_EQ(e.status, c.status);
            EXPECT_EQ(e.err, c.err);
            // Holds for the faulty files too: no header or first entry may have gone out before
            // the fault was found.
            EXPECT_EQ(e.out, "");
        });
}

// A line a crash cut short (the power went mid-write), on a line of its own
// or glued to the next by an older program, is named and passed over: the
// checks around it are still exported.
TEST(ExportCommand, ATornLineIsNamedAndPassedOver) {
    const std::string head =
        "printed at,check,check date,date,pay to,for,amount,balance,register file,record,printer,status\r\n";
    const std::string first = "2025-03-15T09:30:00-04:00,1001,x,2025-03-15,A,,1.00,,,1,LPT1,printed\r\n";
    const std::string second = "2025-03-15T09:31:00-04:00,1002,x,2025-03-15,B,,2.00,,,2,LPT1,printed\r\n";
    const std::string journal = head + first + "2025-03-15T09:30:30-04:00,1003,x\r\n" +
                                "2025-03-15T09:30:40-04:00,1004,x,2025-03-15,C,,3.00,,,4,LPT1,prin\r\n" +
                                "2025-03-15T09:30:50-04:00,1005,x,2025-03-15,C,,3" + first + second;
    const Exported e = exportOf(journal, {"--qif"});
    // Torn lines are only warned about and do not make the run a failure.
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.err,
              "draftpen export: checks.csv line 3: a torn line (3 cells where the header has 12), passed over\n"
              "draftpen export: checks.csv line 4: a torn line (its status is 'prin'), passed over\n"
              "draftpen export: checks.csv line 5: a torn line (18 cells where the header has 12), passed over\n");
    EXPECT_EQ(e.out,
              "!Account\nNAssets:Checking\nTBank\n^\n!Type:Bank\nD03/15/2025\nT-1.00\nN1001\nPA\nLExpenses:Bills\n^\n"
              "D03/15/2025\nT-2.00\nN1002\nPB\nLExpenses:Bills\n^\n");
}

// A register of bills imported, then exported again: the same register file.
TEST(ImportCommand, ATableOfBillsBecomesTheRegisterFileSaveWouldWrite) {
    std::chrono::milliseconds clock{0};
    MemoryDisk disk(clock);
    MemoryCommandIo io;
    // A spreadsheet's own habits: a byte order mark, headers in its case,
    // columns in its order and one it left without a name.
    io.files["bills.csv"] =
        "\xEF\xBB\xBF,Paid,Pay To,Due,For\r\n"
        "call first,1234.50,CITY WATER DEPT,1234.50,ACCT 2231\r\n"
        ",,\"GAS, INC\",12,'=1+1\r\n"
        ",  7 ,M\xC3\x9CLLER,,\r\n";
    ASSERT_EQ(runSubcommand("import", {"bills.csv", "NEW.REG"}, io, disk), 0) << io.standardError;
    EXPECT_EQ(io.standardError, "");
    CheckRegister expected;
    // The fields are payee, reference, amount due and amount paid, whatever the order in the
    // table. "call first" stands in the column without a name and is dropped.
    putRecord(expected, 1, {"CITY WATER DEPT", "ACCT 2231", 1234.5f, 1234.5f});
    // An empty paid cell reads as 0, and the apostrophe before "=1+1" is removed.
    putRecord(expected, 2, {"GAS, INC", "=1+1", 12, 0});
    // Blanks around the 7 are ignored. The umlaut is two bytes in the table but one in the
    // register.
    putRecord(expected, 3, {"M\x9ALLER", "", 0, 7});  // U umlaut in code page 437
    EXPECT_EQ(disk.read("NEW.REG"), registerFileBytes(expected));

    // export --csv and import again: every record, and the beginning balance.
    expected.setBeginningBalance(5000);
    // Leaves records 4 to 39 empty, so the way back works only if the record column is obeyed;
    // rows taken in sequence would put LATE in record 4.
    putRecord(expected, 40, {"LATE", "", 1, 0});
    disk.write("BILLS.REG", registerFileBytes(expected));
    // The same bytes go to the disk and to the command's files, which are separate stores here.
    io.files["BILLS.REG"] = registerFileBytes(expected);
    ASSERT_EQ(runSubcommand("export", {"--csv", "BILLS.REG", "-o", "table.csv"}, io, disk), 0) << io.standardError;
    // Each balance is due less paid, so record 3 shows -7.00. The totals are 1247.50 due and
    // 1241.50 paid, and the ending balance is 5000.00 - 1241.50 = 3758.50.
    EXPECT_EQ(io.files["table.csv"],
              "record,pay to,for,due,paid,balance\r\n"
              "1,CITY WATER DEPT,ACCT 2231,1234.50,1234.50,0.00\r\n"
              "2,\"GAS, INC\",'=1+1,12.00,0.00,12.00\r\n"
              "3,M\xC3\x9CLLER,,0.00,7.00,-7.00\r\n"
              "40,LATE,,1.00,0.00,1.00\r\n"
              "beginning balance,,,,,5000.00\r\n"
              "totals,,,1247.50,1241.50,6.00\r\n"
              "ending balance,,,,,3758.50\r\n");
    ASSERT_EQ(runSubcommand("import", {"table.csv", "AGAIN.REG"}, io, disk), 0) << io.standardError;
    // The rows for the totals and the ending balance must not turn into records, while the
    // beginning balance of 5000 has to come back.
    EXPECT_EQ(disk.read("AGAIN.REG"), registerFileBytes(expected));
}

// What spreadsheets write: thousands and a currency sign, and where the
// decimal mark is a comma, cells parted by ';' (found from the header line),
// each with or without a byte-order mark.
TEST(ImportCommand, TheAmountsSpreadsheetsWriteAreTaken) {
    // One register for all the tables: however an amount is written, the stored bytes must be the
    // same.
    CheckRegister expected;
    putRecord(expected, 1, {"CITY WATER DEPT", "ACCT 2231", 1234.5f, 1234.5f});
    putRecord(expected, 2, {"GAS; INC", "", 12, -5});
    putRecord(expected, 3, {"PHONE", "", 99999.99f, .05f});
    // "1.234,50", "1234,5" and "$1,234.50" all mean 1234.50. The last table has "1234.50" and
    // "$1.234,50" in the same row, so the decimal mark cannot be settled once for a whole file.
    // "GAS; INC" is quoted and sits below the header, so its semicolon must not part cells.
    const std::vector<std::pair<std::string, std::string>> tables = {
        {"commas",
         "pay to,for,due,paid\r\n"
         "CITY WATER DEPT,ACCT 2231,\"1,234.50\",\"$1,234.50\"\r\n"
         "\"GAS; INC\",,$12,-$5.00\r\n"
         "PHONE,,\"$99,999.99\",$.05\r\n"},
        {"semicolons and decimal commas",
         "pay to;for;due;paid\r\n"
         "CITY WATER DEPT;ACCT 2231;1.234,50;1234,5\r\n"
         "\"GAS; INC\";;12;-5\r\n"
         "PHONE;;99.999,99;0,05\r\n"},
        {"semicolons with points",
         "pay to;for;due;paid\n"
         "CITY WATER DEPT;ACCT 2231;1234.50;$1.234,50\n"
         "\"GAS; INC\";;12.00;-5.00\n"
         "PHONE;;99999.99;.05\n"},
    };
    for (const bool bom : {false, true})
        forEachCase(
            tables, [&](const auto& c) { return c.first + (bom ? ", with a byte-order mark" : ""); },
            [&](const auto& c) {
                std::chrono::milliseconds clock{0};
                MemoryDisk disk(clock);
                MemoryCommandIo io;
                io.files["bills.csv"] = (bom ? "\xEF\xBB\xBF" : "") + c.second;
                ASSERT_EQ(runSubcommand("import", {"bills.csv", "NEW.REG"}, io, disk), 0) << io.standardError;
                EXPECT_EQ(disk.read("NEW.REG"), registerFileBytes(expected));
            });
}

TEST(ImportCommand, ACellAsWideAsItsFieldIsTaken) {
    std::chrono::milliseconds clock{0};
    MemoryDisk disk(clock);
    MemoryCommandIo io;
    // 28 and 19 characters are the full widths of the two fields; the next test refuses 29 and 20.
    io.files["bills.csv"] = "pay to,for\r\n" + std::string(28, 'X') + "," + std::string(19, 'Y') + "\r\n";
    ASSERT_EQ(runSubcommand("import", {"bills.csv", "NEW.REG"}, io, disk), 0) << io.standardError;
    CheckRegister expected;
    expected.setPayTo(1, std::string(28, 'X'));
    expected.setForReference(1, std::string(19, 'Y'));
    EXPECT_EQ(disk.read("NEW.REG"), registerFileBytes(expected));
}

TEST(ImportCommand, ACellThatDoesNotFitIsRefusedWithItsLineAndColumnAndNothingIsWritten) {
    const std::string head = "pay to,for,due,paid\r\n";
    std::string tooMany = head;
    for (int n = 0; n < 73; ++n) tooMany += "BILL,,1,\r\n";
    // In a table parted by commas "1234,50" is refused, although a semicolon table may write its
    // decimals that way: here a comma can only group thousands. A column with an unknown name is
    // refused rather than skipped, unlike one with no name at all.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {head + "A,,1,\r\n" + std::string(29, 'X') + ",,,\r\n",
         "bills.csv line 3, column 'pay to': 29 characters, the field holds 28"},
        {head + "A," + std::string(20, 'Y') + ",,\r\n",
         "bills.csv line 2, column 'for': 20 characters, the field holds 19"},
        // Thousands are grouped by threes, and a currency sign comes once, first.
        {head + "A,,\"1,23.50\",\r\n", "bills.csv line 2, column 'due': '1,23.50' is no number"},
        {head + "A,,\"1234,50\",\r\n", "bills.csv line 2, column 'due': '1234,50' is no number"},
        {head + "A,,,$$5\r\n", "bills.csv line 2, column 'paid': '$$5' is no number"},
        {head + "A,,,5$\r\n", "bills.csv line 2, column 'paid': '5$' is no number"},
        {head + "A,,,\"$1,234.5.0\"\r\n", "bills.csv line 2, column 'paid': '$1,234.5.0' is no number"},
        {head + "A,,1e39,\r\n", "bills.csv line 2, column 'due': '1e39' is no number"},
        {head + "\xE2\x82\xAC"
                "URO,,,\r\n",
         "bills.csv line 2, column 'pay to': a character the register's code page lacks"},
        {tooMany, "bills.csv line 74: a row too many, a register holds 72"},
        {head + "\"A,,,\r\n", "bills.csv line 2: a quoted cell is never closed"},
        {"record,balance\r\n1,1\r\n", "bills.csv line 1: the header names none of pay to, for, due, paid"},
        {"pay to,Amount,paid\r\nA,1,2\r\n",
         "bills.csv line 1: no column is named 'Amount'; the columns are pay to (or payee), for (or memo), due (or "
         "amount due), paid (or amount paid), record, balance"},
        {"payee,pay to\r\nA,B\r\n", "bills.csv line 1: 'pay to' names the column pay to a second time"},
        // Refused at the row too many, before the fault further on is read.
        {tooMany + "\"never closed", "bills.csv line 74: a row too many, a register holds 72"},
        {head + "A,,1,\r\n\"B,,1,\r\n", "bills.csv line 3: a quoted cell is never closed"},
        {"record,pay to\r\n3,A\r\n3,B\r\n", "bills.csv line 3, column 'record': record 3 is on an earlier line too"},
        {"record,pay to\r\n73,A\r\n", "bills.csv line 2, column 'record': '73' is no record number from 1 to 72"},
    };
    forEachCase(
        cases, [](const auto& c) { return c.second; },
        [](const auto& c) {
            std::chrono::milliseconds clock{0};
            MemoryDisk disk(clock);
            MemoryCommandIo io;
            io.files["bills.csv"] = c.first;
            EXPECT_EQ(runSubcommand("import", {"bills.csv", "NEW.REG"}, io, disk), 1);
            EXPECT_EQ(io.standardError, "draftpen import: " + c.second + "; nothing written\n");
            // Bears out the "nothing written" of the message: not even an empty NEW.REG is left
            // behind.
            EXPECT_TRUE(disk.listFiles().value().empty());
        });
}

// The names the usual tables give the columns, and the line ends of any
// system: each table is the same register.
TEST(ImportCommand, UsualColumnNamesAndEveryLineEndReadAlike) {
    // The third table ends its lines with a bare carriage return. The fourth mixes that with a
    // carriage return and newline, has no line end after its last row, and starts with the paid
    // column.
    const std::vector<std::string> cases{
        "pay to,for,due,paid\r\nCITY WATER DEPT,ACCT 2231,12.50,12.50\r\nGAS,,3,\r\n",
        "Payee,Memo,Amount Due,Amount Paid\nCITY WATER DEPT,ACCT 2231,12.50,12.50\nGAS,,3,\n",
        "payee,memo,amount due,amount paid\rCITY WATER DEPT,ACCT 2231,12.50,12.50\rGAS,,3,\r",
        "amount paid,payee,memo,amount due\r12.50,CITY WATER DEPT,ACCT 2231,12.50\r\n,GAS,,3",
    };
    CheckRegister expected;
    putRecord(expected, 1, {"CITY WATER DEPT", "ACCT 2231", 12.5f, 12.5f});
    // The empty paid cell of GAS, or its empty first cell in the last table, reads as 0.
    putRecord(expected, 2, {"GAS", "", 3, 0});
    forEachCase(
        cases, [](const std::string& c) { return visible(c); },
        [&](const std::string& c) {
            std::chrono::milliseconds clock{0};
            MemoryDisk disk(clock);
            MemoryCommandIo io;
            io.files["bills.csv"] = c;
            EXPECT_EQ(runSubcommand("import", {"bills.csv", "NEW.REG"}, io, disk), 0) << io.standardError;
            EXPECT_EQ(disk.read("NEW.REG"), registerFileBytes(expected));
        });
}

TEST(ImportCommand, AnExistingFileIsWrittenOverOnlyWhenAsked) {
    std::chrono::milliseconds clock{0};
    MemoryDisk disk(clock);
    MemoryCommandIo io;
    io.files["bills.csv"] = "pay to,paid\r\nNEW BILL,5\r\n";
    // These bytes are no register file, so the refusal has to come from the name being taken and
    // not from what the file holds.
    disk.write("BILLS.REG", "old bytes");
    EXPECT_EQ(runSubcommand("import", {"bills.csv", "BILLS.REG"}, io, disk), 1);
    EXPECT_EQ(io.standardError, "draftpen import: BILLS.REG is there already; --replace writes over it\n");
    // The refused run must leave the file exactly as it was, and the second run then meets that
    // same file.
    EXPECT_EQ(disk.read("BILLS.REG"), "old bytes");
    EXPECT_EQ(runSubcommand("import", {"--replace", "bills.csv", "BILLS.REG"}, io, disk), 0);
    CheckRegister expected;
    putRecord(expected, 1, {"NEW BILL", "", 0, 5});
    EXPECT_EQ(disk.read("BILLS.REG"), registerFileBytes(expected));
}

// Through the real disk's atomic replace: a directory of that name is refused.
TEST(ImportCommand, TheRegisterFileGoesThroughTheSameReplaceAsSave) {
    ScratchDir dir;
    // A real directory this time, because the memory disk used elsewhere cannot show how the file
    // system answers.
    PosixDisk disk(dir.path());
    MemoryCommandIo io;
    io.files["bills.csv"] = "pay to,paid\r\nA,1\r\n";
    ASSERT_EQ(::mkdir(dir.file("DIR.REG").c_str(), 0700), 0);
    // --replace gets the run past the "is there already" refusal, so the error comes from the
    // disk's own attempt to write.
    EXPECT_EQ(runSubcommand("import", {"--replace", "bills.csv", "DIR.REG"}, io, disk), 1);
    EXPECT_EQ(io.standardError, "draftpen import: DIR.REG not written: is a directory\n");
    // Without --replace a new name is written straight away, also after the failed run on the same
    // disk.
    EXPECT_EQ(runSubcommand("import", {"bills.csv", "A.REG"}, io, disk), 0);
    CheckRegister expected;
    putRecord(expected, 1, {"A", "", 0, 1});
    // Read through the scratch directory and not through the disk object, so the bytes compared
    // are those really in the file.
    EXPECT_EQ(dir.read("A.REG"), registerFileBytes(expected));
}

}  // namespace
}  // namespace draftpen
