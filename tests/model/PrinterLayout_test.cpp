#include "model/PrinterLayout.hpp"

#include <gtest/gtest.h>

#include "support/Cases.hpp"
#include "support/LayoutValues.hpp"

namespace draftpen {
namespace {

using test::forEachCase;
using test::visible;

// Ten lines of tab,feeds and eight lines of one code each, 87 bytes with their line ends.
const std::string defaultLines =
    "10,2\r\n99,0\r\n10,4\r\n54,0\r\n112,2\r\n10,0\r\n51,6\r\n52,1\r\n32,2\r\n32,6\r\n"
    "27\r\n30\r\n6\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";

using test::defaults;
using test::defaultValues;
using test::valuesOf;

TEST(PrinterLayout, NamesAndDefaultsByField) {
    const PrinterLayout blank;
    EXPECT_EQ(valuesOf(blank), std::vector<float>(28, 0.0f));
    const PrinterLayout layout = defaults();
    const std::vector<std::string> names = {
        "Stub Date", "Check Date",           "Stub To",   "Check To",    "Check Numerical Amount",
        "Stub For",  "Check Written Amount", "Check For", "Stub Amount", "Stub Balance"};
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(layout.fieldName(i), names[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(valuesOf(layout), defaultValues);
    // The fifth pair of defaultLines is 112,2, the seventh 51,6 and the tenth 32,6, so these lines
    // tie the named fields to their places in the file.
    EXPECT_EQ(layout.tab(layoutField::checkNumericalAmount), 112.0f);
    EXPECT_EQ(layout.feeds(layoutField::checkWrittenAmount), 6.0f);
    EXPECT_EQ(layout.tab(layoutField::stubBalance), 32.0f);
    EXPECT_EQ(layout.controlCode(1), 27.0f);
}

TEST(PrinterLayout, DefaultsLeaveTheLaterCodesAlone) {
    PrinterLayout layout;
    // setDefaults assigns code 3 but not code 4, so a value already there survives; a layout that
    // must equal the defaults has to start out blank.
    layout.controlCode(4) = 7;
    layout.setDefaults();
    EXPECT_EQ(layout.controlCode(3), 6.0f);
    EXPECT_EQ(layout.controlCode(4), 7.0f);
}

TEST(PrinterLayoutFile, WrittenFromTheDefaults) {
    const std::string bytes = printerLayoutFileBytes(defaults());
    ASSERT_EQ(bytes.size(), 128u);
    EXPECT_EQ(defaultLines.size(), 87u);
    EXPECT_EQ(visible(bytes), visible(defaultLines + "\x1A" + std::string(40, '\0')));
}

TEST(PrinterLayoutFile, NumberTextsWithoutTheSignBlank) {
    PrinterLayout layout = defaults();
    layout.tab(1) = 10.6f;
    layout.feeds(1) = 0.5f;
    layout.tab(2) = -3.0f;
    layout.feeds(2) = 1e10f;
    layout.controlCode(8) = 255.0f;
    const std::string bytes = printerLayoutFileBytes(layout);
    EXPECT_EQ(bytes.substr(0, 25), "10.6,.5\r\n-3,1E+10\r\n10,4\r\n");
    const std::size_t end = bytes.find('\x1A');
    EXPECT_EQ(visible(bytes.substr(end - 11, 12)), visible("0\r\n0\r\n255\r\n\x1A"));
}

TEST(PrinterLayoutFile, FillerReachesTheNextMultipleOf128) {
    PrinterLayout layout;
    for (int n = 1; n <= 28; ++n) layout.value(n) = -1.234567e-20f;  // 13 characters each
    const std::string bytes = printerLayoutFileBytes(layout);
    const std::size_t lines = 10 * 29 + 8 * 15;
    ASSERT_EQ(bytes.size(), 512u);
    EXPECT_EQ(bytes[lines - 1], '\n');
    EXPECT_EQ(bytes[lines], '\x1A');
    EXPECT_EQ(bytes.substr(lines + 1), std::string(512 - lines - 1, '\0'));
}

TEST(PrinterLayoutFile, ReadsBackWhatItWrites) {
    PrinterLayout layout = defaults();
    const std::vector<float> odd = {10.6f, 0.5f, -3.0f, 1e10f, 1.5e7f, 1000.0f, -100.0f, 0.0000001f};
    for (std::size_t k = 0; k < odd.size(); ++k) layout.value(static_cast<int>(3 * k + 1)) = odd[k];
    EXPECT_EQ(readPrinterLayoutFile(printerLayoutFileBytes(layout)), valuesOf(layout));
}

struct Read {
    const char* what;
    std::string bytes;
    std::vector<float> values;
};

TEST(PrinterLayoutFile, ReadsNumbersNotLines) {
    std::string commas, blanks, mixed, lfOnly;
    for (std::size_t k = 0; k < defaultValues.size(); ++k) {
        const std::string text = std::to_string(static_cast<int>(defaultValues[k]));
        commas += (k ? "," : "") + text;
        blanks += (k ? " " : "") + text;
        mixed += (k ? (k % 2 ? "  ,  " : "\t") : "  ") + text;
        lfOnly += text + "\n";
    }
    const std::vector<Read> cases = {
        {"the written form", defaultLines + "\x1A" + std::string(40, '\0'), defaultValues},
        {"one line, commas", commas + "\r\n", defaultValues},
        {"one line, blanks, no line end", blanks, defaultValues},
        {"blanks around commas, tabs", mixed, defaultValues},
        {"LF alone ends a line", lfOnly, defaultValues},
        {"more than 28 numbers", commas + ",77,88\r\n99\r\n", defaultValues},
        {"nothing after 1A is read",
         "1,2,3\x1A"
         "4,5",
         {1, 2, 3}},
        {"a short file", "10,2\r\n99", {10, 2, 99}},
        {"an empty file", "", {}},
        {"an empty item between commas is 0", "5,,7", {5, 0, 7}},
        {"line ends before an item are passed over", "5,\r\n\r\n 7\r\n", {5, 7}},
        {"text that is no number is 0", "abc,12x,.5", {0, 12, 0.5f}},
        {"signs and exponents", "-3,1E+10,2.5D-1", {-3, 1e10f, 0.25f}},
        {"stops before a number beyond single precision", "1,2,1E+39,4", {1, 2}},
    };
    forEachCase(
        cases, [](const Read& c) { return std::string(c.what); },
        [](const Read& c) { EXPECT_EQ(readPrinterLayoutFile(c.bytes), c.values); });
}

}  // namespace
}  // namespace draftpen
