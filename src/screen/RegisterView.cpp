/*
 * Moves a window of 18 records over the register a whole page at a time, and a highlight within
 * that window.
 */
#include "screen/RegisterView.hpp"

namespace draftpen {

bool RegisterView::highlightDown() {
    if (currentRecord >= topRecord + rows - 1) return false;
    ++currentRecord;
    return true;
}

bool RegisterView::highlightUp() {
    if (currentRecord <= topRecord) return false;
    --currentRecord;
    return true;
}

bool RegisterView::pageDown() {
    // With 72 records, 55 is the last page's first record: 72 - 18 + 1.
    if (topRecord >= CheckRegister::recordCount - rows + 1) return false;
    topRecord += rows;
    currentRecord = topRecord;
    return true;
}

bool RegisterView::pageUp() {
    if (topRecord <= 1) return false;
    topRecord -= rows;
    currentRecord = topRecord;
    return true;
}

}  // namespace draftpen
