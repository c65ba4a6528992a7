// The real program given the bytes terminals send for keys, whatever the
// terminfo entry of TERM lists: PC-style sequences read as the PC's keys,
// others are dropped whole, and a byte the locale has no character for is
// dropped alone. Nothing of them is ever typed into a field or an answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "terminal/Journey.hpp"

namespace draftpen::terminal {
namespace {

using namespace test;

struct Sequence {
    std::string bytes;
    std::optional<Key> key;  // what the PC reads; nothing for no key at all
};

// Keys no field or answer acts on, as PuTTY, rxvt, screen, tmux, xterm and
// the Linux console send them, and sequences that are no key: none of
// their bytes may be typed. Shift-F4 would start S)ave if its final byte
// were taken for a letter.
const std::vector<Sequence> inertKeys = {
    {"\x1b[1~", home},
    {"\x1b[4~", end},
    {"\x1b[1;5D", Key::extended(115)},
    {"\x1b[15;2~", Key::extended(88)},
    {"\x1b[7~", home},
    {"\x1b[8~", end},
    {"\x1b[H", home},
    {"\x1b[F", end},
    {"\x1bOH", home},
    {"\x1bOF", end},
    {"\x1b[1;5C", Key::extended(116)},
    {"\x1b[1;2S", Key::extended(87)},
    {"\x1b[[A", f1},
    {"\x1b[200~", std::nullopt},
    {"\x1b[99;7~", std::nullopt},
    // The terminal's replies: colours, a setting, its name, a mouse press,
    // device attributes after the 8-bit CSI.
    {"\x1b]11;rgb:0000/0000/0000\x07", std::nullopt},
    {"\x1b]10;rgb:ffff/ffff/ffff\x1b\\", std::nullopt},
    {"\x1bP1$r0m\x1b\\", std::nullopt},
    {"\x1bP>|xterm(390)\x1b\\", std::nullopt},
    {"\x1b[M !!", std::nullopt},
    {"\xc2\x9b?1;2c", std::nullopt},
};

class KeyBytesJourney : public TerminalJourney, public ::testing::WithParamInterface<const char*> {
protected:
    KeyBytesJourney() { term = GetParam(); }
    void sendAll(const std::vector<Sequence>& sequences) {
        for (const Sequence& s : sequences) sendBytesAs(s.bytes, s.key);
        expectModelScreen();
    }
    std::string rowShown(int row) { return pane->capture().rowText(row); }
};

TEST_P(KeyBytesJourney, KeysTheEntryDoesNotListLeaveFieldsAndAnswersAsTheyWere) {
    press(' ');
    sendAll(inertKeys);  // no command starts
    editRecord("ACME", "RENT", "250", "");
    press('e');
    press(enter);
    press(enter);
    press(ins);  // inserting: a digit let through would make 250 into 14250
    sendAll(inertKeys);
    sendAll({{"\x1b[3~", del}, {"\x1b[C", right}, {"\x1b[2~", ins}});  // keys the field does act on
    type("7");
    press(enter);
    press(enter);
    EXPECT_EQ(rowShown(3).substr(0, 79),
              " 1 ACME                          RENT                   57.00     0.00    57.00");
    press('s');
    type("AB");
    sendAll(inertKeys);
    line("C");
    EXPECT_TRUE(dir.read("ABC").has_value());
    quit();
}

INSTANTIATE_TEST_SUITE_P(Terms, KeyBytesJourney, ::testing::Values("xterm-256color", "tmux-256color", "vt100"),
                         termName);

// A character code page 437 lacks beeps where it is typed, as a key that
// cannot be typed, and the rest of the name is typed as it was.
class ForeignCharacterJourney : public TerminalJourney {};

TEST_F(ForeignCharacterJourney, BeepsAndIsNotTyped) {
    const std::string log = dir.file("../" + std::filesystem::path(dir.path()).filename().string() + ".out");
    pane->pipeOutputTo(log);
    press(' ');
    press('s');
    type("AB");
    sendBytesAs("\xe4\xb8\xad", std::nullopt);  // a CJK letter
    line("C.REG");
    EXPECT_TRUE(dir.read("ABC.REG").has_value());
    quit();
    std::ifstream in(log, std::ios::binary);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(log);
    EXPECT_EQ(std::count(output.begin(), output.end(), '\a'), 1) << "one beep";
}

// A byte that is no character of the locale, in a UTF-8 locale and in C.
class BadByteJourney : public TerminalJourney, public ::testing::WithParamInterface<const char*> {
protected:
    BadByteJourney() {
        startOnSetUp = false;
        environment = {std::string("LANG=") + GetParam(), std::string("LC_ALL=") + GetParam()};
    }
    void SetUp() override {
        TerminalJourney::SetUp();
        if (!IsSkipped()) start();
    }
    bool utf8() const { return std::string_view(GetParam()) != "C"; }
    // Under C the screen's lines are drawn in ASCII: there the rows without
    // them are compared.
    void expectRows(std::initializer_list<int> rows) {
        if (utf8()) {
            expectModelScreen();
            return;
        }
        const TextScreen want = model().screen;
        waitUntil("the rows show what the in-memory program shows", [&](const ShownScreen& s) {
            for (int r : rows)
                if (s.rowText(r).substr(0, 80) != want.rowText(r)) return false;
            return true;
        });
    }
    void typeThen(std::string_view text, std::initializer_list<int> rows) {
        for (char c : text) send(Key::character(static_cast<unsigned char>(c)));
        expectRows(rows);
    }
};

TEST_P(BadByteJourney, IsDroppedAndTheNextKeyReadsAsItself) {
    typeThen(" ", {3, 25});
    // A typed answer: nothing is swallowed after the byte.
    typeThen("s", {25});
    typeThen("ab", {25});
    sendBytesAs("\xe9", std::nullopt);
    typeThen("12345", {25});
    sendBytesAs("\xff", std::nullopt);
    typeThen("67890\r", {3, 25});
    EXPECT_TRUE(dir.read("ab1234567890").has_value());
    // The field editor: Enter, ESC and Home after the byte are themselves.
    typeThen("e", {3});
    typeThen("ab", {3});
    sendBytesAs("\xff", std::nullopt);
    typeThen("\r", {3});
    sendBytesAs("\xe9", std::nullopt);
    send(esc);
    expectRows({3});
    sendBytesAs("\xe9", std::nullopt);
    sendBytesAs("\x1b[1~", home);
    typeThen("7\r\r", {3, 25});
    EXPECT_EQ(pane->capture().rowText(3).substr(0, 79),
              " 1 ab                                                    7.00     0.00     7.00");
    typeThen("q", {25});
    send(Key::character('y'));
    send(enter);
    expectExitedRestored(0);
}

INSTANTIATE_TEST_SUITE_P(Locales, BadByteJourney, ::testing::Values("C.UTF-8", "C"), [](const auto& info) {
    return std::string(info.param[0] == 'C' && info.param[1] == '.' ? "Utf8" : "C");
});

}  // namespace
}  // namespace draftpen::terminal
