#include "platform/KeyBytes.hpp"

#include <optional>
#include <utility>

#include "platform/Cp437.hpp"
#include "platform/KeyDecoder.hpp"

namespace draftpen {
namespace {

constexpr char esc = '\x1b';

// The scan codes the PC reports for a key alone, with Shift, with Ctrl and
// with Alt; 0 where it reports nothing. Shift does not change the grey
// cursor and editing keys.
struct PcKey {
    int plain, shift, ctrl, alt;
};

constexpr PcKey up{72, 72, 141, 152}, down{80, 80, 145, 160}, right{77, 77, 116, 157}, left{75, 75, 115, 155},
    home{71, 71, 119, 151}, end{79, 79, 117, 159}, pgUp{73, 73, 132, 153}, pgDn{81, 81, 118, 161},
    ins{82, 82, 146, 162}, del{83, 83, 147, 163}, backTab{15, 15, 0, 0};

// F1 to F10 are 59-68, with Shift 84-93, with Ctrl 94-103, with Alt 104-113.
constexpr PcKey fKey(int n) { return PcKey{58 + n, 83 + n, 93 + n, 103 + n}; }
constexpr PcKey f11{133, 135, 137, 139}, f12{134, 136, 138, 140};

// CSI (and SS3) sequences ended by a letter: ESC [ A, ESC [ 1 ; 5 D.
struct LetterKey {
    char final;
    PcKey key;
};
constexpr std::array letterKeys{
    LetterKey{'A', up},      LetterKey{'B', down},    LetterKey{'C', right},   LetterKey{'D', left},
    LetterKey{'H', home},    LetterKey{'F', end},     LetterKey{'P', fKey(1)}, LetterKey{'Q', fKey(2)},
    LetterKey{'R', fKey(3)}, LetterKey{'S', fKey(4)}, LetterKey{'Z', backTab},
};

// CSI sequences ended by "~", by their first number: ESC [ 1 ~, ESC [ 15 ; 2 ~.
// 1-6 as the VT220 keypad (Find and Select are where Home and End are), 7
// and 8 as rxvt's Home and End.
struct TildeKey {
    int number;
    PcKey key;
};
constexpr std::array tildeKeys{
    TildeKey{1, home},     TildeKey{2, ins},      TildeKey{3, del},       TildeKey{4, end},      TildeKey{5, pgUp},
    TildeKey{6, pgDn},     TildeKey{7, home},     TildeKey{8, end},       TildeKey{11, fKey(1)}, TildeKey{12, fKey(2)},
    TildeKey{13, fKey(3)}, TildeKey{14, fKey(4)}, TildeKey{15, fKey(5)},  TildeKey{17, fKey(6)}, TildeKey{18, fKey(7)},
    TildeKey{19, fKey(8)}, TildeKey{20, fKey(9)}, TildeKey{21, fKey(10)}, TildeKey{23, f11},     TildeKey{24, f12},
};

// The Linux console's F1 to F5: ESC [ [ and a letter; and its keypad
// centre, ESC [ G, which is 5 as the keypad reads with NumLock on.
constexpr std::string_view linuxFunctionFinals = "ABCDE";
constexpr char linuxKeypadCentre = 'G';

// The C1 controls that begin a sequence or a string, sent as one byte (or
// as their UTF-8 spelling) by a terminal set to 8-bit controls.
constexpr char32_t c1Dcs = 0x90, c1Csi = 0x9B, c1St = 0x9C, c1Osc = 0x9D, c1Pm = 0x9E, c1Apc = 0x9F;

// A string a terminal sends as a reply, however long, is read to its end
// only this far: past it, what came is dropped and reading goes on afresh.
constexpr std::size_t longestString = std::size_t{1} << 16;

KeyBytes made(KeyBytes::Kind kind, std::size_t length) { return KeyBytes{kind, length, Key{}}; }
KeyBytes dropped(std::size_t length) { return made(KeyBytes::Kind::dropped, length); }
KeyBytes unfinished(std::size_t length) { return made(KeyBytes::Kind::unfinished, length); }
KeyBytes keyOf(const Key& key, std::size_t length) { return KeyBytes{KeyBytes::Kind::key, length, key}; }
KeyBytes scanKey(int scanCode, std::size_t length) {
    return scanCode > 0 ? keyOf(Key::extended(scanCode), length) : dropped(length);
}

// The xterm modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4. Ctrl with Alt,
// and Meta, give the PC nothing.
int pick(const PcKey& key, int modifier) {
    const int mods = modifier > 1 ? modifier - 1 : 0;
    if (mods & ~7) return 0;
    const bool shift = mods & 1, alt = mods & 2, ctrl = mods & 4;
    if (ctrl && alt) return 0;
    if (ctrl) return key.ctrl;
    if (alt) return key.alt;
    if (shift) return key.shift;
    return key.plain;
}

// The numbers of a parameter string such as "15;2"; nothing when it holds
// anything else (private markers, sub-parameters) or a number too long.
std::optional<std::array<int, 2>> numbers(std::string_view params) {
    std::array<int, 2> out{-1, -1};  // -1: not given
    std::size_t n = 0;
    int value = -1;
    for (std::size_t i = 0; i <= params.size(); ++i) {
        if (i == params.size() || params[i] == ';') {
            if (n == out.size()) return std::nullopt;
            out[n++] = value;
            value = -1;
        } else if (params[i] >= '0' && params[i] <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (params[i] - '0');
            if (value > 9999) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::optional<PcKey> letterKey(char final) {
    for (const LetterKey& k : letterKeys)
        if (k.final == final) return k.key;
    return std::nullopt;
}

// One character of the locale, at the front of bytes.
KeyBytes character(std::string_view bytes, bool complete, const KeyByteSettings& settings) {
    const auto b = static_cast<unsigned char>(bytes[0]);
    if (static_cast<int>(b) == settings.suspend) return made(KeyBytes::Kind::suspend, 1);
    if (b == 0x0C) return made(KeyBytes::Kind::redraw, 1);
    // Terminals send DEL (127) for Backspace, some send 8.
    if (b == 0x7F) return keyOf(Key::character(keycode::Backspace), 1);
    if (b < 0x80) return keyOf(Key::character(b), 1);
    char32_t cp = 0;
    std::size_t length = 1;
    if (!settings.utf8) {
        cp = settings.upperHalf[b - 0x80];
    } else {
        // Well-formed UTF-8 only: no overlong forms, no surrogates, nothing
        // past U+10FFFF. A byte that cannot go on the character is not part
        // of it: it is read afresh.
        const int more = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
        if (more == 0) return dropped(1);
        const unsigned char low = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
        cp = b & (0x7F >> (more + 1));
        for (int i = 1; i <= more; ++i) {
            if (static_cast<std::size_t>(i) == bytes.size())
                return complete ? dropped(bytes.size()) : unfinished(bytes.size());
            const auto c = static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
            if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return dropped(static_cast<std::size_t>(i));
            cp = (cp << 6) | (c & 0x3F);
        }
        length = static_cast<std::size_t>(more) + 1;
    }
    if (cp == 0 || (cp >= 0x80 && cp <= 0x9F)) return dropped(length);  // no character: a control
    if (auto byte = cp437::fromUnicode(cp)) return keyOf(Key::character(*byte), length);
    return made(KeyBytes::Kind::foreign, length);
}

// The C1 control at the front of bytes, if it is one, and its length: one
// byte where the locale reads it as that control (or as nothing), C2 and
// the byte in UTF-8.
std::optional<std::pair<char32_t, std::size_t>> c1Control(std::string_view bytes, const KeyByteSettings& settings) {
    const auto b = static_cast<unsigned char>(bytes[0]);
    if (settings.utf8) {
        if (b != 0xC2 || bytes.size() < 2) return std::nullopt;
        const auto c = static_cast<unsigned char>(bytes[1]);
        if (c < 0x80 || c > 0x9F) return std::nullopt;
        return std::pair<char32_t, std::size_t>{c, 2};
    }
    if (b < 0x80 || b > 0x9F) return std::nullopt;
    const char32_t read = settings.upperHalf[b - 0x80];
    if (read != 0 && read != b) return std::nullopt;  // a character of the locale, as in CP1252
    return std::pair<char32_t, std::size_t>{b, 1};
}

// An OSC, DCS, APC or PM string whose text begins at `from`: dropped whole,
// up to BEL or ST (ESC \\, or the C1 ST) as terminals end them. Any other
// ESC ends it too, and is read afresh: it may be a key.
KeyBytes controlString(std::string_view bytes, std::size_t from, bool complete, const KeyByteSettings& settings) {
    for (std::size_t i = from; i < bytes.size() && i < longestString; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0x07) return dropped(i + 1);
        if (c == esc) {
            if (i + 1 == bytes.size()) return complete ? dropped(i + 1) : unfinished(i + 1);
            return bytes[i + 1] == '\\' ? dropped(i + 2) : dropped(i);
        }
        if (const auto st = c1Control(bytes.substr(i), settings); st && st->first == c1St)
            return dropped(i + st->second);
    }
    if (bytes.size() >= longestString) return dropped(longestString);
    return complete ? dropped(bytes.size()) : unfinished(bytes.size());
}

// ESC [ ... (or the C1 CSI, `intro` bytes long): bytes holds the whole
// input, the sequence from its front.
KeyBytes csi(std::string_view bytes, std::size_t intro, bool complete) {
    std::size_t i = intro;
    if (bytes[0] == esc && i < bytes.size() && bytes[i] == '[') {
        if (i + 1 == bytes.size()) return complete ? dropped(bytes.size()) : unfinished(bytes.size());
        const std::size_t at = linuxFunctionFinals.find(bytes[i + 1]);
        return at == std::string_view::npos ? dropped(4) : scanKey(59 + static_cast<int>(at), 4);
    }
    bool intermediates = false;
    for (; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x40 && c <= 0x7E) break;
        // A byte no sequence holds ends it unfinished; that byte is read afresh.
        if (c < 0x20 || c > 0x3F) return dropped(i);
        if (c < 0x30) intermediates = true;
    }
    if (i == bytes.size()) return complete ? dropped(bytes.size()) : unfinished(bytes.size());
    // An X10 mouse report: CSI M and three bytes of any value.
    if (i == intro && bytes[i] == 'M') {
        const std::size_t length = intro + 4;
        if (bytes.size() < length) return complete ? dropped(bytes.size()) : unfinished(bytes.size());
        return dropped(length);
    }
    const std::size_t length = i + 1;
    const char final = bytes[i];
    const auto params = numbers(bytes.substr(intro, i - intro));
    if (intermediates || !params) return dropped(length);
    const auto [first, second] = *params;
    if (final == '~') {
        for (const TildeKey& k : tildeKeys)
            if (k.number == first) return scanKey(pick(k.key, second), length);
        return dropped(length);
    }
    if (final == linuxKeypadCentre && i == intro) return keyOf(Key::character('5'), length);
    // ESC [ 1 ; 5 D: the 1 is there only to carry the modifier.
    const auto key = letterKey(final);
    if (!key || first > 1) return dropped(length);
    return scanKey(pick(*key, second), length);
}

// ESC O and one byte, or parameters and a final byte as some xterms sent
// modified keys (ESC O 5 D).
KeyBytes ss3(std::string_view bytes, bool complete) {
    std::size_t i = 2;
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0x30 &&
           static_cast<unsigned char>(bytes[i]) <= 0x3F)
        ++i;
    if (i == bytes.size()) {
        // ESC O alone is Alt and O.
        if (complete) return i == 2 ? keyOf(*decodeAltKey(false, 'O'), 2) : dropped(i);
        return unfinished(i);
    }
    const std::size_t length = i + 1;
    const auto final = static_cast<unsigned char>(bytes[i]);
    if (i == 2) {
        if (auto key = decodeKeypadKey(false, final)) return keyOf(*key, length);
        return dropped(length);
    }
    const auto params = numbers(bytes.substr(2, i - 2));
    const auto key = letterKey(static_cast<char>(final));
    if (!params || !key) return dropped(length);
    return scanKey(pick(*key, (*params)[1] >= 0 ? (*params)[1] : (*params)[0]), length);
}

}  // namespace

KeyBytes decodeKeyBytes(std::string_view bytes, bool complete, const KeyByteSettings& settings) {
    if (bytes.empty()) return unfinished(0);
    if (bytes[0] != esc) {
        if (const auto c1 = c1Control(bytes, settings)) {
            const auto [control, length] = *c1;
            if (control == c1Csi) return csi(bytes, length, complete);
            if (control == c1Osc || control == c1Dcs || control == c1Apc || control == c1Pm)
                return controlString(bytes, length, complete, settings);
        }
        return character(bytes, complete, settings);
    }
    if (bytes.size() == 1) return complete ? keyOf(Key::character(keycode::Esc), 1) : unfinished(1);
    if (bytes[1] == '[') return csi(bytes, 2, complete);
    if (bytes[1] == 'O') return ss3(bytes, complete);
    // OSC, DCS, APC and PM: a reply of the terminal's, never typed. ESC and
    // one of those bytes alone is the key with Alt, as ESC O is.
    if (std::string_view("]P_^").find(bytes[1]) != std::string_view::npos && (bytes.size() > 2 || !complete))
        return controlString(bytes, 2, complete, settings);
    // ESC and a key is that key with Alt: a letter or digit with Alt is the
    // PC's extended key for it; Alt with anything else (a sequence, ESC) is
    // dropped with it. Of a run of ESCs the first goes alone: what follows
    // is read afresh.
    if (bytes[1] == esc && bytes.size() > 2 && bytes[2] == esc) return dropped(1);
    const KeyBytes next = bytes[1] == esc ? decodeKeyBytes(bytes.substr(1), complete, settings)
                                          : character(bytes.substr(1), complete, settings);
    if (next.kind == KeyBytes::Kind::unfinished) return unfinished(bytes.size());
    const std::size_t length = next.length + 1;
    if (next.kind == KeyBytes::Kind::key && next.length == 1 && bytes[1] != esc) {
        if (auto alt = decodeAltKey(false, static_cast<unsigned char>(bytes[1]))) return keyOf(*alt, length);
    }
    return dropped(length);
}

bool readsWhole(std::string_view sequence, const KeyByteSettings& settings) {
    // A key string of one control byte (terminfo's kspd=^Z, kbs=^?): that
    // byte is read here as any other, so the tty's own suspend character
    // stops the program whatever the entry calls it.
    if (sequence.size() == 1 && sequence[0] != esc &&
        (static_cast<unsigned char>(sequence[0]) < 0x20 || sequence[0] == 0x7F))
        return true;
    if (sequence.size() < 3 || sequence[0] != esc || (sequence[1] != '[' && sequence[1] != 'O')) return false;
    return decodeKeyBytes(sequence, false, settings).length == sequence.size();
}

}  // namespace draftpen
