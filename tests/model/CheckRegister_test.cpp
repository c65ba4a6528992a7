#include "model/CheckRegister.hpp"

#include <gtest/gtest.h>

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
    EXPECT_EQ(reg.topRecord, 1);
    EXPECT_EQ(reg.currentRecord, 1);
    EXPECT_EQ(reg.endingBalance(), 0.0f);
}

TEST(CheckRegister, RecordZeroAndOutsideAreNeverWritten) {
    CheckRegister reg;
    EXPECT_THROW(reg.record(0), std::out_of_range);
    EXPECT_THROW(reg.record(73), std::out_of_range);
    EXPECT_NO_THROW(std::as_const(reg).record(0));
}

TEST(CheckRegister, TotalsAddInSinglePrecisionInRecordOrder) {
    CheckRegister reg;
    reg.record(1).due = 16777216.0f;  // 2^24: adding 1 to it is lost in single precision
    for (int n = 2; n <= 72; ++n) reg.record(n).due = 1.0f;
    reg.record(72).paid = 20.0f;
    reg.recomputeTotals();
    EXPECT_EQ(reg.totalDue, 16777216.0f);
    EXPECT_EQ(reg.totalPaid, 20.0f);
    EXPECT_EQ(reg.totalBalance, 16777196.0f);
}

TEST(CheckRegister, BalancesMayGoNegativeAndFollowTheBeginningBalance) {
    CheckRegister reg;
    reg.record(72).due = 12.5f;
    reg.record(72).paid = 20.0f;
    reg.recomputeTotals();
    EXPECT_EQ(reg.record(72).balance(), -7.5f);
    EXPECT_EQ(reg.totalBalance, -7.5f);
    EXPECT_EQ(reg.endingBalance(), -20.0f);
    reg.beginningBalance = 100.0f;
    EXPECT_EQ(reg.endingBalance(), 80.0f);
    EXPECT_EQ(reg.totalDue, 12.5f);
}

}  // namespace
}  // namespace draftpen
