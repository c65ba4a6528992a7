/*
 * Fills row templates with values. formatTemplate scans the template once from left to right,
 * copying literal characters and giving each field the next value in the list. A field's width is
 * the number of characters it takes up in the template, so a value that fits leaves the columns
 * after it in place.
 */
#include "model/Templates.hpp"

#include <cmath>

#include "model/NumberText.hpp"

namespace draftpen {

std::string formatNumberField(double value, int width, int decimals) {
    // A total past single range has no digits to show, but must never read
    // as zero: the overflow mark and what it is.
    if (!std::isfinite(value)) {
        const std::string text = std::isnan(value) ? "%NAN" : value < 0 ? "%-INF" : "%INF";
        const auto w = static_cast<std::size_t>(width);
        return text.size() >= w ? text : std::string(w - text.size(), ' ') + text;
    }
    std::string digits = fixedDecimal(value, decimals);
    // A field with no "#" before the point shows no 0 there.
    const int intWidth = width - (decimals > 0 ? decimals + 1 : 0);
    // For ".##" the width is 3 with 2 decimals, so intWidth is 0 and "0.50" becomes ".50".
    if (intWidth == 0 && digits.rfind("0.", 0) == 0) digits.erase(0, 1);
    // A negative value that rounds to zero gets no sign: -0.001 with two decimals shows 0.00.
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    if (value < 0 && !zero) digits.insert(digits.begin(), '-');
    const auto w = static_cast<std::size_t>(width);
    // 1234 in "###" gives "%1234", wider than the field, so the rest of the row moves right.
    if (digits.size() > w) return "%" + digits;
    return std::string(w - digits.size(), ' ') + digits;
}

std::string formatTemplate(std::string_view tmpl, const std::vector<TemplateValue>& values) {
    std::string out;
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < tmpl.size()) {
        const char c = tmpl[i];
        if (c == '#' || (c == '.' && i + 1 < tmpl.size() && tmpl[i + 1] == '#')) {
            std::size_t j = i;
            int width = 0;
            int decimals = -1;
            // A second point ends the field. "#####.##" counts to width 8 with 2 decimals, the
            // point being part of the width.
            while (j < tmpl.size() && (tmpl[j] == '#' || (tmpl[j] == '.' && decimals < 0))) {
                if (tmpl[j] == '.')
                    decimals = 0;
                else if (decimals >= 0)
                    ++decimals;
                ++width;
                ++j;
            }
            if (decimals < 0) decimals = 0;
            if (next >= values.size() || !std::holds_alternative<double>(values[next])) return out;
            out += formatNumberField(std::get<double>(values[next++]), width, decimals);
            i = j;
        } else if (c == '\\') {
            std::size_t j = i + 1;
            while (j < tmpl.size() && tmpl[j] == ' ') ++j;
            if (j < tmpl.size() && tmpl[j] == '\\') {
                if (next >= values.size() || !std::holds_alternative<std::string>(values[next])) return out;
                // Both backslashes count: with three blanks between them the field is 5 wide.
                const std::size_t width = j - i + 1;
                std::string text = std::get<std::string>(values[next++]).substr(0, width);
                text.resize(width, ' ');
                out += text;
                i = j + 1;
            } else {
                // Without a closing backslash this one is plain text and takes no value.
                out.push_back(c);
                ++i;
            }
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

}  // namespace draftpen
