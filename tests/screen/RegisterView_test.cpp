/*
 * Checks how the view moves over the records: the highlight steps within a window of 18, and
 * paging moves the window itself. Each move returns whether it did anything, and a refused move
 * leaves both record numbers as they were.
 */
#include "screen/RegisterView.hpp"

#include <gtest/gtest.h>

namespace draftpen {
namespace {

TEST(RegisterView, StartsOnRecordOne) {
    const RegisterView view;
    EXPECT_EQ(view.topRecord, 1);
    EXPECT_EQ(view.currentRecord, 1);
}

TEST(RegisterView, TheHighlightStaysInsideTheWindow) {
    RegisterView view;
    view.topRecord = 19;
    view.currentRecord = 19;
    EXPECT_FALSE(view.highlightUp());
    // A window with record 19 on top ends at 19 + 17 = 36, so stepping down stops there and does
    // not scroll.
    for (int n = 20; n <= 36; ++n) {
        EXPECT_TRUE(view.highlightDown());
        EXPECT_EQ(view.currentRecord, n);
    }
    EXPECT_FALSE(view.highlightDown());
    EXPECT_EQ(view.currentRecord, 36);
    EXPECT_TRUE(view.highlightUp());
    EXPECT_EQ(view.currentRecord, 35);
    EXPECT_EQ(view.topRecord, 19);
}

TEST(RegisterView, PagesRunFromOneTo55AndPutTheHighlightOnTop) {
    RegisterView view;
    view.currentRecord = 7;
    for (int top : {19, 37, 55}) {
        EXPECT_TRUE(view.pageDown());
        EXPECT_EQ(view.topRecord, top);
        EXPECT_EQ(view.currentRecord, top);
    }
    // Moving the highlight off the top shows that a refused pageDown does not pull it back to 55.
    view.currentRecord = 60;
    EXPECT_FALSE(view.pageDown());
    EXPECT_EQ(view.topRecord, 55);
    EXPECT_EQ(view.currentRecord, 60);
    for (int top : {37, 19, 1}) {
        EXPECT_TRUE(view.pageUp());
        EXPECT_EQ(view.topRecord, top);
        EXPECT_EQ(view.currentRecord, top);
    }
    EXPECT_FALSE(view.pageUp());
    view.topRecord = 37;
    view.currentRecord = 40;
    view.home();
    EXPECT_EQ(view.topRecord, 1);
    EXPECT_EQ(view.currentRecord, 1);
}

}  // namespace
}  // namespace draftpen
