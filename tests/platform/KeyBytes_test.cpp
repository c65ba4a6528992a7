/*
 * Checks decodeKeyBytes, which looks at the bytes received from a terminal and says what the first
 * item in them is: a key, a character with no PC code, a redraw or suspend request, something to
 * drop, or a sequence still unfinished. Most tests are tables run through expectReads, which
 * decodes each row once and so checks the first item and its length only. keysIn decodes a whole
 * stream instead, cutting off the reported length each time, to show that no tail of a sequence
 * comes back as typed characters. The settings choose between UTF-8 and a single-byte table and
 * name the suspend byte.
 */
#include "platform/KeyBytes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Cases.hpp"

namespace draftpen {
namespace {

using Kind = KeyBytes::Kind;

// UTF-8 is already the default, which the tests passing KeyByteSettings{} rely on, so only the
// suspend byte has to be set.
KeyByteSettings utf8WithSuspend() {
    KeyByteSettings s;
    s.suspend = 0x1A;
    return s;
}

// One row of a table: the bytes offered and the result expected. The tables fill it by position,
// so a member moved or inserted here changes the meaning of their rows.
struct Read {
    // Built from a literal, so it would end at a NUL. A \x escape swallows all hex digits after
    // it, which is why some rows split the literal: ESC and the letter e must be written as two
    // pieces.
    std::string bytes;
    bool complete;
    Kind kind;
    // Bytes the first item takes from the front, not the size of the input: ESC [ 1 ~ 2 5 0 has
    // length 4 and leaves the digits for the next call. In the unfinished rows it is the whole
    // input.
    std::size_t length;
    // Positive for a character in code page 437, as 130 for e acute; negative for an extended key,
    // as -71 for Home. Rows of other kinds put 0 here, and it is not compared.
    int code;  // the key's code, for Kind::key
    const char* name;
};

// Values for Read::complete. The same bytes can read differently under each: ESC O is unfinished
// with more, but Alt-O with now.
constexpr bool now = true;    // no more bytes follow
constexpr bool more = false;  // more may follow

// Kind and length are compared for each row, the key only where the row expects one, so what key
// holds in a dropped or unfinished result is left open.
void expectReads(const std::vector<Read>& cases, const KeyByteSettings& settings) {
    test::forEachCase(
        cases, [](const Read& c) { return std::string(c.name) + " " + test::visible(c.bytes); },
        [&](const Read& c) {
            const KeyBytes got = decodeKeyBytes(c.bytes, c.complete, settings);
            // Compared as ints so that a failure prints two plain numbers.
            EXPECT_EQ(static_cast<int>(got.kind), static_cast<int>(c.kind));
            EXPECT_EQ(got.length, c.length);
            if (c.kind == Kind::key) {
                EXPECT_EQ(got.key.code, c.code);
                // The sign of the code and isExtended must agree: keypad 1 gives '1', which is 49
                // and not extended, while Up gives -72 and is.
                EXPECT_EQ(got.key.isExtended(), c.code < 0);
                if (c.code < 0) {
                    // The sign is turned back, so a row with -72 is compared with
                    // Key::extended(72), as a whole key and not by its code alone.
                    EXPECT_EQ(got.key, Key::extended(-c.code));
                }
            }
        });
}

// The sequences every PC-style terminal sends for its keys, whatever its
// terminfo entry lists, and the PC's keys with Shift, Ctrl and Alt.
TEST(KeyBytes, PcStyleSequencesAreThePcKeys) {
    // The second parameter is one plus the sum of Shift 1, Alt 2 and Ctrl 4. So 5 is Ctrl and ESC
    // [ 1;5D gives -115; 6 is Ctrl with Shift and gives the same key; 3 is Alt, as in Alt-F1.
    // Function key numbers have gaps: 15 is F5 but 17 is F6, and 21 is F10 but 23 is F11.
    expectReads(
        {
            {"\x1b[1~", now, Kind::key, 4, -71, "Home (VT220 Find)"},
            {"\x1b[2~", now, Kind::key, 4, -82, "Ins"},
            {"\x1b[3~", now, Kind::key, 4, -83, "Del"},
            {"\x1b[4~", now, Kind::key, 4, -79, "End (VT220 Select)"},
            {"\x1b[5~", now, Kind::key, 4, -73, "PgUp"},
            {"\x1b[6~", now, Kind::key, 4, -81, "PgDn"},
            {"\x1b[7~", now, Kind::key, 4, -71, "rxvt Home"},
            {"\x1b[8~", now, Kind::key, 4, -79, "rxvt End"},
            {"\x1b[H", now, Kind::key, 3, -71, "Home"},
            {"\x1b[F", now, Kind::key, 3, -79, "End"},
            {"\x1bOH", now, Kind::key, 3, -71, "Home, application mode"},
            {"\x1bOF", now, Kind::key, 3, -79, "End, application mode"},
            {"\x1b[A", now, Kind::key, 3, -72, "Up"},
            {"\x1b[B", now, Kind::key, 3, -80, "Down"},
            {"\x1b[C", now, Kind::key, 3, -77, "Right"},
            {"\x1b[D", now, Kind::key, 3, -75, "Left"},
            {"\x1bOA", now, Kind::key, 3, -72, "Up, application mode"},
            {"\x1bOP", now, Kind::key, 3, -59, "F1"},
            {"\x1b[11~", now, Kind::key, 5, -59, "F1 as rxvt sends it"},
            {"\x1b[[A", now, Kind::key, 4, -59, "F1 as the Linux console sends it"},
            {"\x1b[[E", now, Kind::key, 4, -63, "F5, Linux console"},
            {"\x1b[15~", now, Kind::key, 5, -63, "F5"},
            {"\x1b[17~", now, Kind::key, 5, -64, "F6"},
            {"\x1b[21~", now, Kind::key, 5, -68, "F10"},
            {"\x1b[23~", now, Kind::key, 5, -133, "F11"},
            {"\x1b[24~", now, Kind::key, 5, -134, "F12"},
            {"\x1b[Z", now, Kind::key, 3, -15, "Shift-Tab"},
            {"\x1bOq", now, Kind::key, 3, '1', "keypad 1, NumLock on"},
            {"\x1b[G", now, Kind::key, 3, '5', "the Linux console's keypad 5"},
            {"\x1bOM", now, Kind::key, 3, 13, "keypad Enter"},
            // Modified keys, as the PC reports them.
            {"\x1b[1;5D", now, Kind::key, 6, -115, "Ctrl-Left"},
            {"\x1b[1;5C", now, Kind::key, 6, -116, "Ctrl-Right"},
            {"\x1b[1;5F", now, Kind::key, 6, -117, "Ctrl-End"},
            {"\x1b[6;5~", now, Kind::key, 6, -118, "Ctrl-PgDn"},
            {"\x1b[1;5H", now, Kind::key, 6, -119, "Ctrl-Home"},
            {"\x1b[5;5~", now, Kind::key, 6, -132, "Ctrl-PgUp"},
            {"\x1b[1;2P", now, Kind::key, 6, -84, "Shift-F1"},
            {"\x1b[15;2~", now, Kind::key, 7, -88, "Shift-F5"},
            {"\x1b[21;2~", now, Kind::key, 7, -93, "Shift-F10"},
            {"\x1b[1;5P", now, Kind::key, 6, -94, "Ctrl-F1"},
            {"\x1b[21;5~", now, Kind::key, 7, -103, "Ctrl-F10"},
            {"\x1b[1;3P", now, Kind::key, 6, -104, "Alt-F1"},
            {"\x1b[21;3~", now, Kind::key, 7, -113, "Alt-F10"},
            {"\x1b[1;6D", now, Kind::key, 6, -115, "Ctrl-Shift-Left as Ctrl-Left"},
            {"\x1bO5D", now, Kind::key, 4, -115, "Ctrl-Left as older xterms sent it"},
            // Shift leaves the grey cursor and editing keys as they are.
            {"\x1b[1;2D", now, Kind::key, 6, -75, "Shift-Left"},
            {"\x1b[1;2A", now, Kind::key, 6, -72, "Shift-Up"},
            {"\x1b[3;2~", now, Kind::key, 6, -83, "Shift-Del"},
            // What follows a sequence is not part of it.
            {"\x1b[1~250", now, Kind::key, 4, -71, "Home before digits"},
            {"\x1b[4~\x1b[1~", more, Kind::key, 4, -79, "End before Home"},
        },
        KeyByteSettings{});
}

// No byte of a whole sequence the PC has no key for is ever typed.
TEST(KeyBytes, OtherWholeSequencesAreDroppedWhole) {
    // The length matters most here, since a shorter one would leave the tail to be read as typing:
    // the mouse report ESC [ <0;10;5M must count all 10 bytes. ESC [ 2D is dropped even with more
    // to come, because its final byte D has ended it. In the last two rows the length stops at 3,
    // before the byte that broke in.
    expectReads(
        {
            {"\x1b[99~", now, Kind::dropped, 5, 0, "an unknown key number"},
            {"\x1b[200~", now, Kind::dropped, 6, 0, "the start of a paste"},
            {"\x1b[1;7D", now, Kind::dropped, 6, 0, "Ctrl-Alt-Left"},
            {"\x1b[1;9D", now, Kind::dropped, 6, 0, "Meta-Left"},
            {"\x1b[2D", more, Kind::dropped, 4, 0, "a count where the key has none"},
            {"\x1b[1;2;3~", now, Kind::dropped, 8, 0, "three parameters"},
            {"\x1b[12345~", now, Kind::dropped, 8, 0, "a number too long"},
            {"\x1b[<0;10;5M", now, Kind::dropped, 10, 0, "a mouse report"},
            {"\x1b[?1;2c", now, Kind::dropped, 7, 0, "a device attributes report"},
            {"\x1b[2 q", now, Kind::dropped, 5, 0, "an intermediate byte"},
            {"\x1b[I", now, Kind::dropped, 3, 0, "focus in"},
            {"\x1b[1:5D", now, Kind::dropped, 6, 0, "a sub-parameter"},
            {"\x1b[[Z", now, Kind::dropped, 4, 0, "ESC [ [ and a letter no console sends"},
            {"\x1b[;G", now, Kind::dropped, 4, 0, "the console's keypad 5 with parameters"},
            {"\x1bOz", now, Kind::dropped, 3, 0, "SS3 and a byte no key sends"},
            {"\x1bO1", now, Kind::dropped, 3, 0, "SS3, a digit and nothing more"},
            {"\x1bO\x7f", now, Kind::dropped, 3, 0, "SS3 and one byte, whatever it is"},
            {"\x1bO5z", now, Kind::dropped, 4, 0, "SS3, a modifier and no key"},
            // A byte that belongs to no sequence ends it: that byte is read afresh.
            {"\x1b[1\r", now, Kind::dropped, 3, 0, "Enter in the middle"},
            {"\x1b[1\x1b[4~", now, Kind::dropped, 3, 0, "a new sequence in the middle"},
        },
        KeyByteSettings{});
}

// The terminal's replies, each dropped whole: strings up to BEL or ST, X10
// mouse reports of any three bytes, sequences begun by the 8-bit CSI.
TEST(KeyBytes, TheTerminalsRepliesAreDroppedWhole) {
    // The terminator counts towards the length: the colour reply is 23 bytes, so 24 with BEL and
    // 25 with the two bytes of ST, and the x after it stays for the next call. An ESC at the end
    // of a string may be half of ST, so it waits while more may follow; once [ comes after it, the
    // string ends before that ESC. The three bytes of an X10 report are counted raw, even 0xFF,
    // which is not valid UTF-8.
    expectReads(
        {
            {"\x1b]11;rgb:0000/0000/0000\x07x", now, Kind::dropped, 24, 0, "OSC ended by BEL"},
            {"\x1b]11;rgb:0000/0000/0000\x1b\\x", now, Kind::dropped, 25, 0, "OSC ended by ST"},
            {"\x1bP1$r0m\x1b\\", now, Kind::dropped, 9, 0, "DCS: a setting reported"},
            {"\x1bP>|xterm(390)\x1b\\", now, Kind::dropped, 16, 0, "DCS: the terminal's name"},
            {"\x1b_Gi=1;OK\x1b\\", now, Kind::dropped, 11, 0, "APC: a graphics reply"},
            {"\x1b]0;title \xc3\xa9\xc2\x9c", now, Kind::dropped, 14, 0, "OSC ended by the C1 ST in UTF-8"},
            {"\x1b]0;abc", more, Kind::unfinished, 7, 0, "OSC not ended yet"},
            {"\x1b]0;abc", now, Kind::dropped, 7, 0, "OSC and nothing more"},
            {"\x1b]0;abc\x1b", more, Kind::unfinished, 8, 0, "perhaps ST on its way"},
            {"\x1b]0;abc\x1b[A", now, Kind::dropped, 7, 0, "another ESC ends it, read afresh"},
            {"\x1b]", more, Kind::unfinished, 2, 0, "the start of an OSC"},
            {"\x1b]", now, Kind::dropped, 2, 0, "Alt-] is no PC key"},
            {"\x1bP", now, Kind::key, 2, -25, "ESC P alone is Alt-P"},
            {"\x1b[M !!", now, Kind::dropped, 6, 0, "an X10 mouse press"},
            {"\x1b[M#\xff\xff", now, Kind::dropped, 6, 0, "an X10 release far right"},
            {"\x1b[Ma", more, Kind::unfinished, 4, 0, "a mouse report on its way"},
            {"\xc2\x9b"
             "A",
             now, Kind::key, 3, -72, "C1 CSI in UTF-8, Up"},
            {"\xc2\x9b"
             "1;5D",
             now, Kind::key, 6, -115, "C1 CSI in UTF-8, Ctrl-Left"},
            {"\xc2\x9b?1;2c", now, Kind::dropped, 7, 0, "C1 CSI in UTF-8, device attributes"},
            {"\xc2\x9b", more, Kind::unfinished, 2, 0, "C1 CSI and no more yet"},
            {"\xc2\x9d"
             "0;t\x07",
             now, Kind::dropped, 6, 0, "C1 OSC in UTF-8"},
        },
        KeyByteSettings{});
    KeyByteSettings latin1;
    latin1.utf8 = false;
    // Each byte maps to the code point of the same number, so 0x9B becomes U+009B, the C1 form of
    // CSI.
    for (std::size_t i = 0; i < latin1.upperHalf.size(); ++i) latin1.upperHalf[i] = static_cast<char32_t>(0x80 + i);
    // Here a C1 control is one byte, not the two it takes in UTF-8, so 0x9B 2 ~ has length 3.
    expectReads(
        {
            {"\x9b"
             "2~",
             now, Kind::key, 3, -82, "C1 CSI, Ins"},
            {"\x9b?1;2c", now, Kind::dropped, 6, 0, "C1 CSI, device attributes"},
            {"\x90"
             "1$r0m\x9c",
             now, Kind::dropped, 7, 0, "C1 DCS ended by C1 ST"},
        },
        latin1);
}

// Many rows come in pairs, the same bytes with more and with now. Saying that nothing follows
// settles a prefix for good: ESC becomes the ESC key, and a sequence cut short is dropped with all
// its bytes.
TEST(KeyBytes, AnUnfinishedSequenceWaitsOrIsDroppedWhenNothingFollows) {
    // Two ESCs and [A go together, 4 bytes. Of three ESCs only the first goes, 1 byte; what is
    // left is then the two-ESC case and is dropped whole on the next call.
    expectReads(
        {
            {"\x1b", more, Kind::unfinished, 1, 0, "ESC"},
            {"\x1b", now, Kind::key, 1, 27, "ESC alone is the ESC key"},
            {"\x1b[", more, Kind::unfinished, 2, 0, "CSI"},
            {"\x1b[", now, Kind::dropped, 2, 0, "Alt-[ is no PC key"},
            {"\x1b[15;", more, Kind::unfinished, 5, 0, "half of Shift-F5"},
            {"\x1b[15;", now, Kind::dropped, 5, 0, "half of Shift-F5 and no more"},
            {"\x1b[[", more, Kind::unfinished, 3, 0, "half a console function key"},
            {"\x1bO", more, Kind::unfinished, 2, 0, "SS3"},
            {"\x1bO", now, Kind::key, 2, -24, "ESC O alone is Alt-O"},
            {"\x1bO5", now, Kind::dropped, 3, 0, "SS3 and a modifier"},
            {"\x1b\x1b", more, Kind::unfinished, 2, 0, "two ESCs"},
            {"\x1b\x1b", now, Kind::dropped, 2, 0, "Alt-ESC"},
            {"\x1b\x1b[A", now, Kind::dropped, 4, 0, "Alt-Up as rxvt sends it"},
            {"\x1b\x1b\x1b[A", now, Kind::dropped, 1, 0, "a run of ESCs: the first alone"},
            {"\x1b\x1b[", more, Kind::unfinished, 3, 0, "Alt and the start of a sequence"},
            {"\x1b"
             "e",
             now, Kind::key, 2, -18, "Alt-E"},
            {"\x1b"
             "1",
             now, Kind::key, 2, -120, "Alt-1"},
            {"\x1b,", now, Kind::dropped, 2, 0, "Alt and a comma"},
            {"\x1b\r", now, Kind::dropped, 2, 0, "Alt-Enter"},
            {"\x1b\xc3\xa9", now, Kind::dropped, 3, 0, "Alt and an accented letter"},
            {"\x1b\xc3", more, Kind::unfinished, 2, 0, "Alt and half a character"},
        },
        KeyByteSettings{});
}

// Foreign and dropped differ: foreign is a well-formed character that code page 437 lacks, while a
// C1 control or a character cut short is dropped. DEL and 0x08 must both give 8, so that either
// works as Backspace.
TEST(KeyBytes, CharactersAndTheTerminalsOwnKeys) {
    expectReads(
        {
            {"a", now, Kind::key, 1, 'a', "a letter"},
            {"1", now, Kind::key, 1, '1', "a digit"},
            {"\x7f", now, Kind::key, 1, 8, "DEL sent as Backspace"},
            {"\x08", now, Kind::key, 1, 8, "Ctrl-H"},
            {"\r", now, Kind::key, 1, 13, "Enter"},
            {"\t", now, Kind::key, 1, 9, "Tab"},
            {"\x03", now, Kind::key, 1, 3, "Ctrl-C is a key"},
            {"\x0c", now, Kind::redraw, 1, 0, "Ctrl-L"},
            {"\x1a", now, Kind::suspend, 1, 0, "the suspend character"},
            {"\xc3\xa9", now, Kind::key, 2, 130, "e acute"},
            {"\xe2\x94\x80", now, Kind::key, 3, 196, "a box line"},
            {"\xe4\xb8\xad", now, Kind::foreign, 3, 0, "a character code page 437 lacks"},
            {"\xf0\x9f\x98\x80", now, Kind::foreign, 4, 0, "one beyond the basic plane"},
            {"\xc2\x85", now, Kind::dropped, 2, 0, "a C1 control is no character"},
            {"\xc3", more, Kind::unfinished, 1, 0, "half a character"},
            {"\xe2\x94", more, Kind::unfinished, 2, 0, "two thirds of one"},
            {"\xe2\x94", now, Kind::dropped, 2, 0, "two thirds and no more"},
        },
        utf8WithSuspend());
    KeyByteSettings noSuspend;
    EXPECT_EQ(decodeKeyBytes("\x1a", true, noSuspend).key.code, 26);  // Ctrl-Z is a key where nothing suspends
}

// A byte that is not a character of the locale is dropped alone, and the
// next byte reads as itself.
TEST(KeyBytes, ABadByteIsDroppedAloneInUtf8) {
    // Each row says more may follow, yet none may wait: the bytes already show that no character
    // can come of them. 0xE9 needs a continuation byte next, and '1' is not one. After 0xE0 the
    // next byte must be at least 0xA0, so 0x80 condemns the lead alone, length 1. 0xE2 0x94 is a
    // good start that 'a' breaks, so both bytes go and the letter stays.
    expectReads(
        {
            {"\xe9"
             "1",
             more, Kind::dropped, 1, 0, "a lead byte before a digit"},
            {"\xe9\r", more, Kind::dropped, 1, 0, "a lead byte before Enter"},
            {"\xe9\x1b", more, Kind::dropped, 1, 0, "a lead byte before ESC"},
            {"\xff", more, Kind::dropped, 1, 0, "a byte UTF-8 never has"},
            {"\x80", more, Kind::dropped, 1, 0, "a stray continuation byte"},
            {"\xc0\xaf", more, Kind::dropped, 1, 0, "an overlong lead"},
            {"\xe0\x80\x80", more, Kind::dropped, 1, 0, "an overlong three-byte form"},
            {"\xed\xa0\x80", more, Kind::dropped, 1, 0, "a surrogate"},
            {"\xf4\x90\x80\x80", more, Kind::dropped, 1, 0, "beyond U+10FFFF"},
            {"\xe2\x94"
             "a",
             more, Kind::dropped, 2, 0, "a broken character before a letter"},
        },
        KeyByteSettings{});
}

TEST(KeyBytes, SingleByteLocalesReadTheirOwnUpperHalf) {
    KeyByteSettings latin1;
    latin1.utf8 = false;
    // The table is indexed from 0x80: byte 0xE9 looks up entry 0x69, which holds U+00E9.
    for (std::size_t i = 0; i < latin1.upperHalf.size(); ++i) latin1.upperHalf[i] = static_cast<char32_t>(0x80 + i);
    KeyByteSettings ascii;  // the C locale: no character above 127
    // The upper half is left as constructed, and the ascii rows below rely on that meaning no
    // character at all.
    ascii.utf8 = false;
    // 0xE9 would start a longer character in UTF-8, but here it is complete by itself, so it must
    // give a key at once although more may follow.
    expectReads({{"\xe9", more, Kind::key, 1, 130, "e acute"},
                 {"\xff", more, Kind::key, 1, 152, "y diaeresis"},
                 {"\xbe", more, Kind::foreign, 1, 0, "three quarters, which code page 437 lacks"}},
                latin1);
    // The byte without a character goes alone, length 1, and the '1' behind it is left to be read
    // as a digit.
    expectReads({{"\xe9"
                  "1",
                  more, Kind::dropped, 1, 0, "e acute"},
                 {"\xff", more, Kind::dropped, 1, 0, "0xFF"}},
                ascii);
}

// The key strings of a terminfo entry the backend reads itself: CSI and
// SS3 sequences this reader takes to their end. The rest stay the entry's.
TEST(KeyBytes, TheEntrysKeysReadHereAreTheSequencesReadToTheirEnd) {
    const KeyByteSettings settings;
    // True does not mean that a key comes out: ESC [ 99~ is dropped by the decoder, and ESC [ < is
    // only the beginning of a mouse report.
    for (std::string_view seq : {"\x1b[1~", "\x1b[1;5D", "\x1bOq", "\x1b[[A", "\x1b[<", "\x1b[99~"})
        EXPECT_TRUE(readsWhole(seq, settings)) << test::visible(seq);
    // One control byte is read here too: TERM=linux lists kspd=^Z, which
    // curses would make a suspend key the program never sees.
    for (std::string_view seq : {"\x1a", "\x7f", "\x08", "\x03"})
        EXPECT_TRUE(readsWhole(seq, settings)) << test::visible(seq);
    // ESC [ 1~x has a byte left over and ESC O stops short. A lone ESC must be false although it
    // is a single control byte, and so must the empty string.
    for (std::string_view seq : {"\x1b\t",
                                 "\x1b"
                                 "a",
                                 "a", "\x1b", "\x1b[1~x", "\x1b[1\r", "\x1bO", ""})
        EXPECT_FALSE(readsWhole(seq, settings)) << test::visible(seq);
}

// The keys a stream of bytes reads as, each sequence whole, the rest of
// each key read afresh; "-" for a byte or sequence that is no key.
std::string keysIn(std::string_view bytes, const KeyByteSettings& settings) {
    // A typed '-' or '<' would look like the marks for a dropped item or an extended key, so the
    // streams given here should not contain them as keys.
    std::string out;
    while (!bytes.empty()) {
        // Nothing follows the end of the stream, so complete is true at each step and a prefix at
        // the end is settled, not waited for.
        const KeyBytes k = decodeKeyBytes(bytes, true, settings);
        // With length 0 nothing would be removed below and the loop would never end, so it records
        // a failure and leaves.
        if (k.length == 0) {
            ADD_FAILURE() << "no progress at " << test::visible(bytes);
            break;
        }
        // Foreign, redraw and suspend results become "-" too. An extended key shows its code
        // without the sign: Home, -71, is written <71>.
        if (k.kind != Kind::key)
            out += "-";
        else if (k.key.isExtended())  // appended: GCC's -O3 warns falsely on "<" + string
            out.append("<").append(std::to_string(-k.key.code)).append(">");
        else
            out += test::visible(k.key.text);
        // Should the decoder report too short a length, the rest of the sequence is decoded next
        // and shows up as extra characters in the result.
        bytes.remove_prefix(k.length);
    }
    return out;
}

TEST(KeyBytes, NoByteOfASequenceOrABadByteBecomesAKeyOfItsOwn) {
    const KeyByteSettings utf8;
    KeyByteSettings ascii;
    ascii.utf8 = false;
    EXPECT_EQ(keysIn("2\x1b[1~5\x1b[4~0", utf8), "2<71>5<79>0");
    // 0xE9 opens a three-byte character in UTF-8, so a reader that trusted the lead byte would
    // swallow the 1 and the 2. All ten digits must survive, and Enter, which test::visible writes
    // as \x0D.
    EXPECT_EQ(keysIn("ab\xe9"
                     "1234567890\r",
                     utf8),
              "ab-1234567890\\x0D");
    EXPECT_EQ(keysIn("ab\xe9"
                     "1234567890\r",
                     ascii),
              "ab-1234567890\\x0D");
    // Three items: the bad byte, Enter, then ESC ESC [ 1~ dropped as one, so neither the ESC key
    // nor Home appears.
    EXPECT_EQ(keysIn("\xff\r\x1b\x1b[1~", ascii), "-\\x0D-");
    // The marks around a paste, 200 and 201, are dropped one by one, while the pasted x between
    // them is typed.
    EXPECT_EQ(keysIn("\x1b[1;5D\x1b[15;2~\x1b[200~x\x1b[201~", utf8), "<115><88>-x-");
    // Every key number and modifier with every final byte: whatever it
    // reads as, it is taken whole and is never a character.
    for (int final = 0x40; final <= 0x7E; ++final) {
        // 63 final bytes with 7 parameter strings make 441 sequences; 3 are skipped below, which
        // leaves 438 to check.
        for (const std::string& params : {std::string(), std::string("1"), std::string("15"), std::string("1;5"),
                                          std::string("3;2"), std::string("24;8"), std::string("?25")}) {
            const std::string seq = "\x1b[" + params + static_cast<char>(final);
            // The skipped forms do not fit the checks below: ESC [ [ and ESC [ M need further
            // bytes, and ESC [ G gives the character '5'. The same final bytes are still checked
            // with parameters, as in ESC [ 1G.
            if (params.empty() && final == '[') continue;  // ESC [ [ takes one more byte
            if (params.empty() && final == 'G') continue;  // the console's keypad 5
            if (params.empty() && final == 'M') continue;  // an X10 mouse report takes three bytes more
            // Passing false shows that the final byte alone ends the sequence: an answer of
            // unfinished would fail the check on the kind.
            const KeyBytes k = decodeKeyBytes(seq, false, utf8);
            EXPECT_EQ(k.length, seq.size()) << test::visible(seq);
            // A key is allowed only if extended; a plain character would mean that part of the
            // sequence had been typed.
            EXPECT_TRUE(k.kind == Kind::dropped || (k.kind == Kind::key && k.key.isExtended())) << test::visible(seq);
        }
    }
}

// Whatever a reply holds, none of its bytes is typed.
TEST(KeyBytes, NoByteOfAReplyIsTyped) {
    const KeyByteSettings utf8;
    // Each letter from a to e stands next to a reply, so a length wrong by one would lose a letter
    // or add one. The X10 report takes the space and both exclamation marks, leaving d; the last
    // reply ends with its own c, leaving e.
    EXPECT_EQ(keysIn("a\x1b]11;rgb:ffff/ffff/ffff\x07"
                     "b\x1bP1$r0m\x1b\\c\x1b[M !!d\xc2\x9b"
                     "1;2ce",
                     utf8),
              "a-b-c-d-e");
}

}  // namespace
}  // namespace draftpen
