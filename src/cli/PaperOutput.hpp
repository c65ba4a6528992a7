#pragma once

// The paper a subcommand writes from printer bytes: text on standard output,
// or a PDF or a PNG (--pdf FILE, --png FILE), with what falls off the paper
// said on standard error. page and sample write their paper through it.

#include <string>
#include <string_view>

#include "cli/Subcommand.hpp"
#include "render/PaperBackend.hpp"

namespace draftpen {

struct PaperOutput {
    enum class Format { text, pdf, png } format = Format::text;
    std::string file = "-";  // - for standard output

    bool drawn() const { return format != Format::text; }
};

// The output --pdf FILE or --png FILE asks for, text when neither is given.
// Throws UsageError for both, either twice, or an empty name.
PaperOutput paperOutputFrom(const CommandLine& line);

// A PDF or PNG for standard output when that is a terminal is refused
// unless --force is given: checked before the input is read, since
// standard input may be the terminal too. Throws UsageError.
void refuseBinaryToTerminal(const CommandLine& line, const PaperOutput& output, CommandIo& io);

// Lays the bytes on paper as they are read and writes each page as it is
// laid out, as `output` asks: the text view begins with the legend line
// when `marks` asks for a legend. A file is replaced whole, or left as it
// was when anything fails; standard output takes the pages as they come.
// Warnings and failures go to standard error after `prefix` ("draftpen
// page: "), the bytes named `inputName` there. Returns the exit status, 0
// or 1.
int writePaper(CommandIo& io, const std::string& prefix, const std::string& inputName, InputReader& input,
               const PaperOptions& options, const PaperOutput& output, const TestPrintMarks& marks);
// The same for bytes in memory.
int writePaper(CommandIo& io, const std::string& prefix, const std::string& inputName, std::string_view bytes,
               const PaperOptions& options, const PaperOutput& output, const TestPrintMarks& marks);

// Why the input named so could not be read, for a fault other than a named
// pipe, without a line end: "cannot read LPT1: Permission denied".
std::string inputFaultText(const std::string& inputName, const InputStatus& status);

}  // namespace draftpen
