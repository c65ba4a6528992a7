/*
 * Draws the printer layout as numbered items: a table of fields above, a row of control codes
 * below. The functions are nested so that a caller can redraw the whole page, all the items, or
 * just the code values. Only the whole page clears the screen; the smaller redraws write over the
 * same fixed places, and the heading is left alone.
 */
#include "screen/PrinterLayoutScreen.hpp"

#include <string_view>
#include <vector>

#include "model/ScreenTexts.hpp"
#include "model/Templates.hpp"
#include "screen/Drawing.hpp"

namespace draftpen {
namespace {

constexpr std::string_view fieldTemplate = "  ##       \\                    \\    ###           ###";
constexpr std::string_view codesTemplate = "Codes    ###  ###  ###  ###  ###  ###  ###  ### ";
constexpr int fieldColumn = 13;
constexpr int firstFieldRow = 4;
constexpr int codesRow = 21;
constexpr int codesColumn = 18;

void drawHead(TextScreen& s) {
    writeAt(s, 1, 13, "Item Num   Description            Horizontal    Vert feeds");
    writeAt(s, 2, 50, "Tab      to next field");
    writeAt(s, 3, 13, lineOf(9) + "  " + lineOf(21) + "  " + lineOf(10) + "    " + lineOf(10));
}

void drawFields(TextScreen& s, const PrinterLayout& layout) {
    for (int i = 1; i <= PrinterLayout::fieldCount; ++i) {
        // The values must stand in the order of the template's places: number, name, tab, feeds.
        // Item 3 goes on row 4 + 3 - 1 = 6.
        const std::vector<TemplateValue> values{static_cast<double>(i), layout.fieldName(i),
                                                static_cast<double>(layout.tab(i)),
                                                static_cast<double>(layout.feeds(i))};
        writeAt(s, firstFieldRow + i - 1, fieldColumn, formatTemplate(fieldTemplate, values));
    }
}

void drawCodeBlock(TextScreen& s) {
    writeAt(s, 16, 25, "       Printer Control Codes");
    writeAt(s, 17, 25, "   (sent once to set up printer)");
    writeAt(s, 19, 18, "Item Num  11   12   13   14   15   16   17   18");
    std::string underline;
    // Each code gets a blank and a rule, starting at column 26, so the first rule begins at column
    // 27, where the first code's digits begin.
    for (int j = 1; j <= PrinterLayout::codeCount; ++j) underline.append(" ").append(lineOf(4));
    writeAt(s, 20, 26, underline);
}

}  // namespace

void drawControlCodes(TextScreen& s, const PrinterLayout& layout) {
    std::vector<TemplateValue> values;
    // Code j appears under item number 10 + j. The template has eight number places, so it must be
    // kept in step with codeCount.
    for (int j = 1; j <= PrinterLayout::codeCount; ++j) values.emplace_back(static_cast<double>(layout.controlCode(j)));
    writeAt(s, codesRow, codesColumn, formatTemplate(codesTemplate, values));
}

void drawLayoutItems(TextScreen& s, const PrinterLayout& layout) {
    drawFields(s, layout);
    drawCodeBlock(s);
    drawControlCodes(s, layout);
}

void drawPrinterLayoutScreen(TextScreen& s, const PrinterLayout& layout) {
    clearScreen(s);
    drawHead(s);
    drawLayoutItems(s, layout);
}

}  // namespace draftpen
