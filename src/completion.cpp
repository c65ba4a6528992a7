// Writes bash's completion of draftpen from the program's own table of
// commands and options. Run by the build: draftpen_completion OUTPUT
#include <cstdio>
#include <fstream>
#include <string>

#include "cli/Completion.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: draftpen_completion OUTPUT\n", stderr);
        return 2;
    }
    const std::string script = draftpen::bashCompletion();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << script;
    out.close();
    if (!out) {
        std::fprintf(stderr, "draftpen_completion: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
