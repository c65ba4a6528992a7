/*
 * Checks reading and writing the printer layout file through an in-memory disk. Each loading test
 * prepares the file, calls load() and compares the layout's numbers with the defaults or with what
 * the file held. Whatever the file does not supply keeps its default.
 */
#include "settings/PrinterLayoutFile.hpp"

#include <gtest/gtest.h>

#include "support/MemoryPlatform.hpp"
#include "support/LayoutValues.hpp"

namespace draftpen {
namespace {

using test::MemoryPlatform;

using test::defaults;
using test::defaultValues;
using test::valuesOf;

class LoadLayout : public ::testing::Test {
protected:
    void load() {
        layout.loadFieldNames();
        loadPrinterLayout(layout, platform.disk());
    }
    MemoryPlatform platform;
    PrinterLayout layout;
};

TEST_F(LoadLayout, NoFileGivesTheDefaultsAndCreatesNone) {
    load();
    EXPECT_EQ(valuesOf(layout), defaultValues);
    EXPECT_EQ(layout.fieldName(5), "Check Numerical Amount");
    EXPECT_FALSE(platform.memoryDisk().read(printerLayoutFileName));
}

TEST_F(LoadLayout, TakesTheFilesNumbersAsRead) {
    std::string text;
    for (int n = 1; n <= 28; ++n) text += std::to_string(n * 10) + ".5 ";
    // Overwrites the first number, "10.5", leaving the other 27 in place.
    text.replace(0, 4, "-300");  // held as read, out of range or not
    platform.memoryDisk().write(printerLayoutFileName, text);
    load();
    EXPECT_EQ(layout.tab(1), -300.0f);
    EXPECT_EQ(layout.feeds(1), 20.5f);
    // Tabs and feeds alternate in the file, so tab 10 is the 19th number. The control codes follow
    // the ten pairs, which makes code 8 the 28th and last.
    EXPECT_EQ(layout.tab(10), 190.5f);
    EXPECT_EQ(layout.controlCode(8), 280.5f);
}

TEST_F(LoadLayout, ADamagedFileKeepsWhatCameBeforeTheDamage) {
    // 1E+40 does not fit a float, so reading stops at the fourth number. The 7,7 after it is
    // ignored too, although it is well formed.
    platform.memoryDisk().write(printerLayoutFileName, "11,3\r\n98,1E+40\r\n7,7\r\n");
    load();
    std::vector<float> expected = defaultValues;
    expected[0] = 11;
    expected[1] = 3;
    expected[2] = 98;
    EXPECT_EQ(valuesOf(layout), expected);
}

TEST_F(LoadLayout, AFileThatCannotBeReadGivesTheDefaults) {
    platform.memoryDisk().makeDirectory(printerLayoutFileName);
    load();
    EXPECT_EQ(valuesOf(layout), defaultValues);
}

TEST_F(LoadLayout, SavedFileIsReplacedWhole) {
    platform.memoryDisk().write(printerLayoutFileName, std::string(300, 'x'));
    PrinterLayout saved = defaults();
    saved.tab(1) = 10.6f;
    EXPECT_TRUE(savePrinterLayout(saved, platform.disk()));
    // Any x left over from the old content would make this comparison fail.
    EXPECT_EQ(platform.memoryDisk().read(printerLayoutFileName), printerLayoutFileBytes(saved));
    load();
    EXPECT_EQ(layout.tab(1), 10.6f);
}

}  // namespace
}  // namespace draftpen
