/*
 * Turns printer bytes from a file or standard input into text, PDF or PNG, holding the whole input
 * and the whole result in memory. The arguments are settled first, then the input is read, laid
 * out and rendered into one string, and only then is that string written. So a bad argument, an
 * unreadable input or a failed drawing returns before the output is touched. Usage mistakes return
 * 2 and later failures 1, each after a message through io.error.
 */
#include "commands/PageCommand.hpp"

#include <exception>
#include <new>

#include "model/PaperPage.hpp"
#include "render/PaperRender.hpp"

namespace draftpen {

const char* const pageUsage =
    "usage: draftpen page [--cpi N] [--lpi N] [--paper letter|legal|a4|WxH] [--offset X,Y]\n"
    "                     [--lf-returns] [--grid] [--pdf FILE | --png FILE] [FILE]\n";

namespace {

constexpr const char* prefix = "draftpen page: ";
constexpr const char* defaultInput = "LPT1";

// Gives back the exit status, so that a caller can report and leave in one return statement.
int usageError(CommandIo& io, const std::string& message) {
    io.error(prefix + message + "\n");
    io.error(pageUsage);
    return 2;
}

}  // namespace

int runPageCommand(const std::vector<std::string>& args, CommandIo& io) {
    // Help counts only as the sole argument; beside others, --help goes through the option parsing
    // below. It is written as output, not as an error.
    if (args.size() == 1 && args[0] == "--help") {
        std::string why;
        return io.writeOutput("-", pageUsage, why) ? 0 : 1;
    }
    PaperOptionsParse parsed = parsePaperOptions(args);
    if (!parsed.error.empty()) return usageError(io, parsed.error);
    const PaperOptions& options = parsed.options;

    // The format also records whether --pdf or --png was seen: anything but text means one was, so
    // a second is refused even when it repeats the first.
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
            // Both names are five characters long, so this fits either spelling; in
            // `--pdf=out.pdf` the file name starts at index 6, after the equals sign.
            std::string name = arg.substr(0, 5);
            if (format != Format::text) return usageError(io, "one of --pdf and --png, once");
            format = name == "--pdf" ? Format::pdf : Format::png;
            if (arg.size() > 5) {
                output = arg.substr(6);
            } else if (i + 1 < rest.size()) {
                // The next argument is taken as it stands, even with a leading hyphen, so `--pdf
                // -` means standard output. Advancing i keeps it from being read again as the
                // input file.
                output = rest[++i];
            } else {
                return usageError(io, name + " needs a file name, or - for standard output");
            }
            if (output.empty()) return usageError(io, name + " needs a file name");
            continue;
        }
        // A lone - is one character long and passes on as a file name, meaning standard input;
        // after -- so does a name such as -x.
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return usageError(io, "unknown option '" + arg + "'");
        }
        if (haveInput) return usageError(io, "one input file at most");
        if (arg.empty()) return usageError(io, "an empty file name");
        input = arg;
        haveInput = true;
    }
    if (!haveInput) input = defaultInput;

    const Input in = io.readInput(input);
    const std::string inputName = input == "-" ? std::string("standard input") : input;
    switch (in.fault) {
    case Input::Fault::none: break;
    case Input::Fault::unreadable:
        io.error(prefix + std::string("cannot read ") + inputName + ": " + in.why + "\n");
        return 1;
    case Input::Fault::namedPipe:
        // Reading it would wait for a writer that may never come, or take
        // the spooler's jobs from it.
        io.error(prefix + input + " is a named pipe" + (input == defaultInput ? ", which draftpen spool serves" : "") +
                 "; page reads files, or standard input as -\n");
        return 1;
    case Input::Fault::tooLarge:
        // Shifting right by 20 divides by 1048576, which turns bytes into MiB.
        io.error(prefix + std::string("cannot read ") + inputName + ": it holds more than " +
                 std::to_string(CommandIo::inputLimit >> 20) + " MiB, the most page reads\n");
        return 1;
    }

    std::string result;
    try {
        // Laid out for every format, although the PDF and PNG renderers start from the bytes
        // again: the warnings and the page count come from these pages.
        const std::vector<PaperPage> pages = layOutPages(in.bytes, options);
        for (const std::string& warning : edgeWarnings(pages, options)) {
            io.error(prefix + warning + "\n");
        }
        switch (format) {
        case Format::text: result = pagesText(pages); break;
        case Format::pdf: result = renderPdf(in.bytes, options); break;
        case Format::png:
            if (pages.size() > 1) {
                io.error(prefix + std::string("the PNG shows page 1 of ") +
                         std::to_string(pages.size()) + "; --pdf shows them all\n");
            }
            result = renderPng(in.bytes, options);
            break;
        }
    } catch (const std::bad_alloc&) {
        // A bounded input can still make more pages than memory holds.
        io.error(prefix + std::string("not enough memory to lay out ") + inputName + "\n");
        return 1;
    } catch (const std::exception& e) {
        // bad_alloc is a std::exception too, so its handler has to stand before this one.
        io.error(prefix + std::string("cannot draw the page: ") + e.what() + "\n");
        return 1;
    }

    std::string why;
    if (!io.writeOutput(output, result, why)) {
        io.error(prefix + std::string("cannot write ") +
                 (output == "-" ? std::string("standard output") : output) + ": " + why + "\n");
        return 1;
    }
    return 0;
}

}  // namespace draftpen
