#pragma once

#include <cstdint>
#include <string>

namespace draftpen {

// An amount or a sum of amounts in whole cents. The register holds each
// amount in single precision; every figure made of several of them (a
// balance, a total, the stub's running balance) is made of their values to
// the cent, so no total is ever a rounding off the amounts it shows.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(std::int64_t cents) {
        Money m;
        m.cents_ = cents;
        return m;
    }
    // `amount` to the cent as a "#.##" template shows it: rounded on its
    // exact binary value, halves away from zero. Beyond what cents hold (an
    // amount past 90 quadrillion, or not finite) it is `beyond`.
    static Money of(double amount);

    // Past what whole cents hold: a sum of amounts nobody writes a check for.
    bool beyond() const { return past_ != 0; }  // NaN too
    std::int64_t cents() const { return cents_; }
    // For a template: the cents over 100, which rounds back to the same
    // cents; beyond, an infinity of the sum's sign (NaN where signs met).
    double value() const;

    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money operator-() const;
    bool operator==(const Money& other) const;

private:
    std::int64_t cents_ = 0;
    double past_ = 0;  // 0 within range; +-infinity or NaN beyond
};

// Whether an amount read from a text (the double the text holds, before it
// is rounded to single precision) is held by the register to the cent: as
// the register holds it, and as a register file writes that and reads it
// back, it shows the cents the text gave. Every amount with cents below
// 100,000 is, and every whole-dollar amount to 9,999,999.
bool holdsToTheCent(double amount);

// The amounts holdsToTheCent keeps, as a refusal says them.
inline constexpr const char* centLimits = "cents up to 99,999.99, whole dollars up to 9,999,999";

// A sum as an exact decimal with no zeros at the end of its fraction and no
// point for whole dollars: "1234.5", "-0.07", "12345678".
std::string moneyText(Money m);

}  // namespace draftpen
