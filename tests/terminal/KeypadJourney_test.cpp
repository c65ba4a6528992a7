// The numeric keypad in tmux, which sends it as ESC O and a letter once the
// program has asked for the keypad: read as the PC's keypad with NumLock on.
#include <gtest/gtest.h>

#include "support/Cases.hpp"
#include "terminal/Journey.hpp"

namespace draftpen::terminal {
namespace {

using namespace test;

class KeypadJourney : public TerminalJourney {
protected:
    // Each tmux keypad key with the character it types.
    void keypad(std::string_view keys) {
        for (char c : keys) {
            if (c == '\r')
                sendAs("KPEnter", enter);
            else
                sendAs(std::string("KP") + c, Key::character(static_cast<unsigned char>(c)));
        }
        expectModelScreen();
    }
    std::string rowShown(int row) { return pane->capture().rowText(row); }
};

TEST_F(KeypadJourney, AmountsTypedAndFieldsEndedOnTheKeypad) {
    press(' ');
    keypad("123");  // on the register screen no command: not Q)uit, R)etrieve, S)ave
    EXPECT_EQ(rowShown(25).substr(0, 7), "E)dit  ");
    press('e');
    line("KEYPAD");
    keypad("\r");
    keypad("1234.5\r");
    keypad("0.25\r");
    EXPECT_EQ(rowShown(3).substr(0, 79),
              " 1 KEYPAD                                             1234.50     0.25  1234.25");
    press('b');
    keypad("99/3*2+1-7\r");  // the other keypad characters type themselves too: 99, then the rest is not a number
    EXPECT_EQ(rowShown(22).substr(0, 23), "Beg Bank Bal      99.00");
    quit();
}

}  // namespace
}  // namespace draftpen::terminal
