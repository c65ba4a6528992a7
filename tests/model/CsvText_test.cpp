// Comma-separated cells written and read back, and the guard that keeps a
// spreadsheet from running a payee as a formula.
#include "model/CsvText.hpp"

#include <gtest/gtest.h>

#include "support/Cases.hpp"

namespace draftpen {
namespace {

using test::forEachCase;
using test::visible;

TEST(CsvText, CellsAreQuotedOnlyWhereTheyMustBe) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"CITY WATER DEPT", "CITY WATER DEPT"}, {"", ""},
        {"GAS, INC", "\"GAS, INC\""},           {"THE \"BEST\" CO", "\"THE \"\"BEST\"\" CO\""},
        {"two\r\nlines", "\"two\r\nlines\""},   {"-12.50", "-12.50"},  // no guard on a plain cell: amounts are numbers
    };
    forEachCase(
        cases, [](const auto& c) { return visible(c.first); },
        [](const auto& c) { EXPECT_EQ(csvCell(c.first), c.second); });
}

TEST(CsvText, ATextThatLooksLikeAFormulaStaysText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"=SUM(A1:A9)", "'=SUM(A1:A9)"},
        {"+1", "'+1"},
        {"-ACME", "'-ACME"},
        {"@CMD", "'@CMD"},
        {"\tTAB", "'\tTAB"},
        {"\rCR", "\"'\rCR\""},
        {"'QUOTED", "''QUOTED"},  // the guard itself is guarded, so taking it off is never in doubt
        {"=1,2", "\"'=1,2\""},
        {"A=B", "A=B"},
        {"", ""},
    };
    forEachCase(
        cases, [](const auto& c) { return visible(c.first); },
        [](const auto& c) {
            const std::string cell = csvTextCell(c.first);
            EXPECT_EQ(cell, c.second);
            const CsvRead back = readCsv(cell + "\r\n");
            ASSERT_EQ(back.rows.size(), c.first.empty() ? 0u : 1u);
            if (!c.first.empty()) {
                EXPECT_EQ(csvUnguarded(back.rows[0].cells.at(0)), c.first);
            }
        });
}

TEST(CsvText, RowsAreReadWithTheLineEachBeginsOn) {
    const CsvRead read = readCsv(
        "\xEF\xBB\xBFpay to,for\r\n"
        "\"GAS, INC\",\"two\r\nlines\"\n"
        "\r\n"
        "last,\"say \"\"hi\"\"\"");
    EXPECT_EQ(read.error, "");
    ASSERT_EQ(read.rows.size(), 3u);
    EXPECT_EQ(read.rows[0].cells, (std::vector<std::string>{"pay to", "for"}));
    EXPECT_EQ(read.rows[1].line, 2u);
    EXPECT_EQ(read.rows[1].cells, (std::vector<std::string>{"GAS, INC", "two\r\nlines"}));
    EXPECT_EQ(read.rows[2].line, 5u);  // the quoted line end counted, the empty line passed over
    EXPECT_EQ(read.rows[2].cells, (std::vector<std::string>{"last", "say \"hi\""}));
}

// A spreadsheet saved on an old Mac ends lines with CR alone: each is a row.
TEST(CsvText, CrLfOrCrAloneEachEndARow) {
    struct Case {
        std::string text;
    };
    const std::vector<Case> cases{
        {"a,b\nc,d\ne,f"}, {"a,b\rc,d\re,f\r"}, {"a,b\r\nc,d\r\ne,f\r\n"}, {"a,b\rc,d\ne,f\r\n"}};
    forEachCase(
        cases, [](const Case& c) { return visible(c.text); },
        [](const Case& c) {
            const CsvRead read = readCsv(c.text);
            EXPECT_EQ(read.error, "");
            ASSERT_EQ(read.rows.size(), 3u);
            EXPECT_EQ(read.rows[2].line, 3u);
            EXPECT_EQ(read.rows[2].cells, (std::vector<std::string>{"e", "f"}));
        });
    EXPECT_EQ(readCsv("\"x\ry\"\rz").rows.at(1).line, 3u);  // a CR in quotes stays, and counts as a line
    EXPECT_EQ(readCsv("\"x\ry\"\rz").rows.at(0).cells.at(0), "x\ry");
}

// Row by row: the reader stops where it is asked to, before the rest is read.
TEST(CsvText, TheReaderGivesOneRowAtATime) {
    std::string text = "pay to\r\n";
    for (int i = 0; i < 100; ++i) text += "x\r\n";
    text += "\"never closed";
    CsvReader reader(text);
    CsvRow row;
    for (int i = 0; i < 101; ++i) ASSERT_TRUE(reader.next(row)) << i;
    EXPECT_EQ(row.line, 101u);
    EXPECT_EQ(reader.error(), "");  // the fault further on is not seen yet
    EXPECT_FALSE(reader.next(row));
    EXPECT_EQ(reader.error(), "line 102: a quoted cell is never closed");
}

TEST(CsvText, ABrokenQuoteIsRefusedWithItsLine) {
    EXPECT_EQ(readCsv("a,b\r\nc,\"open\r\nd\r\n").error, "line 2: a quoted cell is never closed");
    EXPECT_EQ(readCsv("a\r\n\"x\"y,b\r\n").error, "line 2: text after a quoted cell");
}

TEST(CsvText, ALineIsItsCellsByCommasEndedByCrLf) { EXPECT_EQ(csvLine({"a", "", "\"b,c\""}), "a,,\"b,c\"\r\n"); }

}  // namespace
}  // namespace draftpen
