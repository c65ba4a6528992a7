/*
 * Checks how file names are laid out as a directory listing, from the padding of one entry to the
 * packing of entries into lines of at most 80 columns. Entries sit in 13-column slots whose last
 * column is the gap to the next entry, so a line ends without that gap.
 */
#include "screen/DirectoryListing.hpp"

#include <gtest/gtest.h>

#include "support/Cases.hpp"

namespace draftpen {
namespace {

using namespace test;

struct EntryCase {
    const char* name;
    const char* entry;
};

TEST(DirectoryListing, Entries) {
    const std::vector<EntryCase> cases = {
        {"A.TXT", "A       .TXT"},
        {"NOEXT", "NOEXT       "},
        {"FILENAME.EXT", "FILENAME.EXT"},
        {"my.r", "my      .r  "},
        {"FOO.", "FOO     .   "},
        // Names that are not 8.3 are shown whole in as many 13-column slots as they need.
        {"NINECHARS", "NINECHARS   "},
        {"a.b.c", "a.b.c       "},
        {"x.abcd", "x.abcd      "},
        {"TWELVECHARSX", "TWELVECHARSX"},
        {"LONGFILENAME.TEXT", "LONGFILENAME.TEXT        "},
        {"thirteen_char", "thirteen_char            "},
    };
    // An entry is 13 times its slots less 1 wide: the 17 characters of LONGFILENAME.TEXT need two
    // slots and are padded to 25.
    forEachCase(
        cases, [](const EntryCase& c) { return c.name; },
        [](const EntryCase& c) { EXPECT_EQ(listingEntry(c.name), c.entry); });
}

TEST(DirectoryListing, SixEntriesToALine) {
    const std::vector<std::string> lines = directoryListingLines({"A1", "A2", "A3", "A4", "A5", "A6.X", "A7"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "A1           A2           A3           A4           A5           A6      .X  ");
    // Six entries of 12 plus five gaps; a seventh would need 90 columns.
    EXPECT_EQ(lines[0].size(), 77u);
    EXPECT_EQ(lines[1], "A7          ");
}

TEST(DirectoryListing, WideNamesMoveToTheNextLineWhole) {
    const std::vector<std::string> lines =
        directoryListingLines({"A1", "A2", "A3", "A4", "A5", "a-rather-long-name.txt", "B"});
    ASSERT_EQ(lines.size(), 2u);
    // The five short names take 64 columns. The long name needs a gap and 25 more, which makes 90,
    // so it moves down unsplit.
    EXPECT_EQ(lines[0].size(), 5u * 13 - 1);
    EXPECT_EQ(lines[1], "a-rather-long-name.txt    B           ");
}

TEST(DirectoryListing, NameLongerThanALineFillsLinesOfItsOwn) {
    const std::string name(100, 'n');
    const std::vector<std::string> lines = directoryListingLines({"A", name, "B"});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "A           ");
    // The 100 characters are cut at column 80. The remaining 20 are not padded, and B does not
    // join them.
    EXPECT_EQ(lines[1], std::string(80, 'n'));
    EXPECT_EQ(lines[2], std::string(20, 'n'));
    EXPECT_EQ(lines[3], "B           ");
}

TEST(DirectoryListing, NoNamesNoLines) { EXPECT_TRUE(directoryListingLines({}).empty()); }

}  // namespace
}  // namespace draftpen
