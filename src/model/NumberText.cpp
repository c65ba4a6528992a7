#include "model/NumberText.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

// Every number text here is made and read with the program's own digits or
// std::to_chars/std::from_chars: never through the C locale, whose decimal
// point may be a comma.

namespace draftpen {
namespace {

__extension__ typedef unsigned __int128 u128;

// The exact decimal expansion of a binary number.
struct Decimal {
    std::string digits;  // significant digits, no leading zeros
    int exponent = 0;    // value = 0.d1d2d3... x 10^exponent
};

// m x 2^e written out digit by digit: a binary fraction always ends in
// decimal, so multiplying by 5 once per binary place gives all its digits.
Decimal exactDigits(std::uint64_t m, int e) {
    Decimal d;
    if (m == 0) return d;
    std::string all;
    for (; m > 0; m /= 10) all.insert(all.begin(), static_cast<char>('0' + m % 10));
    auto times = [&](int k) {
        int carry = 0;
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            const int v = (*it - '0') * k + carry;
            *it = static_cast<char>('0' + v % 10);
            carry = v / 10;
        }
        for (; carry > 0; carry /= 10) all.insert(all.begin(), static_cast<char>('0' + carry % 10));
    };
    int pointAt = 0;
    if (e >= 0) {
        for (int i = 0; i < e; ++i) times(2);
        pointAt = static_cast<int>(all.size());
    } else {
        for (int i = 0; i < -e; ++i) times(5);
        pointAt = static_cast<int>(all.size()) + e;  // divided by 10^-e
    }
    d.digits = std::move(all);
    d.exponent = pointAt;
    while (d.digits.back() == '0') d.digits.pop_back();
    return d;
}

Decimal exactDecimal(float magnitude) {
    const auto bits = std::bit_cast<std::uint32_t>(magnitude) & 0x7FFFFFFFu;
    const int biased = static_cast<int>(bits >> 23);
    const std::uint32_t fraction = bits & 0x7FFFFFu;
    if (biased == 0) return exactDigits(fraction, -149);
    return exactDigits(fraction | 0x800000u, biased - 150);
}

Decimal exactDecimal(double magnitude) {
    const auto bits = std::bit_cast<std::uint64_t>(magnitude) & 0x7FFFFFFFFFFFFFFFull;
    const int biased = static_cast<int>(bits >> 52);
    const std::uint64_t fraction = bits & 0xFFFFFFFFFFFFFull;
    std::uint64_t m = biased == 0 ? fraction : fraction | (1ull << 52);
    int e = biased == 0 ? -1074 : biased - 1075;
    if (m == 0) return {};
    const int zeros = std::countr_zero(m);  // fewer places to expand
    return exactDigits(m >> zeros, e + zeros);
}

// Rounds to n significant digits, halves away from zero: on an exact
// expansion the first dropped digit alone decides.
void roundSignificant(Decimal& d, std::size_t n) {
    if (d.digits.size() <= n) return;
    bool up = d.digits[n] >= '5';
    d.digits.resize(n);
    if (up) {
        int i = static_cast<int>(n) - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.digits.pop_back();
            ++d.exponent;
        } else {
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

constexpr std::array<std::uint32_t, 9> pow10u{1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

template <std::size_t count>
constexpr auto powers(u128 base) {
    std::array<u128, count> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < count; ++i) p[i] = p[i - 1] * base;
    return p;
}
constexpr auto pow5 = powers<56>(5);    // 5^55 < 2^128
constexpr auto pow10 = powers<39>(10);  // 10^38 < 2^128

// 10^0..10^38 as doubles, for a first guess at a quotient.
constexpr auto pow10d = [] {
    std::array<double, 39> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();

// The first eight significant digits of a float's exact value, cut off
// (not rounded), as a number 10^7..10^8-1, with the decimal exponent of
// the value: value = 0.d1d2...d8... x 10^exponent.
struct Leading {
    std::uint32_t digits = 0;
    int exponent = 0;
};

// floor(m x 2^e x 10^t) for a float's m < 2^24 and 2^e, and the t that
// brings it to eight or nine digits: exact in whole numbers, without the
// long expansion.
std::uint64_t scaled(std::uint32_t m, int e, int t) {
    if (t >= 0) {
        // m x 5^t has up to 152 bits, as hi x 2^64 + lo; then x 2^(e+t).
        const u128 five = pow5[static_cast<std::size_t>(t)];
        const int shift = -(e + t);
        if (shift <= 0) return static_cast<std::uint64_t>((u128{m} * five) << -shift);
        const u128 lo = u128{m} * static_cast<std::uint64_t>(five);
        const u128 hi = u128{m} * static_cast<std::uint64_t>(five >> 64);
        if (shift >= 64) return static_cast<std::uint64_t>((hi + (lo >> 64)) >> (shift - 64));
        return static_cast<std::uint64_t>((hi << (64 - shift)) + (lo >> shift));
    }
    // A whole number m x 2^e (e >= 0 here) over 10^-t: a guess in doubles,
    // off by at most one, put right in whole numbers.
    const auto s = static_cast<std::size_t>(-t);
    const u128 value = u128{m} << e;
    const u128 ten = pow10[s];
    // m x 2^e has 24 significant bits: the double is exact.
    auto q = static_cast<std::uint64_t>(static_cast<double>(value) / pow10d[s]);
    u128 below = u128{q} * ten;
    while (below > value) {
        --q;
        below -= ten;
    }
    while (value - below >= ten) {
        ++q;
        below += ten;
    }
    return q;
}

Leading leadingDigits(float magnitude) {
    const auto bits = std::bit_cast<std::uint32_t>(magnitude) & 0x7FFFFFFFu;
    const int biased = static_cast<int>(bits >> 23);
    const std::uint32_t m = biased == 0 ? bits : (bits & 0x7FFFFFu) | 0x800000u;
    const int e = biased == 0 ? -149 : biased - 150;
    // 2^p <= value < 2^(p+1) puts the decimal exponent at k or k + 1.
    const int p = static_cast<int>(std::bit_width(m)) - 1 + e;
    const int k = ((p * 78913) >> 18) + 1;  // floor(p log10 2) + 1
    const std::uint64_t q = scaled(m, e, 8 - k);
    if (q < pow10u[8]) return {static_cast<std::uint32_t>(q), k};
    return {static_cast<std::uint32_t>(scaled(m, e, 7 - k)), k + 1};
}

// Rounds the leading digits to n (1 to 7) significant ones, halves away
// from zero, and drops zeros at the end: the digits and their count.
struct Rounded {
    char digits[8];
    int count;
    int exponent;
};

Rounded roundLeading(Leading l, int n) {
    const std::uint32_t drop = pow10u[static_cast<std::size_t>(8 - n)];
    std::uint32_t kept = l.digits / drop;
    if (l.digits % drop >= drop / 2) ++kept;  // the first dropped digit is 5 or more
    int exponent = l.exponent;
    if (kept == pow10u[static_cast<std::size_t>(n)]) {
        kept /= 10;
        ++exponent;
    }
    Rounded r;
    r.exponent = exponent;
    r.count = n;
    while (r.count > 1 && kept % 10 == 0) {
        kept /= 10;
        --r.count;
    }
    for (int i = r.count - 1; i >= 0; --i, kept /= 10) r.digits[i] = static_cast<char>('0' + kept % 10);
    return r;
}

char* putExponent(char* p, int e) {
    *p++ = 'E';
    *p++ = e < 0 ? '-' : '+';
    const int a = e < 0 ? -e : e;
    if (a >= 100) *p++ = static_cast<char>('0' + a / 100);
    *p++ = static_cast<char>('0' + a / 10 % 10);
    *p++ = static_cast<char>('0' + a % 10);
    return p;
}

// numberToText into a buffer of at least 16 bytes; returns its end.
char* putNumberText(char* p, float x) {
    *p++ = x < 0 ? '-' : ' ';
    if (x == 0) {
        *p++ = '0';
        return p;
    }
    const Rounded r = roundLeading(leadingDigits(std::fabs(x)), 7);
    const int k = r.count;
    const int intDigits = r.exponent;
    if (intDigits <= 7 && k - intDigits <= 7) {
        if (intDigits > 0) {
            for (int i = 0; i < intDigits; ++i) *p++ = i < k ? r.digits[i] : '0';
            if (k > intDigits) {
                *p++ = '.';
                for (int i = intDigits; i < k; ++i) *p++ = r.digits[i];
            }
        } else {
            *p++ = '.';
            for (int i = 0; i < -intDigits; ++i) *p++ = '0';
            for (int i = 0; i < k; ++i) *p++ = r.digits[i];
        }
        return p;
    }
    *p++ = r.digits[0];
    if (k > 1) {
        *p++ = '.';
        for (int i = 1; i < k; ++i) *p++ = r.digits[i];
    }
    return putExponent(p, intDigits - 1);
}

void appendExponent(std::string& out, int e) {
    out.push_back('E');
    out.push_back(e < 0 ? '-' : '+');
    const int a = std::abs(e);
    if (a >= 100) out.push_back(static_cast<char>('0' + a / 100));
    out.push_back(static_cast<char>('0' + a / 10 % 10));
    out.push_back(static_cast<char>('0' + a % 10));
}

std::string specialText(float x) {
    return std::string(1, std::signbit(x) ? '-' : ' ') + (std::isnan(x) ? "nan" : "inf");
}

int digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    return v < base ? v : -1;
}

NumberScan finish(double value, NumberScan scan) {
    float f = static_cast<float>(value);
    if (std::isinf(value) || std::isinf(f) || std::isnan(value)) {
        scan.overflow = true;
        scan.value = 0.0f;
    } else {
        scan.value = f;
        scan.wide = value;
    }
    return scan;
}

// The decimal digits of a whole number.
std::string wholeDigits(u128 v) {
    char buf[40];
    char* end = buf + sizeof buf;
    char* p = end;
    while (v >= u128{1} << 64) {
        *--p = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    }
    auto small = static_cast<std::uint64_t>(v);
    do {
        *--p = static_cast<char>('0' + small % 10);
        small /= 10;
    } while (small > 0);
    return std::string(p, end);
}

// |x| x 10^places rounded halves away from zero, as a whole number, where
// 128 bits hold it; false otherwise.
bool scaledRounded(double magnitude, int places, u128& out) {
    if (places > 9) return false;
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biased = static_cast<int>(bits >> 52);
    std::uint64_t m = bits & 0xFFFFFFFFFFFFFull;
    if (biased != 0) m |= 1ull << 52;
    int e = biased == 0 ? -1074 : biased - 1075;
    if (m == 0) {
        out = 0;
        return true;
    }
    const int zeros = std::countr_zero(m);
    m >>= zeros;
    e += zeros;
    const u128 n = u128{m} * static_cast<std::uint64_t>(pow10[static_cast<std::size_t>(places)]);  // < 2^83
    if (e >= 0) {
        if (e > 40) return false;
        out = n << e;
        return true;
    }
    const int f = -e;
    if (f > 120) {  // below 2^-37: nothing near a half
        out = 0;
        return true;
    }
    const u128 rest = n & ((u128{1} << f) - 1);
    out = (n >> f) + (rest >= u128{1} << (f - 1) ? 1 : 0);
    return true;
}

}  // namespace

std::string numberToTextExact(float x) {
    if (!std::isfinite(x)) return specialText(x);
    std::string out(1, x < 0 && x != 0 ? '-' : ' ');
    Decimal d = exactDecimal(std::fabs(x));
    if (d.digits.empty()) return out + "0";
    roundSignificant(d, 7);
    const int k = static_cast<int>(d.digits.size());
    const int intDigits = d.exponent;        // digits before the point
    const int placesAfter = k - d.exponent;  // places of the last digit
    if (intDigits <= 7 && placesAfter <= 7) {
        if (intDigits > 0) {
            for (int i = 0; i < intDigits; ++i) out.push_back(i < k ? d.digits[static_cast<std::size_t>(i)] : '0');
            if (k > intDigits) out.append(1, '.').append(d.digits, static_cast<std::size_t>(intDigits));
        } else {
            out.append(1, '.').append(static_cast<std::size_t>(-intDigits), '0').append(d.digits);
        }
        return out;
    }
    out.push_back(d.digits[0]);
    if (k > 1) out.append(1, '.').append(d.digits, 1);
    appendExponent(out, d.exponent - 1);
    return out;
}

std::string numberToText(float x) {
    if (!std::isfinite(x)) return specialText(x);
    char buf[24];
    return std::string(buf, putNumberText(buf, x));
}

char* putFileNumber(char* out, float x) {
    if (!std::isfinite(x)) {
        const std::string t = numberToFileText(x);
        return std::copy(t.begin(), t.end(), out);
    }
    char buf[24];
    const char* end = putNumberText(buf, x);
    const char* from = buf[0] == ' ' ? buf + 1 : buf;
    return std::copy(from, end, out);
}

void appendFileNumber(std::string& out, float x) {
    if (!std::isfinite(x)) {
        out += numberToFileText(x);
        return;
    }
    char buf[24];
    const char* end = putNumberText(buf, x);
    const char* from = buf[0] == ' ' ? buf + 1 : buf;
    out.append(from, static_cast<std::size_t>(end - from));
}

std::string numberToExponentText(float x, int significant) {
    std::string out(1, x < 0 ? '-' : ' ');
    if (x == 0 || !std::isfinite(x)) return out + "0E+00";
    const Rounded r = roundLeading(leadingDigits(std::fabs(x)), std::clamp(significant, 1, 7));
    out.push_back(r.digits[0]);
    if (r.count > 1) {
        out.push_back('.');
        out.append(r.digits + 1, r.digits + r.count);
    }
    appendExponent(out, r.exponent - 1);
    return out;
}

std::string fixedDecimal(double x, int decimals) {
    const double magnitude = std::fabs(x);
    const auto places = static_cast<std::size_t>(std::max(decimals, 0));
    std::string all;  // the rounded value's digits, its last `places` after the point
    u128 scaledValue = 0;
    if (std::isfinite(magnitude) && scaledRounded(magnitude, static_cast<int>(places), scaledValue)) {
        all = wholeDigits(scaledValue);
    } else {
        const Decimal d = std::isfinite(magnitude) ? exactDecimal(magnitude) : Decimal{};
        std::string whole, fraction;
        if (!d.digits.empty()) {
            const int k = static_cast<int>(d.digits.size());
            for (int i = 0; i < std::max(d.exponent, 0); ++i)
                whole.push_back(i < k ? d.digits[static_cast<std::size_t>(i)] : '0');
            if (d.exponent < 0) fraction.assign(static_cast<std::size_t>(-d.exponent), '0');
            if (k > d.exponent) fraction += d.digits.substr(static_cast<std::size_t>(std::max(d.exponent, 0)));
        }
        const bool up = fraction.size() > places && fraction[places] >= '5';
        fraction.resize(places, '0');
        all = whole + fraction;
        if (up) {
            std::size_t i = all.size();
            while (i > 0 && all[i - 1] == '9') all[--i] = '0';
            if (i == 0)
                all.insert(all.begin(), '1');
            else
                ++all[i - 1];
        }
    }
    if (all.size() <= places) all.insert(0, places + 1 - all.size(), '0');
    std::string out = all.substr(0, all.size() - places);
    if (places > 0) out.append(1, '.').append(all, all.size() - places);
    return out;
}

std::string printfFixed(double x, int decimals) {
    char buffer[400];  // the widest double has 309 digits before the point
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, std::clamp(decimals, 0, 60));
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string();
}

char* putShortestNumber(char* out, double x) { return std::to_chars(out, out + maxShortestNumberLength, x).ptr; }

std::string printfShort(double x) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 6);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string();
}

long long roundWhole(double x) {
    if (std::isnan(x)) return 0;
    double r = std::round(x);  // halves away from zero
    return static_cast<long long>(std::clamp(r, -2147483648.0, 2147483647.0));
}

std::string numberToFileText(float x) {
    std::string t = numberToText(x);
    return t[0] == ' ' ? t.substr(1) : t;
}

namespace {

// Most texts are a plain decimal, as files hold them: read at once when
// from_chars takes the whole text (never "inf" or "nan": a digit, a point
// or a minus must come first). None: the text takes the long road.
std::optional<NumberScan> scanPlainDecimal(std::string_view text) {
    if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '.' || text[0] == '-')) return std::nullopt;
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || std::isnan(value) || std::isinf(value))
        return std::nullopt;
    NumberScan scan;
    scan.digits = true;
    scan.end = text.size();
    return finish(value, scan);
}

// The long road through a number text: blanks are skipped anywhere, and
// the scan's end follows only what is taken.
struct NumberCursor {
    std::string_view text;
    NumberScan scan;
    std::size_t i = 0;

    void skipBlanks() {
        while (i < text.size() && isBlank(text[i])) ++i;
    }
    char peek() const { return i < text.size() ? text[i] : '\0'; }
    void take() {
        ++i;
        scan.end = i;
    }
};

// "&H1F" or "&O17" (or "&17", octal), the cursor at the "&".
NumberScan scanRadix(NumberCursor& at) {
    at.take();
    at.skipBlanks();
    int base = 8;
    if (at.peek() == 'H' || at.peek() == 'h') {
        base = 16;
        at.take();
    } else if (at.peek() == 'O' || at.peek() == 'o') {
        at.take();
    }
    double value = 0;
    for (;;) {
        at.skipBlanks();
        const int v = digitValue(at.peek(), base);
        if (v < 0) break;
        value = value * base + v;
        at.scan.digits = true;
        at.take();
    }
    return finish(value, at.scan);
}

// The digits and point of a decimal, as from_chars reads them.
struct Mantissa {
    std::string plain;
    int magnitude = 0;         // decimal places before the point, for out-of-range
    bool significant = false;  // a digit other than 0 was read
};

// Gathers the mantissa; the cursor is left past it and the blanks after it.
Mantissa gatherMantissa(NumberCursor& at) {
    Mantissa m;
    bool point = false;
    for (;;) {
        at.skipBlanks();
        const char c = at.peek();
        if (c >= '0' && c <= '9') {
            m.plain.push_back(c);
            at.scan.digits = true;
            if (c != '0') m.significant = true;
            if (!point && m.significant)
                ++m.magnitude;
            else if (point && !m.significant)
                --m.magnitude;
        } else if (c == '.' && !point) {
            m.plain.push_back(c);
            point = true;
        } else {
            break;
        }
        at.take();
    }
    return m;
}

// An "E" or "D" exponent, when one follows: added to `plain` as from_chars
// reads it, the cursor left past it and the blanks after it. Its value.
int gatherExponent(NumberCursor& at, std::string& plain) {
    const char c = at.peek();
    if (c != 'E' && c != 'e' && c != 'D' && c != 'd') return 0;
    at.take();
    std::string exp = "e";
    at.skipBlanks();
    if (at.peek() == '+' || at.peek() == '-') {
        exp.push_back(at.peek());
        at.take();
    }
    bool expDigits = false;
    for (;;) {
        at.skipBlanks();
        const char d = at.peek();
        if (d < '0' || d > '9') break;
        // Past a few hundred the value is already zero or beyond range;
        // leading zeros count for nothing.
        if (exp.size() < 8 && (d != '0' || exp.find_first_of("123456789") != std::string::npos)) exp.push_back(d);
        expDigits = true;
        at.take();
    }
    int exponent = 0;
    if (expDigits) {
        plain += exp;
        std::from_chars(exp.data() + (exp[1] == '+' ? 2 : 1), exp.data() + exp.size(), exponent);
    }
    at.skipBlanks();
    return exponent;
}

}  // namespace

NumberScan scanNumber(std::string_view text) {
    if (const std::optional<NumberScan> plain = scanPlainDecimal(text)) return *plain;
    NumberCursor at{text, {}};
    at.skipBlanks();
    if (at.peek() == '&') return scanRadix(at);

    bool negative = false;
    if (at.peek() == '+' || at.peek() == '-') {
        negative = at.peek() == '-';
        at.take();
    }
    Mantissa m = gatherMantissa(at);
    const int exponent = gatherExponent(at, m.plain);
    const char c = at.peek();
    if (c == '%' || c == '!' || c == '#') at.take();  // a type mark ends the number
    if (!at.scan.digits) return at.scan;
    double value = 0;
    const auto r = std::from_chars(m.plain.data(), m.plain.data() + m.plain.size(), value);
    if (r.ec == std::errc::result_out_of_range) value = m.significant && m.magnitude + exponent > 0 ? HUGE_VAL : 0.0;
    return finish(negative ? -value : value, at.scan);
}

}  // namespace draftpen
