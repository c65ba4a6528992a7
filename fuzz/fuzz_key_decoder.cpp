// The terminal key decoder on any key code ncurses could report.
#include <cstdint>
#include <cstring>
#include <string>

#include "Check.hpp"
#include "platform/KeyDecoder.hpp"

using namespace draftpen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const bool function = data[0] & 1;
    unsigned int value;
    std::memcpy(&value, data + 1, sizeof value);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto key = decodeKey(function, value);
    FUZZ_CHECK(decodeKey(function, value) == key, input);  // no hidden state
    if (!function && value < 128) FUZZ_CHECK(key.has_value(), input);
    // Whatever follows an ESC is an extended key or nothing, never a letter
    // that could start a command.
    const auto alt = decodeAltKey(function, value);
    FUZZ_CHECK(decodeAltKey(function, value) == alt, input);
    if (alt) {
        FUZZ_CHECK(!function && alt->isExtended() && alt->text.size() == 2 && alt->text[0] == '\0', input);
        FUZZ_CHECK(alt->code == -static_cast<unsigned char>(alt->text[1]), input);
    }
    // Behind ESC O: a keypad key with NumLock on, a cursor or function key,
    // or nothing; never a letter or Alt key that could start a command.
    const auto pad = decodeKeypadKey(function, value);
    FUZZ_CHECK(decodeKeypadKey(function, value) == pad, input);
    if (pad) {
        FUZZ_CHECK(!function && value < 128, input);
        if (pad->isExtended()) {
            const int scanCode = static_cast<unsigned char>(pad->text[1]);
            FUZZ_CHECK(
                pad->code == -scanCode && (scanCode == 72 || scanCode == 75 || scanCode == 77 || scanCode == 80 ||
                                           scanCode == 71 || scanCode == 79 || (scanCode >= 59 && scanCode <= 62)),
                input);
        } else {
            FUZZ_CHECK(pad->text.size() == 1 &&
                           std::string_view("0123456789.,+-*/=\r").find(pad->text[0]) != std::string_view::npos,
                       input);
            FUZZ_CHECK(pad->code == static_cast<unsigned char>(pad->text[0]), input);
        }
    }
    if (!key) return 0;
    if (key->isExtended()) {
        FUZZ_CHECK(function, input);
        FUZZ_CHECK(key->text[0] == '\0', input);
        const int scanCode = static_cast<unsigned char>(key->text[1]);
        FUZZ_CHECK(scanCode > 0 && key->code == -scanCode, input);
    } else {
        FUZZ_CHECK(key->text.size() == 1, input);
        FUZZ_CHECK(key->code == static_cast<unsigned char>(key->text[0]), input);
        // A plain ASCII character comes through as itself, DEL as Backspace.
        if (!function && value < 128) FUZZ_CHECK(key->code == (value == 127 ? 8 : static_cast<int>(value)), input);
    }
    return 0;
}
