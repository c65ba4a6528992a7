#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace draftpen {

// The print head, followed through the bytes a printer takes. One byte moves
// two counts, kept together here:
// - the printer channel's column, by which the program places each field:
//   the printing bytes (32 and up) since the last CR, 0 after it;
// - where the next character lands on paper, by the printer's own rules: a
//   printing byte prints and moves one column right, CR goes to column 1,
//   LF one line down (and to column 1 as well on a printer set to return
//   with each feed), FF starts a new sheet at its first line and column,
//   ESC and the byte after it print nothing. Sheets hold linesPerSheet
//   lines; with none given, lines run on as on continuous forms.
// On stock of several check forms to a sheet a form feed goes on to the next
// form's line 1, column 1, and from the last form to the next sheet's first;
// a head that line feeds alone carried onto a new sheet is at its first form
// already, and stays there.
class PrintHead {
public:
    static constexpr int mostFormsPerSheet = 3;

    struct Paper {
        int linesPerSheet = 0;   // 0: continuous forms, lines never break into sheets
        bool lfReturns = false;  // a line feed also returns the carriage
        int formsPerSheet = 1;
        // The lines from form k's line 1 to the sheet's end, k from 2; the
        // first form's are linesPerSheet.
        std::array<int, mostFormsPerSheet - 1> laterFormLines{};

        // The lines from line 1 of form `form` (from 0) to the sheet's end.
        int linesFrom(int form) const {
            if (form < 1 || form >= mostFormsPerSheet) return linesPerSheet;
            return laterFormLines[static_cast<std::size_t>(form - 1)];
        }
    };

    PrintHead() = default;
    explicit PrintHead(Paper paper) : paper_(paper) {}

    const Paper& paper() const { return paper_; }

    // The channel's column: 0 at the left margin.
    int printerColumn() const { return printerColumn_; }
    // Where the next printed character lands: the sheet and its form from 0,
    // the form's line and column from 1 (one form to a sheet: the sheet's).
    int sheet() const { return sheet_; }
    int form() const { return form_; }
    long line() const { return line_; }
    long column() const { return column_; }

    // Takes one byte; true when it printed a character where the head stood.
    bool take(unsigned char byte);
    void take(std::string_view bytes) {
        for (char c : bytes) take(static_cast<unsigned char>(c));
    }

    // The column rule. A layout column (from 1, rounded; past 255 it wraps,
    // as the printer channel counts) is the channel column this target.
    static long long targetOf(double column);
    // A field left of where the head stands starts with a CR, and so with
    // one line more than the feeds before it asked for.
    bool needsNewLine(double column) const { return targetOf(column) < printerColumn_; }

private:
    Paper paper_;
    int printerColumn_ = 0;
    int sheet_ = 0;
    int form_ = 0;
    bool fedOnto_ = false;  // line feeds carried the head onto this sheet, and nothing has printed since
    long line_ = 1;
    long column_ = 1;
    bool escape_ = false;  // the next byte belongs to an ESC
};

// How the printer takes its paper: continuous forms, on which each check
// goes on from where the one before left the head, or pages, on which each
// check starts a fresh sheet with the head at line 1, column 1.
enum class PaperFeed { continuous, pages };
// The feed by its name, "continuous" or "pages"; nullopt for any other.
std::optional<PaperFeed> paperFeedNamed(std::string_view name);

// The head a check starts from, the check before having left it at `last`:
// on pages a fresh one (its column 0, so no extra CR LF carries over).
PrintHead headForNextCheck(const PrintHead& last, PaperFeed feed);

}  // namespace draftpen
