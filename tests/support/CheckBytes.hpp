#pragma once

// Printer bytes as C)hecks sends them: the program on the memory platform,
// default layout, checks printed with P.

#include <string>

#include "shell/CommandLoop.hpp"
#include "shell/Program.hpp"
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
        RegisterRecord& r = program.reg.record(n);
        r.payTo = "CITY WATER DEPT" + std::string(13, ' ');
        r.forReference = "ACCT 2231" + std::string(10, ' ');
        r.paid = 1234.5f;
    }
    program.reg.beginningBalance = 5000;
    program.reg.recomputeTotals();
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

}  // namespace draftpen::test
