#include "cli/Subcommand.hpp"

#include "cli/PaperOutput.hpp"
#include "model/PaperPage.hpp"
#include "platform/Platform.hpp"

namespace draftpen {

namespace {

constexpr const char* prefix = "draftpen page: ";
constexpr const char* defaultInput = parallelPortName;

int pageCommand(const CommandLine& line, CommandContext& context) {
    CommandIo& io = context.io;
    const PaperOptions options = paperOptionsFrom(line, context.disk);
    const PaperOutput output = paperOutputFrom(line);
    refuseBinaryToTerminal(line, output, io);
    if (line.operands.size() > 1) throw UsageError("one input file at most");
    const bool haveInput = !line.operands.empty();
    std::string input = haveInput ? line.operands.front() : "";
    if (haveInput && input.empty()) throw UsageError("an empty file name");
    if (!haveInput) input = defaultInput;

    InputStatus status;
    const std::unique_ptr<InputReader> reader = io.openInput(input, status);
    const std::string inputName = input == "-" ? std::string("standard input") : input;
    if (status.fault == InputStatus::Fault::namedPipe) {
        // Reading it would wait for a writer that may never come, or take
        // the spooler's jobs from it: an input page does not take, as a
        // wrong argument is.
        io.error(prefix + input + " is a named pipe" + (input == defaultInput ? ", which draftpen spool serves" : "") +
                 "; page reads files, or standard input as -\n");
        return 2;
    }
    if (!reader) {
        io.error(prefix + inputFaultText(inputName, status) + "\n");
        return 1;
    }

    // A test print says what it was drawn with and marks what falls off;
    // --plain leaves only the printer's text, as for a form.
    TestPrintMarks marks;
    marks.legend = marks.edgeMarks = !line.has("plain");
    return writePaper(io, prefix, inputName, *reader, options, output, marks);
}

}  // namespace

const Subcommand& pageSubcommand() {
    static const Subcommand entry = {
        "page",
        "[FILE]",
        "lay printer bytes on paper, as text, PDF or PNG",
        "Lays a printer byte stream (FILE, - for standard input, LPT1 when none) on\n"
        "paper: as text on standard output, or as a PDF or a PNG at exact scale. The\n"
        "text begins with a line of the paper options; the PDF and PNG carry it at\n"
        "the foot of each sheet, and mark where text falls off it.",
        joined(joined(drawnOptions(), paperOptions()),
               {{"plain", 0, "", "the printer's text alone, no legend or marks (for a form)"}}),
        {{0, "The pages were written."},
         {1,
          "The input cannot be read or holds more than 64 MiB, the page cannot be drawn, or the output "
          "cannot be written."},
         {2,
          "A usage error, a PDF or PNG to a terminal without --force, a named pipe as the input, or a line "
          "of draftpen.toml that cannot be used."}},
        pageCommand};
    return entry;
}

}  // namespace draftpen
