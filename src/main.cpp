// DRAFTPEN: a check writer for the terminal.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>

#include <string>
#include <vector>

#include "platform/CommandIo.hpp"
#include "commands/PageCommand.hpp"
#include "commands/SampleCommand.hpp"
#include "commands/SpoolCommand.hpp"
#include "platform/Terminal.hpp"
#include "commands/CommandLoop.hpp"

namespace {

const char* usage = "usage: draftpen [--help | --version]\n"
                    "       draftpen page [options] [FILE]\n"
                    "       draftpen sample [--stubs] [--balances] [--checks N] [--explain]\n"
                    "       draftpen spool --command CMD [--raw] [--time-limit SECONDS] [--size-limit BYTES] [page options]\n"
                    "Keeps a register of up to 72 bills and prints checks.\n"
                    "Run it without arguments in a terminal of at least 80x25.\n"
                    "page: lays a printer byte stream (LPT1) on paper, as text, PDF or PNG.\n"
                    "sample: the bytes C)hecks sends for a sample check, for a test print.\n"
                    "spool: makes LPT1 a pipe and hands each check and listing to CMD.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "sample") == 0) return draftpen::sampleMain(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "spool") == 0) return draftpen::spoolMain(argc, argv);
    if (argc > 1) {
        if (std::strcmp(argv[1], "page") == 0) {
            draftpen::PosixCommandIo io;
            return draftpen::runPageCommand(std::vector<std::string>(argv + 2, argv + argc), io);
        }
        if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
            std::printf("draftpen %s\n", DRAFTPEN_VERSION);
            return 0;
        }
        std::fputs(usage, stderr);
        return 2;
    }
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
        draftpen::Terminal terminal;
        draftpen::runProgram(terminal);
    } catch (const std::exception& e) {
        draftpen::Terminal::restore();
        std::fprintf(stderr, "draftpen: %s\n", e.what());
        return 1;
    }
    return 0;
}
