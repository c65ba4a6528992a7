#include "model/AmountField.hpp"

#include <cmath>
#include <cstdio>

#include "model/NumberText.hpp"

namespace draftpen {
namespace {

// " 1.2345E+07" with `places` mantissa digits after the point, trailing
// zeros of the mantissa dropped as the number text drops them.
std::string shortExponentText(float amount, int places) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*E", places, std::fabs(static_cast<double>(amount)));
    std::string text(buf);
    const std::size_t e = text.find('E');
    std::string mantissa = text.substr(0, e);
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0') mantissa.pop_back();
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    return std::string(1, amount < 0 ? '-' : ' ') + mantissa + text.substr(e);
}

}  // namespace

std::string amountFieldText(float amount, int fieldWidth) {
    std::string text = numberToText(amount);
    // Sign, one digit, "E+nn": the shortest exponent form there is.
    for (int places = 6; static_cast<int>(text.size()) > fieldWidth && places >= 0; --places)
        text = shortExponentText(amount, places);
    return text;
}

FieldAmount readAmountField(float amount, int fieldWidth, const std::string& offered, const std::string& result) {
    const bool tooLong = static_cast<int>(numberToText(amount).size()) > fieldWidth;
    std::string untouched = offered.substr(0, static_cast<std::size_t>(fieldWidth));
    untouched.resize(static_cast<std::size_t>(fieldWidth), ' ');
    if (tooLong && result == untouched) return {amount, false};
    const NumberScan scan = scanNumber(result);
    if (scan.overflow) return {amount, true};
    return {scan.value, false};
}

}  // namespace draftpen
