#include "model/PrintHead.hpp"

#include "model/NumberText.hpp"

namespace draftpen {

bool PrintHead::take(unsigned char b) {
    // The channel counts every byte of 32 and up, the one after an ESC too.
    if (b == 13)
        printerColumn_ = 0;
    else if (b >= 32)
        ++printerColumn_;

    if (escape_) {
        escape_ = false;
        return false;
    }
    if (b >= 32) {
        ++column_;
        fedOnto_ = false;
        return true;
    }
    if (b == 13) {
        column_ = 1;
    } else if (b == 10) {
        if (paper_.lfReturns) column_ = 1;
        // Past the sheet's end the paper goes on to the next sheet, whichever
        // form the line belongs to.
        if (++line_ > paper_.linesFrom(form_) && paper_.linesPerSheet > 0) {
            ++sheet_;
            form_ = 0;
            line_ = 1;
            fedOnto_ = paper_.formsPerSheet > 1;
        }
    } else if (b == 12) {
        // A form feed also returns the carriage, as printers do.
        if (fedOnto_) {
            fedOnto_ = false;
        } else if (++form_ >= paper_.formsPerSheet) {
            ++sheet_;
            form_ = 0;
        }
        line_ = 1;
        column_ = 1;
    } else if (b == 27) {
        escape_ = true;
    }
    return false;
}

long long PrintHead::targetOf(double column) {
    const long long n = roundWhole(column);
    if (n > 255) return (n - 1) % 255;
    if (n > 1) return n - 1;
    return 0;
}

std::optional<PaperFeed> paperFeedNamed(std::string_view name) {
    if (name == "continuous") return PaperFeed::continuous;
    if (name == "pages") return PaperFeed::pages;
    return std::nullopt;
}

PrintHead headForNextCheck(const PrintHead& last, PaperFeed feed) {
    return feed == PaperFeed::pages ? PrintHead(last.paper()) : last;
}

}  // namespace draftpen
