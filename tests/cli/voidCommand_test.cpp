// draftpen void, and what the books and the bank make of a void: the
// journal says it, QIF and ledger leave the check out, and the bank's file
// has it as a void record in a layout of the user's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include "cli/Subcommands.hpp"
#include "model/JournalLine.hpp"
#include "support/Cases.hpp"
#include "support/ChildProgram.hpp"
#include "support/MemoryCommandIo.hpp"
#include "support/MemoryDisk.hpp"

namespace draftpen {
namespace {

using namespace test;

// Twelve columns, and lines that end in CR LF. The tests compare whole files with this, so the
// header has to match the journal's byte for byte.
const std::string head =
    "printed at,check,check date,date,pay to,for,amount,balance,register file,record,printer,status\r\n";
// The empty field after the amount is the balance.
const std::string printed1043 =
    "2025-03-15T09:30:00-04:00,1043,03/15/25,2025-03-15,CITY WATER DEPT,ACCT 2231,1234.50,,BILLS.REG,1,LPT1,"
    "printed\r\n";
// The payee has a comma and is therefore quoted, and the amount is written without a leading zero.
// The exports have to turn .05 into 0.05.
const std::string printed1044 =
    "2025-03-15T09:31:00-04:00,1044,03/15/25,2025-03-15,\"GAS, INC\",,.05,,BILLS.REG,2,LPT1,printed\r\n";

// The status starts at -1, which is none of the exit codes expected here.
struct Ran {
    int status = -1;
    std::string out, err;
};

// draftpen ARGS... with the journal checks.csv on the disk (when given) and
// draftpen.toml; the clock stands at 2025-04-02 08:00 UTC.
class VoidAndExport : public ::testing::Test {
protected:
    // The journal is copied into io.files anew on each run, so an export finds the line that an
    // earlier void added to the disk. Nothing is copied back: what a command writes is looked for
    // on the disk.
    Ran run(std::vector<std::string> args) {
        MemoryCommandIo io;
        if (const auto j = disk.read("checks.csv")) io.files["checks.csv"] = *j;
        CommandContext context{io, disk, {}, [] { return LocalTime{2025, 4, 2, 8, 0, 0, 0}; }};
        Ran r;
        r.status = runCommandLine(args, context);
        r.out = io.standardOutput;
        r.err = io.standardError;
        return r;
    }
    // The clock is declared before the disk because members are initialised in the order of their
    // declaration, and the disk is built from it.
    std::chrono::milliseconds clock{0};
    MemoryDisk disk{clock};
};

TEST_F(VoidAndExport, AVoidIsALineOfItsOwnAfterThePrintedOne) {
    disk.write("checks.csv", head + printed1043 + printed1044);
    disk.write("draftpen.toml", "journal = \"checks.csv\"\n");
    // The reason holds a comma and a line break. A journal entry has to stay on one line, so CR
    // and LF each become a space, which gives the two spaces in the result, and the comma makes
    // the field quoted.
    const Ran r = run({"void", "1043", "--reason", "wrong amount,\r\nsent again"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The printed lines stay as they were. The new line repeats the fields of check 1043 and
    // differs in its first column, the time of the void, and in its last, the status.
    EXPECT_EQ(disk.read("checks.csv"),
              head + printed1043 + printed1044 +
                  "2025-04-02T08:00:00+00:00,1043,03/15/25,2025-03-15,CITY WATER DEPT,ACCT 2231,1234.50,,BILLS.REG,"
                  "1,LPT1,\"void: wrong amount,  sent again\"\r\n");
    // Read back with the program's own reader, which has to part "void: " from the reason again.
    const JournalRead read = readJournal(*disk.read("checks.csv"));
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_EQ(read.entries[2].status, CheckStatus::voided);
    EXPECT_EQ(read.entries[2].statusDetail, "wrong amount,  sent again");

    // Out of the books: only 1044 is there.
    const Ran qif = run({"export", "--qif", "checks.csv"});
    EXPECT_EQ(qif.status, 0) << qif.err;
    // The number appears in QIF behind an N. Both the printed line and the void must be gone, not
    // just the later one.
    EXPECT_EQ(qif.out.find("N1043"), std::string::npos) << qif.out;
    EXPECT_NE(qif.out.find("N1044"), std::string::npos) << qif.out;
    const Ran ledger = run({"export", "--ledger", "checks.csv"});
    EXPECT_EQ(ledger.out.find("(1043)"), std::string::npos) << ledger.out;
    // To the bank: issued, then void; without an indicator it is left out.
    const Ran pay = run({"export", "--positive-pay", "--account-number", "9", "--columns", "indicator,check,amount"});
    // Status 2 even though draftpen.toml names a journal: the export wants the file among its
    // arguments.
    EXPECT_EQ(pay.status, 2);  // no journal named
    const Ran marked =
        run({"export", "--positive-pay", "--account-number", "9", "--columns", "indicator,check,amount", "checks.csv"});
    // The records follow the journal's order, so the void comes last and does not replace the
    // issue of 1043.
    EXPECT_EQ(marked.out, "I,1043,1234.50\r\nI,1044,0.05\r\nV,1043,1234.50\r\n");
    const Ran plain = run({"export", "--positive-pay", "--account-number", "9", "checks.csv"});
    // The columns used by default have no indicator. A void could not be told from an issue there,
    // so 1043 is dropped altogether.
    EXPECT_EQ(plain.out, "9,1044,03/15/2025,0.05,\"GAS, INC\"\r\n");
    // The void goes to the bank on the day it was made.
    const Ran april = run({"export", "--positive-pay", "--account-number", "9", "--columns", "indicator,check",
                           "--from", "2025-04-01", "checks.csv"});
    // The check date on the void's line is still in March. It passes --from by the time the void
    // was entered, 2 April, while the two issues of 15 March fall out.
    EXPECT_EQ(april.out, "V,1043\r\n");
}

TEST_F(VoidAndExport, OnlyACheckPrintedAndNotVoidIsVoided) {
    const std::string spoiled = "2025-03-15T09:32:00-04:00,1045,03/15/25,2025-03-15,A,,1.00,,,3,LPT1,failed\r\n";
    const std::string refused =
        "2025-03-15T09:33:00-04:00,1046,03/15/25,2025-03-15,B,,1.00,,,4,LPT1,refused: kept in "
        "LPT1-failed-20250315-093300.prn\r\n";
    const std::string voided =
        "2025-03-15T09:34:00-04:00,1044,03/15/25,2025-03-15,\"GAS, INC\",,.05,,BILLS.REG,2,LPT1,void\r\n";
    // The void of 1044 stands after its printed line, so the check's state has to come from the
    // later entry.
    const std::string journal = head + printed1043 + printed1044 + spoiled + refused + voided;
    const std::string usage = "\nTry 'draftpen void --help' for more information.\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // Status 1 is for a check or journal that does not allow the void, status 2 for arguments that
    // are wrong in themselves and are answered with the usage hint. No draftpen.toml is on this
    // disk, so the case without --journal has no journal to fall back on.
    const std::vector<Case> cases = {
        {{"void", "--journal", "checks.csv", "1047"}, 1, "draftpen void: check 1047 is not in checks.csv\n"},
        {{"void", "--journal", "checks.csv", "1044"}, 1, "draftpen void: check 1044 is void already\n"},
        {{"void", "--journal", "checks.csv", "1045"},
         1,
         "draftpen void: check 1045 is on record as spoiled, which counts as void\n"},
        {{"void", "--journal", "checks.csv", "1046"},
         1,
         "draftpen void: check 1046 was refused by the spooler's command, never printed: its number is free\n"},
        {{"void", "--journal", "other.csv", "1043"},
         1,
         "draftpen void: other.csv is no journal yet: no check has been printed to it\n"},
        {{"void", "1043"},
         2,
         "draftpen void: no journal: name one with --journal, or journal in draftpen.toml" + usage},
        {{"void", "--journal", "checks.csv", "10x"}, 2, "draftpen void: a check number is digits, not '10x'" + usage},
        {{"void", "--journal", "checks.csv"}, 2, "draftpen void: one check number" + usage},
    };
    forEachCase(
        cases, [](const Case& c) { return c.err; },
        [&](const Case& c) {
            // Written afresh for each case, so that one case cannot change what the next one
            // starts from.
            disk.write("checks.csv", journal);
            const Ran r = run(c.args);
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.err, c.err);
            // A refused void must add nothing to the journal.
            EXPECT_EQ(disk.read("checks.csv"), journal);
        });
}

// A layout of the bank's, written once in draftpen.toml: a header with the
// routing and account numbers, fixed-width records with an issue or void
// code, zero-filled implied-decimal amounts, and a trailer that counts and
// totals them, byte for byte.
TEST_F(VoidAndExport, APositivePayLayoutOfTheUsersWritingByteForByte) {
    // The columns add up to 1 + 12 + 8 + 10 + 6 + 15 = 52 characters a record. Numbers are set to
    // the right and filled with zeros, while the payee is filled with blanks behind it.
    disk.write(
        "draftpen.toml",
        "journal = \"checks.csv\"\n"
        "[positive-pay]\n"
        "format = \"fixed\"\n"
        "account-number = \"123456789\"\n"
        "routing-number = \"021000021\"\n"
        "date-format = \"%m%d%y\"\n"
        "issue-code = \"I\"\n"
        "void-code = \"V\"\n"
        "columns = [\n"
        "  { field = \"indicator\", width = 1 },\n"
        "  { field = \"account\", width = 12, align = \"right\", fill = \"0\" },\n"
        "  { field = \"check\", width = 8, align = \"right\", fill = \"0\" },\n"
        "  { field = \"amount\", width = 10, align = \"right\", fill = \"0\" },\n"
        "  { field = \"date\", width = 6 },\n"
        "  { field = \"payee\", width = 15 },\n"
        "]\n"
        "header-record = [{ text = \"H\" }, { field = \"routing\", width = 9 }, { text = \"ACME CO   \" }]\n"
        "trailer-record = [{ text = \"T\" }, { field = \"count\", width = 4, align = \"right\", fill = \"0\" },\n"
        "                  { field = \"total\", width = 12, align = \"right\", fill = \"0\" }]\n");
    disk.write("checks.csv", head + printed1043 + printed1044);
    // No --journal is given, so the journal's name comes from draftpen.toml.
    const Ran voided = run({"void", "1044", "--reason", "lost in the mail"});
    ASSERT_EQ(voided.status, 0) << voided.err;
    const Ran pay = run({"export", "--positive-pay", "checks.csv"});
    EXPECT_EQ(pay.status, 0) << pay.err;
    EXPECT_EQ(pay.err, "");
    // 1234.50 becomes 0000123450, its point left out. CITY WATER DEPT fills its 15 places exactly
    // and GAS, INC gets seven blanks. The trailer counts the void as a record and adds its amount:
    // 1234.50 + 0.05 + 0.05 = 1234.60, written 000000123460.
    EXPECT_EQ(pay.out,
              "H021000021ACME CO   \r\n"
              "I000123456789000010430000123450031525CITY WATER DEPT\r\n"
              "I000123456789000010440000000005031525GAS, INC       \r\n"
              "V000123456789000010440000000005031525GAS, INC       \r\n"
              "T0003000000123460\r\n");
}

// QIF read back by Finance::QIF (Debian's libfinance-qif-perl): the account
// first, then every field of every check as written.
TEST_F(VoidAndExport, FinanceQifReadsEveryFieldBack) {
    const std::string perl = "/usr/bin/perl";
    if (::access(perl.c_str(), X_OK) != 0) GTEST_SKIP() << "no perl";
    ScratchDir dir;
    {
        // Loading the module and running the empty program "1" shows whether it is installed. A
        // missing module makes perl exit with an error, and the test is skipped instead of failed.
        ChildProgram probe({perl, "-MFinance::QIF", "-e", "1"}, dir.path());
        if (probe.wait() != 0) GTEST_SKIP() << "no Finance::QIF (tools/deps.sh installs libfinance-qif-perl)";
    }
    // Text that could upset a format: a leading apostrophe before an equals sign, a comma, letters
    // beyond ASCII, and the ^ that ends a record in QIF when it stands at the start of a line.
    disk.write(
        "checks.csv",
        head + printed1043 + printed1044 +
            "2025-03-16T10:00:00-04:00,1045,03/16/25,2025-03-16,\"'=SUM(A1), CAF\xC3\x89 ^\",\"-NOTE; 5%\",99999.99,"
            ",,3,LPT1,printed\r\n");
    const Ran qif =
        run({"export", "--qif", "--account", "Bank One", "--expense-account", "Utilities:Water", "checks.csv"});
    ASSERT_EQ(qif.status, 0) << qif.err;
    dir.write("checks.qif", qif.out);
    // The keys are sorted because Perl keeps a hash in no fixed order, and without that the lines
    // could not be compared.
    ChildProgram reader({perl, "-MFinance::QIF", "-e",
                         "my $in = Finance::QIF->new(file => $ARGV[0]);"
                         "while (my $r = $in->next) {"
                         "  print join('|', map { \"$_=$r->{$_}\" } sort keys %$r), \"\\n\" }",
                         dir.file("checks.qif")},
                        dir.path());
    ASSERT_EQ(reader.wait(), 0) << reader.err();
    // The amounts are negative, as checks take money out of the account. Check 1044 has no memo
    // and so no memo field at all. The payee of 1045 comes back without the apostrophe the journal
    // had in front; the first of its two equals signs is the one this script prints.
    EXPECT_EQ(reader.out(),
              "header=Account|name=Bank One|type=Bank\n"
              "category=Utilities:Water|date=03/15/2025|header=Type:Bank|memo=ACCT 2231|number=1043|"
              "payee=CITY WATER DEPT|transaction=-1234.50\n"
              "category=Utilities:Water|date=03/15/2025|header=Type:Bank|number=1044|payee=GAS, INC|"
              "transaction=-0.05\n"
              "category=Utilities:Water|date=03/16/2025|header=Type:Bank|memo=-NOTE; 5%|number=1045|"
              "payee==SUM(A1), CAF\xC3\x89 ^|transaction=-99999.99\n")
        << reader.err();
}

// Every CSV the program writes can begin with the mark a spreadsheet that
// guesses the encoding reads UTF-8 by; a fixed-width file cannot.
TEST_F(VoidAndExport, ByteOrderMarkOnRequest) {
    disk.write("checks.csv", head + printed1043);
    const Ran pay = run({"export", "--positive-pay", "--account-number", "9", "--bom", "checks.csv"});
    EXPECT_EQ(pay.status, 0) << pay.err;
    // The mark stands in a literal of its own because a hex escape takes in all the hex digits
    // that follow, and the 9 of the account number would become part of \xBF.
    EXPECT_EQ(pay.out,
              "\xEF\xBB\xBF"
              "9,1043,03/15/2025,1234.50,CITY WATER DEPT\r\n");
    // The layout is now fixed-width, where three bytes more at the front would shift the first
    // record's columns.
    disk.write("draftpen.toml", "[positive-pay]\nformat = \"fixed\"\ncolumns = [{ field = \"check\", width = 4 }]\n");
    const Ran fixed = run({"export", "--positive-pay", "--account-number", "9", "--bom", "checks.csv"});
    EXPECT_EQ(fixed.status, 2);
    // The request is turned down before any output, so no half-written file reaches the user.
    EXPECT_EQ(fixed.out, "");
}

}  // namespace
}  // namespace draftpen
