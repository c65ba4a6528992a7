#include "platform/KeyDecoder.hpp"

#include <cstdio>
#include <cstdlib>

#include <curses.h>
#include <term.h>

#include <cstring>
#include <gtest/gtest.h>

#include "platform/KeyBytes.hpp"
#include "support/Cases.hpp"

namespace draftpen {
namespace {

struct Decoded {
    bool function;
    unsigned int value;
    int code;
    const char* name;
};

TEST(KeyDecoder, TerminalKeysBecomePcKeys) {
    const std::vector<Decoded> cases = {
        {true, KEY_UP, -72, "Up"},
        {true, KEY_DOWN, -80, "Down"},
        {true, KEY_LEFT, -75, "Left"},
        {true, KEY_RIGHT, -77, "Right"},
        {true, KEY_PPAGE, -73, "PgUp"},
        {true, KEY_NPAGE, -81, "PgDn"},
        {true, KEY_HOME, -71, "Home"},
        {true, KEY_END, -79, "End"},
        {true, KEY_IC, -82, "Ins"},
        {true, KEY_DC, -83, "Del"},
        {true, static_cast<unsigned>(KEY_F(1)), -59, "F1"},
        {true, static_cast<unsigned>(KEY_F(2)), -60, "F2"},
        {true, static_cast<unsigned>(KEY_F(3)), -61, "F3"},
        {true, static_cast<unsigned>(KEY_F(4)), -62, "F4"},
        {true, static_cast<unsigned>(KEY_F(5)), -63, "F5"},
        {true, static_cast<unsigned>(KEY_F(6)), -64, "F6"},
        {true, static_cast<unsigned>(KEY_F(7)), -65, "F7"},
        {true, static_cast<unsigned>(KEY_F(8)), -66, "F8"},
        {true, static_cast<unsigned>(KEY_F(9)), -67, "F9"},
        {true, static_cast<unsigned>(KEY_F(10)), -68, "F10"},
        // The editing keys some terminals send for Home and End; the keypad's
        // corners type their digits (NumLock on).
        {true, KEY_FIND, -71, "Find as Home"},
        {true, KEY_SELECT, -79, "Select as End"},
        {true, KEY_BACKSPACE, 8, "terminal Backspace"},
        {true, KEY_ENTER, 13, "keypad Enter"},
        {true, KEY_A1, '7', "keypad 7 (NumLock on)"},
        {true, KEY_A3, '9', "keypad 9"},
        {true, KEY_B2, '5', "keypad 5"},
        {true, KEY_C1, '1', "keypad 1"},
        {true, KEY_C3, '3', "keypad 3"},
        {true, static_cast<unsigned>(KEY_F(11)), -133, "F11"},
        {true, static_cast<unsigned>(KEY_F(12)), -134, "F12"},
        {true, KEY_BTAB, -15, "Shift-Tab"},
        {false, 127, 8, "DEL sent as Backspace"},
        {false, 8, 8, "Ctrl-H"},
        {false, 13, 13, "Enter"},
        {false, 27, 27, "ESC"},
        {false, 'P', 80, "letter P"},
        {false, 0x00E9, 130, "e acute"},
        {false, 0x2500, 196, "box line"},
    };
    test::forEachCase(
        cases, [](const Decoded& c) { return std::string(c.name); },
        [](const Decoded& c) {
            auto k = decodeKey(c.function, c.value);
            ASSERT_TRUE(k.has_value());
            EXPECT_EQ(k->code, c.code);
            EXPECT_EQ(k->isExtended(), c.code < 0);
            if (c.code < 0) {
                EXPECT_EQ(k->text, std::string(1, '\0') + static_cast<char>(-c.code));
            }
        });
}

TEST(KeyDecoder, KeysWithoutAPcEquivalentAreDropped) {
    EXPECT_FALSE(decodeKey(true, KEY_MOUSE).has_value());
    EXPECT_FALSE(decodeKey(false, 0x4E2D).has_value());  // a CJK character
}

TEST(KeyDecoder, AltKeysAreExtendedKeysNeverLetters) {
    const std::vector<Decoded> cases = {
        {false, 'e', -18, "Alt-E"},  {false, 'E', -18, "Alt-Shift-E"}, {false, 'q', -16, "Alt-Q"},
        {false, 'a', -30, "Alt-A"},  {false, 'z', -44, "Alt-Z"},       {false, 'm', -50, "Alt-M"},
        {false, '1', -120, "Alt-1"}, {false, '0', -129, "Alt-0"},
    };
    test::forEachCase(
        cases, [](const Decoded& c) { return std::string(c.name); },
        [](const Decoded& c) {
            auto k = decodeAltKey(c.function, c.value);
            ASSERT_TRUE(k.has_value());
            EXPECT_EQ(k->code, c.code);
        });
    EXPECT_FALSE(decodeAltKey(false, '[').has_value());
    EXPECT_FALSE(decodeAltKey(false, 27).has_value());
    EXPECT_FALSE(decodeAltKey(true, KEY_UP).has_value());
}

// The keypad in application mode sends ESC O and a letter; read as the PC
// reads it with NumLock on, it types its characters and never a command.
TEST(KeyDecoder, KeypadSequencesAreTheKeypadsCharacters) {
    const std::vector<Decoded> cases = {
        {false, 'p', '0', "KP0"},  {false, 'q', '1', "KP1"}, {false, 'r', '2', "KP2"}, {false, 's', '3', "KP3"},
        {false, 't', '4', "KP4"},  {false, 'u', '5', "KP5"}, {false, 'v', '6', "KP6"}, {false, 'w', '7', "KP7"},
        {false, 'x', '8', "KP8"},  {false, 'y', '9', "KP9"}, {false, 'n', '.', "KP."}, {false, 'k', '+', "KP+"},
        {false, 'm', '-', "KP-"},  {false, 'j', '*', "KP*"}, {false, 'o', '/', "KP/"}, {false, 'M', 13, "KPEnter"},
        {false, 'X', '=', "KP="},  {false, 'l', ',', "KP,"}, {false, 'A', -72, "Up"},  {false, 'D', -75, "Left"},
        {false, 'H', -71, "Home"}, {false, 'F', -79, "End"}, {false, 'P', -59, "F1"},  {false, 'S', -62, "F4"},
    };
    test::forEachCase(
        cases, [](const Decoded& c) { return std::string(c.name); },
        [](const Decoded& c) {
            auto k = decodeKeypadKey(c.function, c.value);
            ASSERT_TRUE(k.has_value());
            EXPECT_EQ(k->code, c.code);
            EXPECT_EQ(k->isExtended(), c.code < 0);
        });
    // Letters that end no keypad sequence, a digit, ESC, a non-ASCII character.
    for (unsigned v : {97u, 122u, 79u, 49u, 27u, 0x00E9u}) EXPECT_FALSE(decodeKeypadKey(false, v).has_value()) << v;
    EXPECT_FALSE(decodeKeypadKey(true, KEY_UP).has_value());
}

// The terminfo names of the keypad's keys.
constexpr const char* keypadCapabilities[] = {"ka1",   "ka2",   "ka3",   "kb1",   "kb2",   "kb3",
                                              "kc1",   "kc2",   "kc3",   "kent",  "kpADD", "kpSUB",
                                              "kpMUL", "kpDIV", "kpDOT", "kpZRO", "kpCMA", "kpEQL"};

// xterm's entry lists its keypad as ESC O sequences: the backend reads each
// one raw, so the table must know every final byte the entry gives.
TEST(KeyDecoder, EveryKeypadKeyOfXtermsEntryIsInTheTable) {
    int err = 0;
    if (setupterm("xterm-256color", -1, &err) != OK) GTEST_SKIP() << "no terminfo entry for xterm-256color";
    int listed = 0;
    for (const char* name : keypadCapabilities) {
        const char* seq = tigetstr(name);
        if (!seq || seq == reinterpret_cast<const char*>(-1)) continue;
        ++listed;
        SCOPED_TRACE(name);
        ASSERT_EQ(std::strlen(seq), 3u);
        EXPECT_EQ(std::string(seq, 2), "\x1BO");
        EXPECT_TRUE(decodeKeypadKey(false, static_cast<unsigned char>(seq[2])).has_value());
    }
    EXPECT_GE(listed, 17);
    del_curterm(cur_term);
}

// The backend reads itself every key string of the entry that is a CSI or
// SS3 sequence decodeKeyBytes reads to its end. For each such key of real entries the
// PC key is the one it was before: the keypad table's for the keypad's
// ESC O sequences, whatever the entry names them, curses' code's for the
// rest. Where those gave none, it is an extended key or nothing: never a
// character typed.
TEST(KeyDecoder, EveryWholeSequenceOfAnEntryReadsAsTheKeyItWas) {
    FILE* out = std::fopen("/dev/null", "w");
    FILE* in = std::fopen("/dev/null", "r");
    ASSERT_TRUE(out && in);
    int entries = 0;
    for (const char* type :
         {"xterm-256color", "tmux-256color", "screen", "vt100", "vt220", "linux", "rxvt-unicode", "putty"}) {
        SCREEN* screen = newterm(type, out, in);
        if (!screen) continue;  // not installed here
        ++entries;
        keypad(stdscr, TRUE);
        KeyByteSettings settings;
        settings.suspend = 0x1A;  // the tty's suspend character, which kspd names
        int read = 0;
        for (int code = KEY_MIN; code <= KEY_MAX + 2048; ++code) {
            for (int n = 0;; ++n) {
                char* seq = keybound(code, n);
                if (!seq) break;
                const std::string s = seq;
                std::free(seq);
                if (!readsWhole(s, settings)) continue;
                ++read;
                SCOPED_TRACE(std::string(type) + " " + keyname(code) + " " + test::visible(s));
                const KeyBytes k = decodeKeyBytes(s, false, settings);
                const std::optional<Key> keypad = s.size() == 3 && s[1] == 'O'
                                                      ? decodeKeypadKey(false, static_cast<unsigned char>(s[2]))
                                                      : std::nullopt;
                const std::optional<Key> before = keypad ? keypad : decodeKey(true, static_cast<unsigned int>(code));
                if (before) {
                    EXPECT_EQ(static_cast<int>(k.kind), static_cast<int>(KeyBytes::Kind::key));
                    EXPECT_EQ(k.key.code, before->code);
                } else {
                    EXPECT_FALSE(k.kind == KeyBytes::Kind::key && !k.key.isExtended()) << k.key.code;
                }
            }
        }
        EXPECT_GT(read, 5) << type;
        endwin();
        delscreen(screen);
    }
    std::fclose(out);
    std::fclose(in);
    EXPECT_GE(entries, 4);
}

}  // namespace
}  // namespace draftpen
