#pragma once

#include <string>
#include <vector>

#include "model/CheckRegister.hpp"

namespace draftpen::bench {

// One line of the printed table. A figure with a floor is the same thing
// done by the cheapest means, measured in the same run; its goal is then
// on the ratio unless it says otherwise.
struct Measure {
    std::string name;
    std::string value;  // empty while the thing measured is not built
    std::string unit;
    std::string goal;  // empty when there is none
    bool met = true;
    std::string floor = {};  // empty when there is none
    std::string ratio = {};  // value / floor
};

using Table = std::vector<Measure>;

// The measures of the real program, run in tmux panes, beside the floor
// program, nano and vim, in `runs` interleaved pairs.
void addTerminalMeasures(Table& table, const std::string& binary, const std::string& floorBinary, int runs);

// A register with every record in use, as a busy month has it.
void fillRegister(CheckRegister& reg);
// The real program's peak memory with an endless and a huge file to read.
void addFileMemoryMeasures(Table& table, const std::string& binary);
// The page command of the real program rendering a long stream of checks.
void addPaperMeasures(Table& table, const std::string& binary);
// Checks printed by the real program to a queue of a private CUPS
// scheduler, each beside lp sending the same PDF, in turns; and the
// program's memory after them.
void addPrintJobMeasures(Table& table, const std::string& binary, int runs);

}  // namespace draftpen::bench
