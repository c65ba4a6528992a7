// The real program started in a German locale, whose decimal point is a
// comma: amounts typed with a point show, save, read back and print as
// under C.UTF-8 (the in-memory program the pane is compared with).
#include <gtest/gtest.h>

#include "support/Cases.hpp"
#include "support/CommaLocale.hpp"
#include "terminal/Journey.hpp"

namespace draftpen::terminal {
namespace {

using namespace test;

class LocaleJourney : public TerminalJourney {
protected:
    void SetUp() override {
        startOnSetUp = false;
        TerminalJourney::SetUp();
    }
    std::string rowShown(int row) { return pane->capture().rowText(row); }
};

TEST_F(LocaleJourney, AmountsWithDecimalsUnderADecimalCommaLocale) {
    if (IsSkipped()) return;
    DRAFTPEN_NEED_COMMA_LOCALE(locales);
    environment = {"LOCPATH=" + *locales, "LANG=de_DE.UTF-8", "LC_ALL="};
    start();
    press(' ');
    press('e');
    line("ACME");
    line("RENT");
    line("125.5");
    line("100.25");
    EXPECT_EQ(rowShown(3).substr(0, 79),
              " 1 ACME                          RENT                  125.50   100.25    25.25");
    press('b');
    line("1000.75");
    EXPECT_EQ(rowShown(22).substr(0, 49), "Beg Bank Bal    1000.75   End Bank Bal     900.50");
    press('s');
    line("COMMA.REG");
    const std::optional<std::string> saved = dir.read("COMMA.REG");
    ASSERT_TRUE(saved.has_value());
    const std::string firstLine =
        "\"ACME" + std::string(24, ' ') + "\",\"RENT" + std::string(15, ' ') + "\",125.5,100.25\r\n";
    EXPECT_EQ(saved->substr(0, firstLine.size()), firstLine);
    EXPECT_NE(saved->find("\r\n1000.75\r\n\x1A"), std::string::npos);
    EXPECT_EQ(saved->size(), 896u);
    // A check with its stub: the figures, the words and the balance.
    press('c');
    for (std::string_view answer : {"1", "1", "03/15/90", "1001", "Y", "Y"}) line(answer);
    EXPECT_EQ(rowShown(15).substr(66, 11), " $   100.25");
    press('p');
    const std::optional<std::string> printed = dir.read("LPT1");
    ASSERT_TRUE(printed.has_value());
    EXPECT_EQ(visible(*printed), visible(model().printerBytes));
    EXPECT_NE(printed->find("ONE HUNDRED and 25/100*"), std::string::npos);
    EXPECT_NE(printed->find("   900.50"), std::string::npos);
    quit();

    restart();
    press(' ');
    press('z');
    line("Y");
    press('r');
    line("COMMA.REG");
    EXPECT_EQ(rowShown(3).substr(0, 79),
              " 1 ACME                          RENT                  125.50   100.25    25.25");
    EXPECT_EQ(rowShown(22).substr(0, 49), "Beg Bank Bal    1000.75   End Bank Bal     900.50");
    quit();
}

}  // namespace
}  // namespace draftpen::terminal
