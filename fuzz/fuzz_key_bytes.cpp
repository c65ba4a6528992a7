// The reader of the terminal's key bytes on any bytes a terminal could send.
#include <cstdint>
#include <string>
#include <string_view>

#include "Check.hpp"
#include "platform/KeyBytes.hpp"
#include "platform/KeyDecoder.hpp"

using namespace draftpen;

namespace {

bool sameRead(const KeyBytes& a, const KeyBytes& b) {
    return a.kind == b.kind && a.length == b.length && (a.kind != KeyBytes::Kind::key || a.key == b.key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    KeyByteSettings settings;
    settings.utf8 = (data[0] & 1) != 0;
    if (data[0] & 2) settings.suspend = 0x1A;
    if (!settings.utf8)
        for (std::size_t i = 0; i < settings.upperHalf.size(); ++i)
            settings.upperHalf[i] = (data[0] & 4) ? static_cast<char32_t>(0x80 + i) : 0;  // Latin-1, or C
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view bytes = input.substr(2);
    const std::size_t split = bytes.empty() ? 0 : data[1] % (bytes.size() + 1);
    if (bytes.empty()) return 0;

    const KeyBytes whole = decodeKeyBytes(bytes, true, settings);
    FUZZ_CHECK(sameRead(decodeKeyBytes(bytes, true, settings), whole), input);  // no hidden state
    FUZZ_CHECK(whole.kind != KeyBytes::Kind::unfinished, input);
    FUZZ_CHECK(whole.length >= 1 && whole.length <= bytes.size(), input);
    // What is decided without more bytes stands whatever comes after, and
    // whether or not more may come: read byte by byte or all at once, the
    // same keys.
    const KeyBytes waiting = decodeKeyBytes(bytes, false, settings);
    if (waiting.kind == KeyBytes::Kind::unfinished)
        FUZZ_CHECK(waiting.length == bytes.size(), input);
    else
        FUZZ_CHECK(sameRead(waiting, whole), input);
    const KeyBytes part = decodeKeyBytes(bytes.substr(0, split), false, settings);
    if (split > 0 && part.kind != KeyBytes::Kind::unfinished) FUZZ_CHECK(sameRead(part, waiting), input);

    if (whole.kind == KeyBytes::Kind::key) {
        const Key& k = whole.key;
        if (k.isExtended()) {
            FUZZ_CHECK(k.text[0] == '\0' && k.code == -static_cast<unsigned char>(k.text[1]) && k.code < 0, input);
        } else {
            FUZZ_CHECK(k.text.size() == 1 && k.code == static_cast<unsigned char>(k.text[0]), input);
        }
        const auto first = static_cast<unsigned char>(bytes[0]);
        // A plain byte is itself (DEL is Backspace); no byte of a sequence
        // is typed, but for the keypad's own characters.
        if (first < 0x80 && first != 0x1B) {
            FUZZ_CHECK(whole.length == 1 && k.code == (first == 0x7F ? 8 : first), input);
        }
        if (first == 0x1B && bytes.size() > 1 && (bytes[1] == '[' || bytes[1] == 'O') && !k.isExtended()) {
            const bool keypad = bytes[1] == 'O' && whole.length == 3 &&
                                decodeKeypadKey(false, static_cast<unsigned char>(bytes[2])) == k;
            const bool consoleCentre = bytes.substr(0, whole.length) == "\x1b[G" && k.code == '5';
            FUZZ_CHECK(keypad || consoleCentre, input);
        }
        // Alt and a key is an extended key or nothing.
        if (first == 0x1B && whole.length > 1) FUZZ_CHECK(k.isExtended() || bytes[1] == '[' || bytes[1] == 'O', input);
    }
    // The whole input reads to its end, a step at a time.
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const KeyBytes step = decodeKeyBytes(rest, true, settings);
        FUZZ_CHECK(step.length >= 1 && step.length <= rest.size(), input);
        rest.remove_prefix(step.length);
    }
    return 0;
}
