#pragma once

#include <string>
#include <vector>

namespace draftpen::bench {

// One line of the printed table.
struct Measure {
    std::string name;
    std::string value;  // empty while the thing measured is not built
    std::string unit;
    std::string goal;   // empty when there is none
    bool met = true;
};

using Table = std::vector<Measure>;

// The measures of the real program, run in a tmux pane.
void addTerminalMeasures(Table& table, const std::string& binary);
// The real program's peak memory with an endless and a huge file to read.
void addFileMemoryMeasures(Table& table, const std::string& binary);
// The page command of the real program rendering a long stream of checks.
void addPaperMeasures(Table& table, const std::string& binary);

}  // namespace draftpen::bench
