#include "model/Money.hpp"

#include <cmath>
#include <limits>

#include "model/NumberText.hpp"

namespace draftpen {
namespace {

// Whole cents are held to 2^62, so that no sum of two of them overflows
// before it is checked.
constexpr double centsLimit = 4611686018427387904.0;

Money pastRange(double sign) {
    // Built through a sum so the class keeps one way of being beyond.
    return Money::of(std::copysign(std::numeric_limits<double>::infinity(), sign));
}

}  // namespace

Money Money::of(double amount) {
    Money m;
    if (!std::isfinite(amount) || std::fabs(amount) * 100 >= centsLimit) {
        m.past_ = std::isnan(amount) ? amount : std::copysign(std::numeric_limits<double>::infinity(), amount);
        return m;
    }
    // A float times 100 is exact in double (24 + 7 bits), so llround sees
    // the exact value; any other double is rounded on its exact decimal.
    if (static_cast<double>(static_cast<float>(amount)) == amount) {
        m.cents_ = std::llround(amount * 100);
        return m;
    }
    const std::string digits = fixedDecimal(amount, 2);
    std::int64_t cents = 0;
    for (char c : digits)
        if (c != '.') cents = cents * 10 + (c - '0');
    m.cents_ = amount < 0 ? -cents : cents;
    return m;
}

double Money::value() const {
    if (beyond()) return past_;
    return static_cast<double>(cents_) / 100;
}

Money Money::operator+(Money other) const {
    if (beyond() || other.beyond()) {
        Money m;
        m.past_ = value() + other.value();
        return m;
    }
    const std::int64_t sum = cents_ + other.cents_;  // both below 2^62: no overflow
    if (static_cast<double>(sum) >= centsLimit || static_cast<double>(sum) <= -centsLimit)
        return pastRange(static_cast<double>(sum));
    return fromCents(sum);
}

Money Money::operator-() const {
    Money m;
    m.cents_ = -cents_;
    m.past_ = -past_;
    return m;
}

Money Money::operator-(Money other) const { return *this + -other; }

bool Money::operator==(const Money& other) const {
    if (beyond() || other.beyond()) return false;
    return cents_ == other.cents_;
}

bool holdsToTheCent(double amount) {
    const Money given = Money::of(amount);
    if (given.beyond()) return false;  // and so within single range
    const auto held = static_cast<float>(amount);
    const NumberScan back = scanNumber(numberToFileText(held));
    return Money::of(held) == given && !back.overflow && Money::of(back.value) == given;
}

std::string moneyText(Money m) {
    if (m.beyond()) return numberToFileText(static_cast<float>(m.value()));
    const std::int64_t c = m.cents();
    const std::uint64_t magnitude = c < 0 ? 0 - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
    std::string text = c < 0 ? "-" : "";
    text += std::to_string(magnitude / 100);
    const auto fraction = static_cast<unsigned>(magnitude % 100);
    if (fraction != 0) {
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
    }
    return text;
}

}  // namespace draftpen
