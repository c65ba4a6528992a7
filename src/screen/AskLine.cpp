#include "screen/AskLine.hpp"

#include <utility>
#include <vector>

#include "model/NumberText.hpp"
#include "model/Trimmed.hpp"
#include "screen/Drawing.hpp"
#include "screen/RegisterGeometry.hpp"

namespace draftpen {
namespace {

bool onlyBlanks(std::string_view s) {
    for (char c : s)
        if (!isBlank(c)) return false;
    return true;
}

// What may follow an item: nothing but blanks, or a comma with nothing but
// blanks after it. More text after a comma is a second item.
bool restIsEmpty(std::string_view rest) {
    std::size_t i = 0;
    while (i < rest.size() && isBlank(rest[i])) ++i;
    if (i < rest.size() && rest[i] == ',') ++i;
    return onlyBlanks(rest.substr(i));
}

// Reads one line with echo at the cursor. Backspace takes back the last
// character, ESC the whole line; a character past the longest line beeps. Echo never scrolls: on row 25 the line ends
// at column 80.
std::string readLine(Console& console) {
    TextScreen& s = console.screen();
    std::string line;
    std::vector<std::pair<int, int>> places;  // where each typed character went
    auto eraseLast = [&] {
        auto [row, col] = places.back();
        places.pop_back();
        line.pop_back();
        s.locate(row, col);
        s.write(" ");
        s.locate(row, col);
    };
    for (;;) {
        s.showCursor(true);
        s.setCursorTall(false);
        const Key& key = console.waitForKey();
        if (key.isExtended()) continue;
        const auto c = static_cast<unsigned char>(key.text[0]);
        if (c == keycode::Enter) break;
        if (c == keycode::Backspace) {
            if (!places.empty()) eraseLast();
        } else if (c == keycode::Esc) {
            while (!places.empty()) eraseLast();
        } else if (c >= 32 && line.size() == maxLineLength) {
            console.platform.beep();  // the line takes no more: said, not cut silently
        } else if (c >= 32) {
            // On the last row nothing may wrap or scroll: column 80 stays free.
            if (s.cursorRow() == TextScreen::rows && s.cursorCol() == TextScreen::cols) continue;
            if (s.wrapPending())
                places.emplace_back(s.cursorRow() + 1, 1);
            else
                places.emplace_back(s.cursorRow(), s.cursorCol());
            line.push_back(static_cast<char>(c));
            s.write(std::string_view(&line.back(), 1));
        }
    }
    s.showCursor(false);
    return line;
}

}  // namespace

ParsedAnswer parseTextAnswer(std::string_view line) {
    ParsedAnswer r;
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    std::string_view rest = line.substr(i);
    if (!rest.empty() && rest[0] == '"') {
        std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) close = rest.size();
        r.answer.text = std::string(rest.substr(1, close - 1));
        r.accepted = close == rest.size() || restIsEmpty(rest.substr(close + 1));
        return r;
    }
    std::size_t comma = rest.find(',');
    r.answer.text = std::string(trimmed(rest.substr(0, comma), " ", TrimEnds::back));
    r.accepted = comma == std::string_view::npos || restIsEmpty(rest.substr(comma));
    return r;
}

ParsedAnswer parseNumberAnswer(std::string_view line) {
    ParsedAnswer r;
    if (onlyBlanks(line)) {
        r.accepted = true;
        return r;
    }
    const NumberScan scan = scanNumber(line);
    if (!scan.digits || !restIsEmpty(line.substr(scan.end))) return r;
    if (scan.overflow) {
        r.overflow = true;
        return r;
    }
    r.accepted = true;
    r.answer.number = scan.value;
    return r;
}

Answer askLine(Console& console, std::string_view prompt, AskOptions options) {
    TextScreen& s = console.screen();
    const bool questionMark = options.questionMark;
    const bool stayOnRow = options.stayOnRow;
    const int promptRow = registerScreen.promptRow;
    const int messageRow = registerScreen.messageRow;
    // A question on the prompt line keeps to it, so the register above never
    // scrolls; its refusals show on the empty row above it.
    const bool promptLine = stayOnRow && s.cursorRow() == promptRow;
    const int startCol = s.cursorCol();
    bool refused = false;
    for (;;) {
        if (promptLine) blankRowFrom(s, promptRow, startCol);
        s.write(prompt);
        if (questionMark) s.write("? ");
        const std::string line = readLine(console);
        if (!stayOnRow) s.lineEnd();
        const ParsedAnswer parsed = options.kind == AnswerKind::text ? parseTextAnswer(line) : parseNumberAnswer(line);
        if (parsed.accepted) {
            if (promptLine && refused) {
                blankRowFrom(s, messageRow, 1);
                s.locate(promptRow, startCol + static_cast<int>(prompt.size() + (questionMark ? 2 : 0) + line.size()));
            }
            return parsed.answer;
        }
        refused = true;
        const char* redo = "?Redo from start";
        if (promptLine) {
            blankRowFrom(s, messageRow, 1);
            s.write(parsed.overflow ? std::string("Overflow ") + redo : std::string(redo));
            continue;
        }
        if (stayOnRow && s.cursorCol() != 1) s.lineEnd();
        if (parsed.overflow) s.writeLine("Overflow");
        s.writeLine(redo);
    }
}

}  // namespace draftpen
