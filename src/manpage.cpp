// Writes the man page: its template with the options of every subcommand
// filled in from the program's own table. Run by the build:
// draftpen_manpage TEMPLATE OUTPUT
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "cli/ManPage.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: draftpen_manpage TEMPLATE OUTPUT\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        std::fprintf(stderr, "draftpen_manpage: cannot read %s\n", argv[1]);
        return 1;
    }
    try {
        const std::string page = draftpen::manPage(text);
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << page;
        out.close();
        if (!out) {
            std::fprintf(stderr, "draftpen_manpage: cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const draftpen::ManPageError& e) {
        std::fprintf(stderr, "draftpen_manpage: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
