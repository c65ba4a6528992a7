#pragma once

namespace draftpen {

// Where the next printed character lands on paper as a printer takes bytes:
// a byte of 32 or more prints and moves one column right, CR goes to column
// 1, LF moves one line down and keeps the column, FF starts a new sheet at
// its first column, other control bytes print nothing, and ESC takes the
// byte after it. Lines are not broken into pages: they run on as on
// continuous forms.
struct PaperCursor {
    int line = 1;
    int column = 1;
    bool escape = false;  // the next byte belongs to an ESC

    void take(unsigned char b) {
        if (escape) {
            escape = false;
        } else if (b >= 32) {
            ++column;
        } else if (b == 13) {
            column = 1;
        } else if (b == 10) {
            ++line;
        } else if (b == 12) {
            line = 1;
            column = 1;
        } else if (b == 27) {
            escape = true;
        }
    }
};

}  // namespace draftpen
