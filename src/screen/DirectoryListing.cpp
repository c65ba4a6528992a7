/*
 * Lays file names out in columns of 13 and asks for a file name below them. directoryListingLines
 * pads each name through listingEntry, counts the slots it takes and starts a new line when the
 * current one is full. askFileName prints those lines on a cleared screen and hands the question
 * to askLine.
 */
#include "screen/DirectoryListing.hpp"

#include "platform/TextScreen.hpp"
#include "screen/AskLine.hpp"
#include "screen/Drawing.hpp"

namespace draftpen {
namespace {

constexpr std::size_t slotWidth = 13;  // an entry and the blank after it
// The last entry needs no blank after it, hence the + 1: 81 / 13 gives 6 slots, which fill 77
// columns.
constexpr std::size_t slotsPerLine = (TextScreen::cols + 1) / slotWidth;

bool fitsEightThree(const std::string& name) {
    const std::size_t point = name.find('.');
    if (point == std::string::npos) return !name.empty() && name.size() <= 8;
    return point >= 1 && point <= 8 && name.find('.', point + 1) == std::string::npos && name.size() - point - 1 <= 3;
}

// Rounds the name and its one blank up to whole slots: 12 characters take 1 slot, 13 take 2.
std::size_t slotsFor(const std::string& name) { return (name.size() + 1 + slotWidth - 1) / slotWidth; }

}  // namespace

std::string listingEntry(const std::string& name) {
    if (fitsEightThree(name)) {
        const std::size_t point = name.find('.');
        std::string base = name.substr(0, point);
        std::string extension = point == std::string::npos ? "" : name.substr(point + 1);
        base.resize(8, ' ');
        extension.resize(3, ' ');
        return base + (point == std::string::npos ? ' ' : '.') + extension;
    }
    std::string entry = name;
    // Never cuts the name, since the slots were counted with room for one character more than it
    // has.
    entry.resize(slotsFor(name) * slotWidth - 1, ' ');
    return entry;
}

std::vector<std::string> directoryListingLines(const std::vector<std::string>& names) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t used = 0;  // slots taken on the current line
    auto finishLine = [&] {
        if (used > 0) lines.push_back(line);
        line.clear();
        used = 0;
    };
    for (const std::string& name : names) {
        const std::string entry = listingEntry(name);
        const std::size_t slots = fitsEightThree(name) ? 1 : slotsFor(name);
        // A name too wide for any line also comes through here, so the entries before it are put
        // out first and the order holds.
        if (used + slots > slotsPerLine) finishLine();
        if (slots > slotsPerLine) {
            // From 78 characters on a name needs 7 slots. It goes out unpadded in pieces of 80, so
            // 100 characters make lines of 80 and 20.
            for (std::size_t at = 0; at < name.size(); at += TextScreen::cols)
                lines.push_back(name.substr(at, TextScreen::cols));
            continue;
        }
        if (used > 0) line.push_back(' ');
        line += entry;
        used += slots;
    }
    finishLine();
    return lines;
}

std::string askFileName(Console& console, std::string_view prompt) {
    TextScreen& s = console.screen();
    clearScreen(s);
    // A folder that cannot be listed shows nothing; the question still comes.
    std::vector<std::string> names = console.platform.disk().listFiles().value_or({});
    // The names already there, the question on the row after them.
    for (const std::string& line : directoryListingLines(names)) s.writeLine(line);
    return askLine(console, prompt).text;
}

}  // namespace draftpen
