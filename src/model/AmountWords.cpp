#include "model/AmountWords.hpp"

#include <vector>

#include "model/NumberText.hpp"

namespace draftpen {

void AmountWords::load() {
    for (std::size_t d = 1; d <= 9; ++d) onesWords[d] = amountWordList::ones[d];
    for (std::size_t u = 0; u <= 9; ++u) teensWords[u] = amountWordList::teens[u];
    for (std::size_t t = 2; t <= 9; ++t) tensWords[t] = amountWordList::tens[t];
    scaleWords[1] = amountWordList::scale[1];
    scaleWords[2] = amountWordList::scale[2];
}

std::string amountText(float amount) {
    std::string text = fixedDecimal(amount, 2);
    if (text == "0.00") return text;
    // Below one dollar the figures start at the point.
    if (text.rfind("0.", 0) == 0) text.erase(0, 1);
    return amount < 0 ? "-" + text : text;
}

std::optional<std::string> writtenAmount(const AmountWords& words, float amount) {
    const std::string text = amountText(amount);
    // A seventh dollar digit has no words, and a check is never for nothing.
    if (!(amount > 0) || text == "0.00" || text.find('.') > 6) return std::nullopt;

    std::vector<int> digitValues;  // the point reads as -2
    for (char c : text) digitValues.push_back(c - '0');
    const int integerDigits = static_cast<int>(text.find('.'));
    auto digit = [&](int k) { return static_cast<std::size_t>(digitValues[static_cast<std::size_t>(k - 1)]); };

    const std::string& hundred = words.scaleWords[1];
    const std::string& thousand = words.scaleWords[2];
    std::string written;
    std::string groupWords;
    // Every group ends in a blank of its own: a tens word over a zero units
    // digit thus leaves two blanks, which the check shows as they are.
    auto pair = [&](std::size_t t, std::size_t u) {
        if (t == 0)
            groupWords = words.onesWords[u];
        else if (t == 1)
            groupWords = words.teensWords[u];
        else
            groupWords = words.tensWords[t] + " " + words.onesWords[u];
    };
    for (int k = 1; k <= integerDigits; ++k) {
        const int w = integerDigits - k + 1;
        switch (w) {
        case 6: written = words.onesWords[digit(k)] + " " + hundred + " "; break;
        case 5:
            pair(digit(k), digit(k + 1));
            ++k;
            // Ten thousands and thousands both zero: THOUSAND stands alone.
            written.append(groupWords.empty() ? words.onesWords[digit(k)] : groupWords).append(" ");
            written.append(thousand).append(" ");
            break;
        case 4: written += words.onesWords[digit(k)] + " " + thousand + " "; break;
        case 3:
            if (digit(k) != 0) written += words.onesWords[digit(k)] + " " + hundred + " ";
            break;
        case 2:
            pair(digit(k), digit(k + 1));
            ++k;
            if (groupWords.empty()) {
                if (digit(k) != 0) written += words.onesWords[digit(k)] + " ";
            } else {
                written += groupWords + " ";
            }
            break;
        case 1:
            if (digit(k) != 0) written += words.onesWords[digit(k)] + " ";
            break;
        default: break;
        }
    }
    return written + "and " + text.substr(text.size() - 2) + "/100";
}

}  // namespace draftpen
