/*
 * Converts file names character by character through wide characters taken as Unicode code points.
 * Showing a name cannot fail but may lose characters to "?", so typedFileName converts there and
 * back to catch a loss.
 */
#include "platform/FileNames.hpp"

#include <cerrno>
#include <climits>
#include <cwchar>

#include "platform/Cp437.hpp"
#include "platform/FileSystem.hpp"

namespace draftpen {

Result<std::string> diskFileName(std::string_view cp437Name) {
    std::string out;
    std::mbstate_t state{};
    char buf[MB_LEN_MAX];
    for (char c : cp437Name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);  // ASCII is spelled the same in every locale this runs in
            continue;
        }
        // One byte may become several: 0x82 is é, U+00E9, which a UTF-8 locale writes as C3 A9.
        const std::size_t n = std::wcrtomb(buf, static_cast<wchar_t>(cp437::toUnicode(byte)), &state);
        if (n == static_cast<std::size_t>(-1)) return systemFailure(EILSEQ);
        out.append(buf, n);
    }
    return out;
}

std::string shownFileName(std::string_view diskName) {
    std::string out;
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < diskName.size()) {
        wchar_t wc = 0;
        const std::size_t n = std::mbrtowc(&wc, diskName.data() + i, diskName.size() - i, &state);
        // Zero means a NUL byte; adding it to i would loop forever.
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2) || n == 0) {
            // Not a character of the locale: one "?" for the byte, then on.
            out.push_back('?');
            state = std::mbstate_t{};
            ++i;
            continue;
        }
        i += n;
        const auto cp = static_cast<char32_t>(wc);
        if (cp < 0x20 || cp == 0x7F) {
            out.push_back('?');
        } else if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else {
            const std::optional<std::uint8_t> byte = cp437::fromUnicode(cp);
            // A byte below 0x80 would be read back by diskFileName as ASCII, not as this glyph.
            out.push_back(byte && *byte >= 0x80 ? static_cast<char>(*byte) : '?');
        }
    }
    return out;
}

Result<std::string> typedFileName(std::string_view diskName) {
    std::string typed = shownFileName(diskName);
    // A "?" put in for a lost character spells another name on the way back; a real "?" comes back
    // unchanged.
    if (!(diskFileName(typed) == diskName)) return systemFailure(EILSEQ);
    return typed;
}

}  // namespace draftpen
