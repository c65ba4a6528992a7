/*
 * Exercises a register of 72 records, with its totals, its balances and the window of 18 records
 * that the highlight moves in. Amounts are set on the records first; recomputeTotals then brings
 * the stored totals up to date. The window moves by whole pages, and the highlight by single
 * records inside it.
 */
#include "model/CheckRegister.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace draftpen {
namespace {

TEST(CheckRegister, StartsEmpty) {
    CheckRegister reg;
    for (int n = 0; n <= 72; ++n) {
        // as_const picks the read-only overload, which accepts record 0; the writable one throws
        // for it.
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
    // Each later 1 is lost against this first amount, so the total stays at 2^24; adding the small
    // ones first would give more.
    reg.record(1).due = 16777216.0f;  // 2^24: adding 1 to it is lost in single precision
    for (int n = 2; n <= 72; ++n) reg.record(n).due = 1.0f;
    reg.record(72).paid = 20.0f;
    reg.recomputeTotals();
    EXPECT_EQ(reg.totalDue, 16777216.0f);
    EXPECT_EQ(reg.totalPaid, 20.0f);
    // Total due less total paid. Adding up the records' own balances would give 16777197, because
    // record 72 contributes 1 - 20 = -19.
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
    // Beginning balance less total paid, worked out when asked: 100 - 20 = 80 without another
    // recomputeTotals. The amount due plays no part.
    EXPECT_EQ(reg.endingBalance(), 80.0f);
    EXPECT_EQ(reg.totalDue, 12.5f);
}

TEST(CheckRegister, TheHighlightStaysInsideTheWindow) {
    CheckRegister reg;
    reg.topRecord = 19;
    reg.currentRecord = 19;
    EXPECT_FALSE(reg.highlightUp());
    // Seventeen steps lead from 19 to 36, the last record of this window; the next step is
    // refused, not scrolled.
    for (int n = 20; n <= 36; ++n) {
        EXPECT_TRUE(reg.highlightDown());
        EXPECT_EQ(reg.currentRecord, n);
    }
    EXPECT_FALSE(reg.highlightDown());
    EXPECT_EQ(reg.currentRecord, 36);
    EXPECT_TRUE(reg.highlightUp());
    EXPECT_EQ(reg.currentRecord, 35);
    EXPECT_EQ(reg.topRecord, 19);
}

TEST(CheckRegister, PagesRunFromOneTo55AndPutTheHighlightOnTop) {
    CheckRegister reg;
    reg.currentRecord = 7;
    for (int top : {19, 37, 55}) {
        EXPECT_TRUE(reg.pageDown());
        EXPECT_EQ(reg.topRecord, top);
        EXPECT_EQ(reg.currentRecord, top);
    }
    // A refused page must leave the highlight where it is, here at 60 and not back at 55.
    reg.currentRecord = 60;
    EXPECT_FALSE(reg.pageDown());
    EXPECT_EQ(reg.topRecord, 55);
    EXPECT_EQ(reg.currentRecord, 60);
    for (int top : {37, 19, 1}) {
        EXPECT_TRUE(reg.pageUp());
        EXPECT_EQ(reg.topRecord, top);
        EXPECT_EQ(reg.currentRecord, top);
    }
    EXPECT_FALSE(reg.pageUp());
    reg.topRecord = 37;
    reg.currentRecord = 40;
    reg.homeWindow();
    EXPECT_EQ(reg.topRecord, 1);
    EXPECT_EQ(reg.currentRecord, 1);
}

TEST(CheckRegister, ZeroingKeepsTheTexts) {
    CheckRegister reg;
    reg.record(1) = RegisterRecord{"PAYEE", "REF", 12.5f, 3.0f};
    reg.record(72).paid = -4.0f;
    reg.beginningBalance = 900.0f;
    reg.zeroAmounts();
    EXPECT_EQ(reg.record(1).payTo, "PAYEE");
    EXPECT_EQ(reg.record(1).forReference, "REF");
    EXPECT_EQ(reg.record(1).due, 0.0f);
    EXPECT_EQ(reg.record(1).paid, 0.0f);
    EXPECT_EQ(reg.record(72).paid, 0.0f);
    EXPECT_EQ(reg.beginningBalance, 0.0f);
}

}  // namespace
}  // namespace draftpen
