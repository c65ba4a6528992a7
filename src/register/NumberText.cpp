/*
 * Converts numbers to text and back. Both formatters first reduce the magnitude to a Decimal,
 * digits plus a power of ten, and then round on the decimal digits. numberToText starts from the
 * exact expansion and keeps seven significant digits, while fixedDecimal starts from the shortest
 * reading and keeps a fixed number of places. scanNumber goes the other way, gathering characters
 * and leaving the range check to finish.
 */
#include "register/NumberText.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace draftpen {
namespace {

// The exact decimal expansion of |x|: every float is a finite binary
// fraction, so 150 places after the point hold all of its digits.
struct Decimal {
    std::string digits;  // significant digits, no leading zeros
    int exponent = 0;    // value = 0.d1d2d3... x 10^exponent
};

Decimal exactDecimal(double magnitude) {
    // Room for the largest float: 39 whole digits, the point and 150 places.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.150f", magnitude);
    std::string all;
    int pointAt = -1;
    for (char* p = buf; *p; ++p) {
        if (*p == '.') {
            pointAt = static_cast<int>(all.size());
        } else {
            all.push_back(*p);
        }
    }
    if (pointAt < 0) pointAt = static_cast<int>(all.size());
    std::size_t first = all.find_first_not_of('0');
    Decimal d;
    if (first == std::string::npos) return d;
    d.digits = all.substr(first);
    // Leading zeros shift the exponent: 12.5 gives pointAt 2, first 0 and exponent 2; 0.05 gives
    // pointAt 1, first 2 and exponent -1.
    d.exponent = pointAt - static_cast<int>(first);
    return d;
}

// |x| as it reads: the fewest digits that give back the same number (as a
// float when it is one), so the binary noise of a stored amount never
// decides a half: 2.675, held as 2.67499995, reads 2.675.
Decimal shortestDecimal(double magnitude) {
    char buf[64];
    const auto single = static_cast<float>(magnitude);
    const std::to_chars_result r =
        static_cast<double>(single) == magnitude
            ? std::to_chars(buf, buf + sizeof buf, single, std::chars_format::scientific)
            : std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t e = text.find('e');
    Decimal d;
    for (char c : text.substr(0, e))
        if (c != '.') d.digits.push_back(c);
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // Zero loses its only digit above and comes back with no digits, which callers test for.
    if (d.digits.empty()) return d;
    // Scientific form has one digit before the point and Decimal has none, hence the 1: 2.675e+00
    // becomes digits 2675 with exponent 1.
    d.exponent = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
    return d;
}

// Rounds to n significant digits, halves away from zero.
void roundSignificant(Decimal& d, std::size_t n) {
    if (d.digits.size() <= n) return;
    // Read before the resize drops this digit. It alone decides a half, since the digits behind it
    // can only add to it.
    bool up = d.digits[n] >= '5';
    d.digits.resize(n);
    if (up) {
        int i = static_cast<int>(n) - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        // All nines carried over: 996 to two digits becomes 00, then 10 with the exponent raised
        // by one, so the length stays n.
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

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

int digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    // A digit too large for the base ends the number like any other character: 8 is refused in
    // octal.
    return v < base ? v : -1;
}

NumberScan finish(double value, NumberScan scan) {
    float f = static_cast<float>(value);
    // A value may fit a double and still be too large for a float, such as 1E39; both cases set
    // overflow and read as 0.
    if (std::isinf(value) || std::isinf(f) || std::isnan(value)) {
        scan.overflow = true;
        scan.value = 0.0f;
    } else {
        scan.value = f;
    }
    return scan;
}

}  // namespace

std::string numberToText(float x) {
    // The first character is the sign's place, blank for zero and positive numbers;
    // numberToFileText depends on it.
    std::string out(1, x < 0 && x != 0 ? '-' : ' ');
    Decimal d = exactDecimal(std::fabs(static_cast<double>(x)));
    if (d.digits.empty()) return out + "0";
    roundSignificant(d, 7);
    const int k = static_cast<int>(d.digits.size());
    const int intDigits = d.exponent;             // digits before the point
    const int placesAfter = k - d.exponent;       // places of the last digit
    // Plain form needs at most seven digits before the point and seven places after it. 12345678
    // rounds to 1234568 with exponent 8 and so reads 1.234568E+07.
    if (intDigits <= 7 && placesAfter <= 7) {
        if (intDigits > 0) {
            for (int i = 0; i < intDigits; ++i) out.push_back(i < k ? d.digits[static_cast<std::size_t>(i)] : '0');
            if (k > intDigits) out.append(".").append(d.digits, static_cast<std::size_t>(intDigits));
        } else {
            // No zero stands before the point: 0.05 has exponent -1 and reads .05.
            out.append(".").append(static_cast<std::size_t>(-intDigits), '0').append(d.digits);
        }
        return out;
    }
    const int e = d.exponent - 1;
    out.push_back(d.digits[0]);
    if (k > 1) out.append(".").append(d.digits, 1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
    return out + exp;
}

// Formats the magnitude only; the sign of x does not appear in the result.
std::string fixedDecimal(double x, int decimals) {
    const Decimal d = shortestDecimal(std::fabs(x));
    // Digits of the whole number as an integer string followed by the fraction.
    std::string whole, fraction;
    if (!d.digits.empty()) {
        const int k = static_cast<int>(d.digits.size());
        for (int i = 0; i < std::max(d.exponent, 0); ++i) whole.push_back(i < k ? d.digits[static_cast<std::size_t>(i)] : '0');
        // Restores the zeros between the point and the first digit: 0.005 is digit 5 with exponent
        // -2, so the fraction is 00 and then 5.
        if (d.exponent < 0) fraction.assign(static_cast<std::size_t>(-d.exponent), '0');
        if (k > d.exponent) fraction += d.digits.substr(static_cast<std::size_t>(std::max(d.exponent, 0)));
    }
    if (whole.empty()) whole.push_back('0');
    const auto places = static_cast<std::size_t>(decimals);
    // Must be read before the resize cuts that digit off. For 2.675 to two places, fraction[2] is
    // 5, so 267 becomes 268 and reads 2.68.
    bool up = fraction.size() > places && fraction[places] >= '5';
    fraction.resize(places, '0');
    std::string all = whole + fraction;
    if (up) {
        std::size_t i = all.size();
        while (i > 0 && all[i - 1] == '9') all[--i] = '0';
        // A carry out of the top adds a digit: 9.996 to two places goes from 999 to 1000 and reads
        // 10.00. The point is placed by counting from the right, so it stays correct.
        if (i == 0) all.insert(all.begin(), '1');
        else ++all[i - 1];
    }
    std::string out = all.substr(0, all.size() - places);
    if (places > 0) out.append(".").append(all, all.size() - places);
    return out;
}

long long roundWhole(double x) {
    if (std::isnan(x)) return 0;
    double r = std::round(x);  // halves away from zero
    // Held to the 32-bit range, so callers may cast the result to int.
    return static_cast<long long>(std::clamp(r, -2147483648.0, 2147483647.0));
}

std::string numberToFileText(float x) {
    std::string t = numberToText(x);
    return t[0] == ' ' ? t.substr(1) : t;
}

// Reads the number at the front of the text and stops at the first character that cannot belong to
// it. Blanks are skipped even between digits, so "1 2" reads 12. scan.end moves only when a
// character is taken, so trailing blanks stay outside it.
NumberScan scanNumber(std::string_view text) {
    NumberScan scan;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && isBlank(text[i])) ++i;
    };
    auto peek = [&]() -> char { return i < text.size() ? text[i] : '\0'; };
    auto take = [&] {
        ++i;
        scan.end = i;
    };

    skipBlanks();
    if (peek() == '&') {
        take();
        skipBlanks();
        // A bare & means octal, as &O does: &17 is 15, while &H1F is 31.
        int base = 8;
        if (peek() == 'H' || peek() == 'h') {
            base = 16;
            take();
        } else if (peek() == 'O' || peek() == 'o') {
            take();
        }
        double value = 0;
        for (;;) {
            skipBlanks();
            int v = digitValue(peek(), base);
            if (v < 0) break;
            value = value * base + v;
            scan.digits = true;
            take();
        }
        return finish(value, scan);
    }

    // Gather the number's characters into a plain form that strtod reads.
    std::string plain;
    if (peek() == '+' || peek() == '-') {
        plain.push_back(peek());
        take();
    }
    bool point = false;
    for (;;) {
        skipBlanks();
        char c = peek();
        if (c >= '0' && c <= '9') {
            plain.push_back(c);
            scan.digits = true;
        } else if (c == '.' && !point) {
            plain.push_back(c);
            point = true;
        } else {
            break;
        }
        take();
    }
    char c = peek();
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
        // The exponent letter is taken before its digits are known, so 5E reads 5 with scan.end
        // past the E.
        take();
        std::string exp = "e";
        skipBlanks();
        if (peek() == '+' || peek() == '-') {
            exp.push_back(peek());
            take();
        }
        bool expDigits = false;
        for (;;) {
            skipBlanks();
            char d = peek();
            if (d < '0' || d > '9') break;
            // Past a few hundred the value is already zero or beyond range;
            // leading zeros count for nothing.
            if (exp.size() < 8 && (d != '0' || exp.find_first_of("123456789") != std::string::npos)) exp.push_back(d);
            expDigits = true;
            take();
        }
        if (expDigits) plain += exp;
        skipBlanks();
        c = peek();
    }
    if (c == '%' || c == '!' || c == '#') take();  // a type mark ends the number
    // A lone sign, point or exponent never reaches strtod; scan.digits stays false to tell the
    // caller.
    if (!scan.digits) return scan;
    return finish(std::strtod(plain.c_str(), nullptr), scan);
}

}  // namespace draftpen
