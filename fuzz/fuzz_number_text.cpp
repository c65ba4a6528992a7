// textToNumber/scanNumber on any bytes, and numberToText on any float,
// against numberToTextExact, the slow method it must agree with.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Check.hpp"
#include "model/NumberText.hpp"

using namespace draftpen;

namespace {

// Seven significant digits: a number read back from its text is within
// half a unit of the seventh digit, plus the float's own rounding.
bool closeAfterRoundTrip(float back, float x) {
    const double err = std::fabs(static_cast<double>(back) - static_cast<double>(x));
    return err <= std::fabs(static_cast<double>(x)) * 6e-7 + 1e-45;
}

// The text of a number that was read from a text reads back as itself.
bool settles(float x) {
    const std::string t = numberToText(x);
    return numberToText(textToNumber(t)) == t;
}

bool plainDecimal(std::string_view t) {
    // [+-]? digits [. digits]? ([eE] [+-]? digits)?
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        return i > from;
    };
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digits()) return false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == t.size();
}

// The fast numberToText gives exactly what writing out every binary place
// gives, here and at the float's two neighbours, where ties hide.
void checkAgainstExact(float x, std::string_view input) {
    for (float y : {x, std::nextafter(x, -INFINITY), std::nextafter(x, INFINITY)})
        if (std::isfinite(y)) FUZZ_CHECK(numberToText(y) == numberToTextExact(y), input);
}

void checkText(std::string_view text) {
    const NumberScan s = scanNumber(text);
    FUZZ_CHECK(std::isfinite(s.value), text);
    FUZZ_CHECK(s.end <= text.size(), text);
    FUZZ_CHECK(!s.overflow || s.value == 0.0f, text);
    FUZZ_CHECK(s.digits || s.value == 0.0f, text);
    FUZZ_CHECK(textToNumber(text) == s.value, text);
    // What a number text reads as, written and read again, stays close; its
    // text stays from the second round on (the first can move it where seven
    // digits are finer than a float, just below a power of ten).
    if (!s.overflow) {
        checkAgainstExact(s.value, text);
        const std::string written = numberToText(s.value);
        const NumberScan again = scanNumber(written);
        FUZZ_CHECK(again.end == written.size() && !again.overflow, text);
        FUZZ_CHECK(closeAfterRoundTrip(again.value, s.value), text);
        FUZZ_CHECK(settles(again.value), text);
    }
    // A plain decimal reads as the nearest float, as the C library has it.
    if (plainDecimal(text) && text.size() < 400) {
        const double d = std::strtod(std::string(text).c_str(), nullptr);
        if (std::isfinite(d) && std::fabs(d) <= 3.0e38) {
            FUZZ_CHECK(!s.overflow && s.value == static_cast<float>(d), text);
        }
    }
}

void checkFloat(float x, std::string_view input) {
    if (!std::isfinite(x)) return;
    checkAgainstExact(x, input);
    const std::string t = numberToText(x);
    FUZZ_CHECK(t.size() >= 2 && (t[0] == ' ' || t[0] == '-'), input);
    FUZZ_CHECK((t[0] == '-') == (x < 0), input);
    FUZZ_CHECK(numberToFileText(x) == (t[0] == ' ' ? t.substr(1) : t), input);
    const NumberScan s = scanNumber(t);
    FUZZ_CHECK(s.end == t.size() && s.digits && !s.overflow, input);
    FUZZ_CHECK(closeAfterRoundTrip(s.value, x), input);
    FUZZ_CHECK(settles(s.value), input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkText(text);
    if (size >= 4) {
        float x;
        std::memcpy(&x, data, sizeof x);
        checkFloat(x, text);
    }
    return 0;
}
