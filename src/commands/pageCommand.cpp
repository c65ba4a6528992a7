/*
 * Turns a printer byte stream into text, a PDF or a PNG. The options and operands are checked
 * first, and mistakes in them are thrown as UsageError before any input is read. The bytes are
 * then laid out and drawn into one string in memory, which is written last, so a failure while
 * drawing leaves the output file untouched. Failures to read, draw or write are reported here and
 * return 1.
 */
#include "commands/pageCommand.hpp"

#include <algorithm>
#include <exception>
#include <new>

#include "model/PaperPage.hpp"
#include "render/PaperRender.hpp"

namespace draftpen {

namespace {

// A plain pointer: a message that goes on with a literal first makes it a std::string, since two
// character pointers cannot be added.
constexpr const char* prefix = "draftpen page: ";
constexpr const char* defaultInput = "LPT1";

}  // namespace

int pageCommand(const CommandLine& line, CommandContext& context) {
    CommandIo& io = context.io;
    const PaperOptions options = paperOptionsFrom(line);

    enum class Format { text, pdf, png } format = Format::text;
    // Text keeps this value, standard output; only --pdf and --png bring a file name.
    std::string output = "-";
    for (const CommandLine::Given& g : line.options) {
        if (g.name != "pdf" && g.name != "png") continue;
        // A format already set means a second --pdf or --png, so repeating the same one is refused
        // as well.
        if (format != Format::text) throw UsageError("one of --pdf and --png, once");
        format = g.name == "pdf" ? Format::pdf : Format::png;
        if (g.value.empty()) throw UsageError("--" + g.name + " needs a file name");
        output = g.value;
    }
    const bool forced = std::any_of(line.options.begin(), line.options.end(),
                                    [](const CommandLine::Given& g) { return g.name == "force"; });
    // Checked before the input is read: standard input may be a terminal too.
    if (format != Format::text && output == "-" && !forced && io.outputIsTerminal())
        throw UsageError(std::string(format == Format::pdf ? "a PDF" : "a PNG") +
                         " is not written to a terminal; name a file, redirect standard output, or add --force");
    if (line.operands.size() > 1) throw UsageError("one input file at most");
    const bool haveInput = !line.operands.empty();
    std::string input = haveInput ? line.operands.front() : "";
    // An empty operand is refused instead of falling back to LPT1, which is used only when no
    // operand is given.
    if (haveInput && input.empty()) throw UsageError("an empty file name");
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
        // inputLimit counts bytes; the shift by 20 divides by 1048576 to give whole MiB.
        io.error(prefix + std::string("cannot read ") + inputName + ": it holds more than " +
                 std::to_string(CommandIo::inputLimit >> 20) + " MiB, the most page reads\n");
        return 1;
    }

    std::string result;
    try {
        // Needed for PDF and PNG too, although they are drawn from the bytes: the pages supply the
        // edge warnings and the page count for the PNG notice.
        const std::vector<PaperPage> pages = layOutPages(in.bytes, options);
        for (const std::string& warning : edgeWarnings(pages, options)) {
            io.error(prefix + warning + "\n");
        }
        switch (format) {
        case Format::text: result = pagesText(pages); break;
        case Format::pdf: result = renderPdf(in.bytes, options); break;
        case Format::png:
            if (pages.size() > 1) {
                io.error(prefix + std::string("the PNG shows page 1 of ") + std::to_string(pages.size()) +
                         "; --pdf shows them all\n");
            }
            result = renderPng(in.bytes, options);
            break;
        }
    } catch (const std::bad_alloc&) {
        // A bounded input can still make more pages than memory holds.
        io.error(prefix + std::string("not enough memory to lay out ") + inputName + "\n");
        return 1;
    } catch (const std::exception& e) {
        // bad_alloc is itself a std::exception, so its handler has to stay ahead of this one to be
        // reached.
        io.error(prefix + std::string("cannot draw the page: ") + e.what() + "\n");
        return 1;
    }

    std::string why;
    if (!io.writeOutput(output, result, why)) {
        io.error(prefix + std::string("cannot write ") + (output == "-" ? std::string("standard output") : output) +
                 ": " + why + "\n");
        return 1;
    }
    return 0;
}

}  // namespace draftpen
