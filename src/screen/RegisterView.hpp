#pragma once

#include "model/CheckRegister.hpp"

namespace draftpen {

// The register screen's window over the records: which 18 are on view and
// which of them is highlighted. The register knows nothing of it.
struct RegisterView {
    static constexpr int rows = 18;  // records on view at a time

    // The moves. Each returns false, and changes nothing, at the edge of the
    // window (the highlight) or of the register (a page).
    bool highlightDown();
    bool highlightUp();
    bool pageDown();  // the next 18 records, highlight on the first
    bool pageUp();
    // The first page, highlight on record 1.
    void home() { topRecord = currentRecord = 1; }

    int topRecord = 1;      // first record of the window: 1, 19, 37 or 55
    int currentRecord = 1;  // highlighted record, topRecord .. topRecord + 17
};

static_assert(CheckRegister::recordCount % RegisterView::rows == 0, "the pages fill the register exactly");

}  // namespace draftpen
