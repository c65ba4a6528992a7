#include "base/Result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace draftpen {
namespace {

Result<int> half(int n) {
    if (n % 2 != 0) return fail(std::to_string(n) + " is odd", 33);
    return n / 2;
}

TEST(Result, AValueOrAFailureAndNeverBoth) {
    const Result<int> four = half(8);
    ASSERT_TRUE(four.has_value());
    EXPECT_TRUE(four);
    EXPECT_EQ(*four, 4);
    EXPECT_EQ(four.value_or(-1), 4);

    const Result<int> odd = half(7);
    ASSERT_FALSE(odd.has_value());
    EXPECT_FALSE(odd);
    EXPECT_EQ(odd.error().reason, "7 is odd");
    EXPECT_EQ(odd.error().error, 33);
    EXPECT_EQ(odd.value_or(-1), -1);
}

// A failure passed on keeps its reason and its error number whatever the
// type of the Result it goes into.
TEST(Result, AFailurePassedOnKeepsItsReasonAndNumber) {
    const auto quarter = [](int n) -> Result<std::string> {
        const Result<int> h = half(n);
        if (!h) return fail(h.error());
        return std::to_string(*h / 2);
    };
    EXPECT_EQ(quarter(8), "2");
    const Result<std::string> failed = quarter(5);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().reason, "5 is odd");
    EXPECT_EQ(failed.error().error, 33);

    const auto check = [](int n) -> Result<void> {
        if (const Result<int> h = half(n); !h) return fail(h.error());
        return {};
    };
    EXPECT_TRUE(check(2));
    ASSERT_FALSE(check(3));
    EXPECT_EQ(check(3).error().reason, "3 is odd");
}

// A value the type is made from (a name for an optional name, nothing for
// it) is a value, never taken for a failure; a failure equals no value.
TEST(Result, ValuesMadeFromOtherTypesAndCompared) {
    const Result<std::optional<std::string>> none = std::nullopt;
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, std::nullopt);
    const std::string name = "REG";
    const Result<std::optional<std::string>> some = name;
    ASSERT_TRUE(some);
    EXPECT_EQ(some, "REG");
    const Result<std::optional<std::string>> failed = fail("no disk");
    EXPECT_FALSE(failed == std::nullopt);

    Result<std::unique_ptr<int>> owned = std::make_unique<int>(5);
    ASSERT_TRUE(owned);
    const std::unique_ptr<int> taken = std::move(*owned);
    EXPECT_EQ(*taken, 5);

    const Result<std::vector<std::string>> names = std::vector<std::string>{"A", "B"};
    EXPECT_EQ(names->size(), 2u);
    EXPECT_EQ(Result<std::vector<std::string>>(fail("x")).value_or({}), std::vector<std::string>{});
}

}  // namespace
}  // namespace draftpen
