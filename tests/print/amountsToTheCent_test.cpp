// Every amount the user types or a file gives, across the edges of what single
// precision holds to the cent: E)dit, import, S)ave and R)etrieve, and the check.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>

#include "print/printChecks.hpp"
#include "model/CheckOutput.hpp"
#include "model/NumberText.hpp"
#include "model/RegisterFile.hpp"
#include "screen/CheckPreview.hpp"
#include "support/Cases.hpp"
#include "support/MemoryCommandIo.hpp"
#include "support/RunSubcommand.hpp"
#include "support/ScreenGolden.hpp"
#include "support/Session.hpp"

namespace draftpen::test {
namespace {

struct Edge {
    const char* text;     // as a table or a file from elsewhere writes it
    const char* typed;    // as it fits the 8 cells of an amount field
    bool held;            // the register holds it to the cent
    const char* words;    // the check's written amount; nullptr: no check carries it
    const char* figures;  // the check's figures
};

const std::vector<Edge> edges = {
    {"99999.99", "99999.99", true, "NINETY NINE THOUSAND NINE HUNDRED NINETY NINE and 99/100", "99999.99"},
    {"100000.00", "100000", true, "ONE HUNDRED  THOUSAND and 00/100", "100000.00"},
    {"100000.01", "100000.01", false, nullptr, nullptr},
    {"131071.99", "131071.99", false, nullptr, nullptr},
    {"131072.01", "131072.01", false, nullptr, nullptr},
    {"262144.99", "262144.99", false, nullptr, nullptr},
    {"999999.94", "999999.94", false, nullptr, nullptr},
    {"150000.50", "150000.5", true, "ONE HUNDRED FIFTY  THOUSAND and 50/100", "150000.50"},
    {"9999999", "9999999", true, nullptr, nullptr},  // held, but past what words write
    {"10000000", "10000000", true, nullptr, nullptr},
    {"0.01", ".01", true, "and 01/100", ".01"},
    {"0.07", ".07", true, "and 07/100", ".07"},
};

std::string describe(const Edge& e) { return e.text; }

// A register file as another program might write it: record 1 due and paid
// `amount` as written there.
std::string fileFromElsewhere(const std::string& amount) {
    std::string t = "\"ACME\",\"INV 7\"," + amount + "," + amount + "\r\n";
    for (int n = 2; n <= 72; ++n) t += "\"\",\"\",0,0\r\n";
    return t + "0\r\n\x1A";
}

class AmountsToTheCent : public Session {
protected:
    // C)hecks over record 1 with no stubs, P for its check, then ESC and Y
    // where P cannot print it.
    void printRecordOne(bool printable) {
        platform.line("1").line("1").line("03/15/90").line("1001").line("N").key(Key::character('P'));
        if (!printable) platform.key(esc).line("Y");
        press('C');
        EXPECT_TRUE(platform.scriptDone());
    }
    std::string& printed() { return platform.capturedPrinter().bytes; }
    // The check run leaves the preview before the register screen comes back;
    // this draws it for record 1 as C)hecks would.
    std::string previewWords() {
        drawCheckPreview(platform.screen(), {1001, "03/15/90", program.reg.record(1), program.words});
        return row(17);
    }
};

TEST_F(AmountsToTheCent, EditTakesOnlyAnAmountItHoldsToTheCent) {
    forEachCase(edges, describe, [&](const Edge& e) {
        platform.beeps = 0;
        program.reg.zeroAmounts();
        platform.line("ACME").line("INV 7").line(e.typed).line(e.typed);
        press('e');
        const float value = textToNumber(e.text);
        EXPECT_EQ(platform.beeps, e.held ? 0 : 2);
        EXPECT_EQ(rec(1).due, e.held ? value : 0.0f);
        EXPECT_EQ(rec(1).paid, e.held ? value : 0.0f);
        EXPECT_FALSE(rec(1).paidGiven);

        // B)eginBal keeps the same rule.
        platform.beeps = 0;
        platform.keys({del, del, del, del, del, del, del, del, del, del}).line(e.typed);
        press('b');
        EXPECT_EQ(platform.beeps, e.held ? 0 : 1);
        EXPECT_EQ(program.reg.beginningBalance(), e.held ? value : 0.0f);
    });
}

TEST_F(AmountsToTheCent, ImportRefusesWhatItCannotHoldAndNamesTheCell) {
    forEachCase(edges, describe, [&](const Edge& e) {
        std::chrono::milliseconds clock{0};
        MemoryDisk disk(clock);
        MemoryCommandIo io;
        io.files["bills.csv"] = std::string("pay to,for,due,paid\nACME,INV 7,") + e.text + "," + e.text + "\n";
        const int status = runSubcommand("import", {"bills.csv", "BILLS.REG"}, io, disk);
        if (e.held) {
            ASSERT_EQ(status, 0) << io.standardError;
            CheckRegister expected;
            putRecord(expected, 1, {"ACME", "INV 7", textToNumber(e.text), textToNumber(e.text)});
            EXPECT_EQ(disk.read("BILLS.REG"), registerFileBytes(expected));
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(io.standardError, std::string("draftpen import: bills.csv line 2, column 'due': ") + e.text +
                                            " cannot be held to the cent (cents up to 99,999.99, whole dollars up "
                                            "to 9,999,999); nothing written\n");
            EXPECT_FALSE(disk.read("BILLS.REG"));
        }
    });
}

TEST_F(AmountsToTheCent, AFilesAmountIsLoadedAsItStandsAndNoCheckPrintsOtherCents) {
    forEachCase(edges, describe, [&](const Edge& e) {
        printed().clear();
        platform.beeps = 0;
        platform.memoryDisk().write("ELSEWHERE.REG", fileFromElsewhere(e.text));
        platform.line("ELSEWHERE.REG");
        press('R');
        ASSERT_EQ(rec(1).paid, textToNumber(e.text));
        EXPECT_EQ(!rec(1).paidGiven, e.held);

        // S)ave and R)etrieve give the same amount back; one held with other
        // cents is saved as its file gave it, and stays unprintable.
        platform.line("AGAIN.REG");
        press('S');
        if (!e.held) {
            const std::string again = platform.memoryDisk().read("AGAIN.REG").value_or("");
            EXPECT_EQ(again.substr(0, again.find('\r')), std::string("\"ACME\",\"INV 7\",") + e.text + "," + e.text);
        }
        program.reg.zeroAmounts();
        platform.line("AGAIN.REG");
        press('R');
        EXPECT_EQ(rec(1).paid, textToNumber(e.text));
        EXPECT_EQ(rec(1).due, textToNumber(e.text));
        EXPECT_EQ(!rec(1).paidGiven, e.held);

        platform.memoryDisk().write("ELSEWHERE.REG", fileFromElsewhere(e.text));
        platform.line("ELSEWHERE.REG");
        press('R');
        const std::string words = previewWords();
        printRecordOne(e.words != nullptr);
        if (e.words) {
            EXPECT_EQ(platform.beeps, 0);
            EXPECT_EQ(words.substr(2, std::string(e.words).size()), e.words);
            EXPECT_NE(printed().find(std::string(" ") + e.figures + "\n"), std::string::npos) << visible(printed());
            EXPECT_NE(printed().find(std::string(e.words) + "*"), std::string::npos) << visible(printed());
        } else {
            EXPECT_EQ(platform.beeps, 1);  // P refused
            EXPECT_EQ(words.substr(2, 40), unwritableAmount);
            EXPECT_EQ(printed(), "");
        }
    });
}

// Random registers printed with running balances: each stub's balance is the
// beginning balance less the checks so far, summed here in whole cents.
TEST_F(AmountsToTheCent, StubBalancesOfRandomRegistersAreExact) {
    std::mt19937_64 random(1229);
    std::uniform_int_distribution<std::int64_t> amount(1, 9999999);
    for (int trial = 0; trial < 200; ++trial) {
        std::int64_t balance = amount(random);
        program.reg.setBeginningBalance(static_cast<double>(balance) / 100);
        CheckRun run;
        run.printStubs = run.printBalances = true;
        run.runningBalance = Money::of(program.reg.beginningBalance());
        for (int n = 1; n <= 72; ++n) {
            const std::int64_t paid = amount(random);
            ASSERT_TRUE(program.reg.setPaid(n, static_cast<double>(paid) / 100));
            platform.capturedPrinter().bytes.clear();
            run.checkRecord = n;
            printCheck(program, run);
            balance -= paid;
            ASSERT_EQ(run.runningBalance, Money::fromCents(balance)) << trial << " " << n;
            ASSERT_NE(printed().find(checkAmountField(static_cast<double>(balance) / 100)), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace draftpen::test
