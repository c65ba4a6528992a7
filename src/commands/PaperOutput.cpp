/*
 * Chooses the form and place of drawn paper and writes it there as text, PDF or PNG.
 * paperOutputFrom reads the choice from the command line, refuseBinaryToTerminal can turn it down
 * with a UsageError, and writePaper lays out the bytes, renders them and reports trouble through
 * CommandIo, with an exit status of 0 or 1.
 */
#include "commands/PaperOutput.hpp"

#include <exception>
#include <new>

namespace draftpen {

void refuseBinaryToTerminal(const CommandLine& line, const PaperOutput& output, CommandIo& io) {
    // Text passes, and so does a named file; for "-" the --force option is looked at before the
    // terminal is asked about.
    if (!output.drawn() || output.file != "-" || line.has("force") || !io.outputIsTerminal()) return;
    throw UsageError(std::string(output.format == PaperOutput::Format::pdf ? "a PDF" : "a PNG") +
                     " is not written to a terminal; name a file, redirect standard output, or add --force");
}

PaperOutput paperOutputFrom(const CommandLine& line) {
    PaperOutput output;
    for (const CommandLine::Given& g : line.options) {
        if (g.name != "pdf" && g.name != "png") continue;
        // The format is already set by an earlier --pdf or --png, so a repeat of either is refused
        // as well as the pair.
        if (output.drawn()) throw UsageError("one of --pdf and --png, once");
        output.format = g.name == "pdf" ? PaperOutput::Format::pdf : PaperOutput::Format::png;
        if (g.value.empty()) throw UsageError("--" + g.name + " needs a file name");
        output.file = g.value;
    }
    return output;
}

int writePaper(CommandIo& io, const std::string& prefix, const std::string& inputName, std::string_view bytes,
               const PaperOptions& options, const PaperOutput& output, const TestPrintMarks& marks) {
    std::string result;
    try {
        // Laid out for PDF and PNG too, as the edge warnings and the page count come from these
        // pages.
        const std::vector<PaperPage> pages = layOutPages(bytes, options);
        for (const std::string& warning : edgeWarnings(pages, options)) {
            io.error(prefix + warning + "\n");
        }
        switch (output.format) {
        case PaperOutput::Format::text:
            if (marks.legend) result = paperLegend(options) + "\n";
            result += pagesText(pages);
            break;
        case PaperOutput::Format::pdf: result = renderPdf(bytes, options, marks); break;
        case PaperOutput::Format::png:
            if (pages.size() > 1) {
                io.error(prefix + std::string("the PNG shows page 1 of ") + std::to_string(pages.size()) +
                         "; --pdf shows them all\n");
            }
            result = renderPng(bytes, options, marks);
            break;
        }
    } catch (const std::bad_alloc&) {
        // A bounded input can still make more pages than memory holds.
        io.error(prefix + std::string("not enough memory to lay out ") + inputName + "\n");
        return 1;
    } catch (const std::exception& e) {
        io.error(prefix + std::string("cannot draw the page: ") + e.what() + "\n");
        return 1;
    }

    std::string why;
    // Reached only with the whole result in memory, so a drawing that fails writes no output.
    if (!io.writeOutput(output.file, result, why)) {
        io.error(prefix + std::string("cannot write ") +
                 (output.file == "-" ? std::string("standard output") : output.file) + ": " + why + "\n");
        return 1;
    }
    return 0;
}

}  // namespace draftpen
