#pragma once

#include <string_view>

namespace draftpen {

// Which ends of a text give up their blanks.
enum class TrimEnds { both, back };

// `text` without the characters of `blanks` at its ends (or at its end
// only); what stands between them is kept as it is.
constexpr std::string_view trimmed(std::string_view text, std::string_view blanks = " ",
                                   TrimEnds ends = TrimEnds::both) {
    const std::size_t last = text.find_last_not_of(blanks);
    if (last == std::string_view::npos) return text.substr(0, 0);
    text = text.substr(0, last + 1);
    if (ends == TrimEnds::both) text.remove_prefix(text.find_first_not_of(blanks));
    return text;
}

}  // namespace draftpen
