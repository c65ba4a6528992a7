#pragma once

// Printer bytes as C)hecks sends them: the program on the memory platform,
// default layout, checks printed with P.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLoop.hpp"
#include "program/Program.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen::test {

// `count` checks of the worked record (CITY WATER DEPT, ACCT 2231, 1234.50,
// dated 03/15/90, from a 5,000.00 beginning balance), stubs and running
// balances as asked, in runs of C)hecks over records 1 to 72 all paid alike.
inline std::string checkBytes(int count, bool stubs = true, bool balances = true) {
    MemoryPlatform platform;
    Program program{platform};
    platform.key(Key::character(' '));
    startUp(program);
    for (int n = 1; n <= CheckRegister::recordCount; ++n) {
        program.reg.setPayTo(n, "CITY WATER DEPT" + std::string(13, ' '));
        program.reg.setForReference(n, "ACCT 2231" + std::string(10, ' '));
        program.reg.setPaid(n, 1234.5f);
    }
    program.reg.setBeginningBalance(5000);
    while (count > 0) {
        const int run = count < CheckRegister::recordCount ? count : CheckRegister::recordCount;
        platform.line("1").line(std::to_string(run)).line("03/15/90").line("1001");
        platform.line(stubs ? "Y" : "N");
        if (stubs) platform.line(balances ? "Y" : "N");
        for (int i = 0; i < run; ++i) platform.key(Key::character('P'));
        dispatchKey(program, Key::character('C'));
        count -= run;
    }
    return platform.capturedPrinter().bytes;
}

// A program past its title screen with one bill on record 1: CITY WATER
// DEPT, 1234.50 paid.
inline void startWithOneBill(Program& program, MemoryPlatform& platform) {
    platform.key(Key::character(' '));
    startUp(program);
    program.reg.setPayTo(1, "CITY WATER DEPT");
    program.reg.setPaid(1, 1234.5f);
}

// C)hecks' answers for a run over the whole register without stubs, dated
// 03/15/90 from check 1001, then P for the first check offered.
inline void answerCheckRun(MemoryPlatform& platform) {
    platform.line("").line("").line("03/15/90").line("1001").line("N").key(Key::character('P'));
}

// A text line with texts at columns, blanks between.
inline std::string lineWith(std::initializer_list<std::pair<std::size_t, std::string>> texts) {
    std::string line;
    for (const auto& [column, text] : texts) {
        line.resize(column - 1, ' ');
        line += text;
    }
    return line;
}

inline const std::string workedWords = "ONE THOUSAND TWO HUNDRED THIRTY FOUR and 50/100" + std::string(18, '*');

// The worked check on paper, line by line from line 1: where each field of
// the default layout lands, extra lines of the column rule included.
inline std::vector<std::string> workedCheckPaperLines() {
    std::vector<std::string> lines(23);
    lines[0] = lineWith({{10, "03/15/90"}});
    lines[2] = lineWith({{99, "03/15/90"}});
    lines[3] = lineWith({{10, "CITY WATER DEPT"}});
    lines[7] = lineWith({{54, "CITY WATER DEPT"}, {112, "1234.50"}});
    lines[10] = lineWith({{10, "ACCT 2231"}, {51, workedWords}});
    lines[17] = lineWith({{52, "ACCT 2231"}});
    lines[19] = lineWith({{34, "1234.50"}});
    lines[22] = lineWith({{34, "3765.50"}});
    return lines;
}

}  // namespace draftpen::test
