/*
 * Holds the register of 72 checks to exact arithmetic in whole cents. Amounts go in through
 * setters as floating-point numbers and are kept in single precision, while row balances and
 * totals come back as Money. A balance is due less paid; the ending balance is the beginning
 * balance less all that was paid, and the due amounts play no part in it. Expected values are
 * built with cents(), so no rounding of their own can hide an error.
 */
#include "model/CheckRegister.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>

namespace draftpen {
namespace {

TEST(CheckRegister, StartsEmpty) {
    CheckRegister reg;
    for (int n = 0; n <= 72; ++n) {
        const RegisterRecord& r = std::as_const(reg).record(n);
        EXPECT_TRUE(r.payTo.empty());
        EXPECT_EQ(r.due, 0.0f);
    }
    EXPECT_EQ(reg.totals().ending, Money());
}

// Record 0 can be read but not set, while a number past 72 throws for reading as well.
TEST(CheckRegister, RecordZeroAndOutsideAreNeverWritten) {
    CheckRegister reg;
    EXPECT_THROW(reg.setPaid(0, 1), std::out_of_range);
    EXPECT_THROW(reg.setPayTo(73, "x"), std::out_of_range);
    EXPECT_THROW(reg.record(73), std::out_of_range);
    EXPECT_NO_THROW(reg.record(0));
}

constexpr Money cents(std::int64_t c) { return Money::fromCents(c); }

TEST(CheckRegister, TotalsAreExactSumsOfTheCentsShown) {
    CheckRegister reg;
    reg.setDue(1, 16777216.0f);  // 2^24: a single-precision sum would lose every 1 added to it
    for (int n = 2; n <= 72; ++n) reg.setDue(n, 1.0f);
    reg.setPaid(72, 20.0f);
    // Records 2 to 72 are 71 rows of 1.00, which add 7100 cents to the large amount.
    EXPECT_EQ(reg.totals().due, cents(1677721600 + 7100));
    EXPECT_EQ(reg.totals().paid, cents(2000));
    EXPECT_EQ(reg.totals().balance, cents(1677721600 + 7100 - 2000));

    // A row's balance of two amounts held to the cent is their difference.
    reg.setDue(5, 81999.95);
    reg.setPaid(5, 70948.94);
    EXPECT_EQ(reg.record(5).balance(), cents(1105101));
}

TEST(CheckRegister, BalancesMayGoNegativeAndFollowTheBeginningBalance) {
    CheckRegister reg;
    reg.setDue(72, 12.5f);
    reg.setPaid(72, 20.0f);
    EXPECT_EQ(reg.record(72).balance(), cents(-750));
    EXPECT_EQ(reg.totals().balance, cents(-750));
    // Nothing was there at the beginning, so paying 20.00 ends at -20.00; a beginning balance of
    // 100.00 lifts that to 80.00 and leaves the due total alone.
    EXPECT_EQ(reg.totals().ending, cents(-2000));
    reg.setBeginningBalance(100.0f);
    EXPECT_EQ(reg.totals().ending, cents(8000));
    EXPECT_EQ(reg.totals().due, cents(1250));
}

// Random registers of amounts held to the cent: every total, the ending
// balance and each row's balance equal the sums made here in whole cents.
TEST(CheckRegister, RandomRegistersSumToTheCent) {
    // The fixed seed repeats the same registers on each run, so a failing trial can be met again.
    std::mt19937_64 random(20270102);
    std::uniform_int_distribution<std::int64_t> small(-99999, 99999), large(-9999999, 9999999);
    for (int trial = 0; trial < 3000; ++trial) {
        CheckRegister reg;
        std::int64_t due = 0, paid = 0;
        const bool wide = trial % 3 == 0;  // up to 99,999.99, else to 999.99
        auto pick = [&] { return wide ? large(random) : small(random); };
        for (int n = 1; n <= 72; ++n) {
            const std::int64_t d = pick(), p = pick();
            ASSERT_TRUE(reg.setDue(n, static_cast<double>(d) / 100));
            ASSERT_TRUE(reg.setPaid(n, static_cast<double>(p) / 100));
            // Up to 99,999.99 the stored value is less than half a cent off, so it still rounds to
            // the amount given and no mark is set.
            ASSERT_FALSE(reg.record(n).paidGiven);
            ASSERT_EQ(reg.record(n).balance(), cents(d - p)) << n;
            due += d;
            paid += p;
        }
        const std::int64_t begin = pick();
        reg.setBeginningBalance(static_cast<double>(begin) / 100);
        ASSERT_EQ(reg.totals().due, cents(due));
        ASSERT_EQ(reg.totals().paid, cents(paid));
        ASSERT_EQ(reg.totals().balance, cents(due - paid));
        ASSERT_EQ(reg.totals().ending, cents(begin - paid));
    }
}

TEST(CheckRegister, ChangesKeepTheTotalsWithoutBeingAsked) {
    CheckRegister reg;
    reg.setPaid(3, 10.25);
    // Setting a record again replaces its amount: the total is 4.50, not 14.75.
    reg.setPaid(3, 4.5);
    reg.setDue(7, 0.07);
    EXPECT_EQ(reg.totals().paid, cents(450));
    EXPECT_EQ(reg.totals().due, cents(7));
    reg.zeroAmounts();
    EXPECT_EQ(reg.totals().paid, Money());
    EXPECT_EQ(reg.totals().due, Money());
}

TEST(CheckRegister, AnAmountPastWhatCentsHoldIsRefusedOrLoadedAsItStands) {
    CheckRegister reg;
    reg.setPaid(1, 12.5);
    // 1e38 fits single precision but not a count of cents, so the plain setter returns false and
    // leaves the record as it was. With PastCents::store it is taken, and the totals that include
    // it become infinite. 1e39 fits neither and is refused both ways.
    EXPECT_FALSE(reg.setPaid(2, 1e38));
    EXPECT_EQ(reg.record(2).paid, 0.0f);
    EXPECT_FALSE(reg.setDue(2, 1e39));  // beyond single precision, however asked
    EXPECT_FALSE(reg.setDue(2, 1e39, CheckRegister::PastCents::store));
    EXPECT_TRUE(reg.setPaid(2, 1e38, CheckRegister::PastCents::store));
    EXPECT_TRUE(reg.totals().paid.beyond());
    EXPECT_EQ(reg.totals().paid.value(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(reg.totals().ending.value(), -std::numeric_limits<double>::infinity());
}

TEST(CheckRegister, APaidAmountNotHeldToTheCentIsMarked) {
    CheckRegister reg;
    // Above 262144 the steps are 1/32, and 262145 is nearer to 262144.99 than 262144.96875 is.
    reg.setPaid(1, 262144.99);  // held as 262145
    EXPECT_TRUE(reg.record(1).paidGiven);
    EXPECT_EQ(reg.record(1).paid, 262145.0f);
    // An amount that is held exactly clears the mark left by the one before.
    reg.setPaid(1, 262145);
    EXPECT_FALSE(reg.record(1).paidGiven);
    reg.setPaid(2, 100000.01);
    reg.zeroAmounts();
    EXPECT_FALSE(reg.record(2).paidGiven);
}

TEST(CheckRegister, ZeroingKeepsTheTexts) {
    CheckRegister reg;
    reg.setPayTo(1, "PAYEE");
    reg.setForReference(1, "REF");
    reg.setDue(1, 12.5f);
    reg.setPaid(1, 3.0f);
    // The last record is checked too, so that a loop ending one short would show.
    reg.setPaid(72, -4.0f);
    reg.setBeginningBalance(900.0f);
    reg.zeroAmounts();
    EXPECT_EQ(reg.record(1).payTo, "PAYEE");
    EXPECT_EQ(reg.record(1).forReference, "REF");
    EXPECT_EQ(reg.record(1).due, 0.0f);
    EXPECT_EQ(reg.record(1).paid, 0.0f);
    EXPECT_EQ(reg.record(72).paid, 0.0f);
    EXPECT_EQ(reg.beginningBalance(), 0.0f);
    EXPECT_EQ(reg.totals().due, Money());
    EXPECT_EQ(reg.totals().ending, Money());
}

}  // namespace
}  // namespace draftpen
