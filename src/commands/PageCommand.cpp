#include "commands/PageCommand.hpp"

#include <exception>

#include "model/PaperPage.hpp"
#include "render/PaperRender.hpp"

namespace draftpen {

const char* const pageUsage =
    "usage: draftpen page [--cpi N] [--lpi N] [--paper letter|legal|a4|WxH] [--offset X,Y]\n"
    "                     [--lf-returns] [--grid] [--pdf FILE | --png FILE] [FILE]\n";

namespace {

constexpr const char* prefix = "draftpen page: ";
constexpr const char* defaultInput = "LPT1";

int usageError(CommandIo& io, const std::string& message) {
    io.error(prefix + message + "\n");
    io.error(pageUsage);
    return 2;
}

}  // namespace

int runPageCommand(const std::vector<std::string>& args, CommandIo& io) {
    if (args.size() == 1 && args[0] == "--help") {
        std::string why;
        return io.writeOutput("-", pageUsage, why) ? 0 : 1;
    }
    PaperOptionsParse parsed = parsePaperOptions(args);
    if (!parsed.error.empty()) return usageError(io, parsed.error);
    const PaperOptions& options = parsed.options;

    enum class Format { text, pdf, png } format = Format::text;
    std::string output = "-";
    std::string input;
    bool haveInput = false;
    bool optionsEnded = false;
    const auto& rest = parsed.rest;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && (arg == "--pdf" || arg == "--png" || arg.rfind("--pdf=", 0) == 0 ||
                              arg.rfind("--png=", 0) == 0)) {
            std::string name = arg.substr(0, 5);
            if (format != Format::text) return usageError(io, "one of --pdf and --png, once");
            format = name == "--pdf" ? Format::pdf : Format::png;
            if (arg.size() > 5) {
                output = arg.substr(6);
            } else if (i + 1 < rest.size()) {
                output = rest[++i];
            } else {
                return usageError(io, name + " needs a file name, or - for standard output");
            }
            if (output.empty()) return usageError(io, name + " needs a file name");
            continue;
        }
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return usageError(io, "unknown option '" + arg + "'");
        }
        if (haveInput) return usageError(io, "one input file at most");
        if (arg.empty()) return usageError(io, "an empty file name");
        input = arg;
        haveInput = true;
    }
    if (!haveInput) input = defaultInput;

    std::string why;
    std::optional<std::string> bytes = io.readInput(input, why);
    if (!bytes) {
        io.error(prefix + std::string("cannot read ") +
                 (input == "-" ? std::string("standard input") : input) + ": " + why + "\n");
        return 1;
    }

    std::vector<PaperPage> pages = layOutPages(*bytes, options);
    for (const std::string& warning : edgeWarnings(pages, options)) {
        io.error(prefix + warning + "\n");
    }

    std::string result;
    try {
        switch (format) {
        case Format::text: result = pagesText(pages); break;
        case Format::pdf: result = renderPdf(*bytes, options); break;
        case Format::png:
            if (pages.size() > 1) {
                io.error(prefix + std::string("the PNG shows page 1 of ") +
                         std::to_string(pages.size()) + "; --pdf shows them all\n");
            }
            result = renderPng(*bytes, options);
            break;
        }
    } catch (const std::exception& e) {
        io.error(prefix + std::string("cannot draw the page: ") + e.what() + "\n");
        return 1;
    }

    if (!io.writeOutput(output, result, why)) {
        io.error(prefix + std::string("cannot write ") +
                 (output == "-" ? std::string("standard output") : output) + ": " + why + "\n");
        return 1;
    }
    return 0;
}

}  // namespace draftpen
