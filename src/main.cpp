// DRAFTPEN: a check writer for the terminal.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <exception>

#include <string>
#include <vector>

#include "app/CommandLoop.hpp"
#include "cli/Subcommands.hpp"
#include "paper/PaperLoader.hpp"
#include "platform/CommandIo.hpp"
#include "platform/PosixDisk.hpp"
#include "platform/Terminal.hpp"

namespace {

// The register program in the terminal; its exit status.
int runInTerminal(const draftpen::ProgramSettings& settings) {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        std::fputs("draftpen: standard input and output must be a terminal\n", stderr);
        return 1;
    }
    // The locale is for the terminal's characters only; numbers, file names
    // and their order never follow it.
    std::setlocale(LC_CTYPE, "");
    std::set_terminate([] {
        draftpen::Terminal::restore();
        std::fputs("draftpen: unexpected failure\n", stderr);
        std::abort();
    });
    try {
        draftpen::Terminal terminal(draftpen::printPagesApart);
        draftpen::runProgram(terminal, settings);
    } catch (const std::exception& e) {
        draftpen::Terminal::restore();
        std::fprintf(stderr, "draftpen: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    draftpen::PosixCommandIo io;
    draftpen::PosixDisk disk(".");
    draftpen::CommandContext context{io, disk, runInTerminal};
    return draftpen::runCommandLine(std::vector<std::string>(argv + 1, argv + argc), context);
}
