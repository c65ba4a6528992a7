/*
 * Writes laid-out pages as text, PDF or PNG and reports warnings and failures on standard error.
 * Input flows through layAll() into a PageLayout, whose callback draws each page; the bytes gather
 * in a PaperSink, which commits the output only at the very end. A failure to draw or write stops
 * the drawing but not the layout, so edge warnings still appear for the remaining pages.
 */
#include "cli/PaperOutput.hpp"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

namespace draftpen {

namespace {

// Pieces of output gathered to this size before they are written.
constexpr std::size_t writeSize = 65536;

// The output the pages go to as they are made, in pieces of writeSize.
// After the first failure it takes nothing more, and keeps why.
class PaperSink {
public:
    // A failed open does not throw: it leaves writer_ null, which is the sink's mark of failure
    // from then on, with the reason in why_.
    PaperSink(CommandIo& io, const std::string& file) {
        Result<std::unique_ptr<OutputWriter>> opened = io.openOutput(file);
        if (opened)
            writer_ = std::move(*opened);
        else
            why_ = opened.error().reason;
    }

    bool failed() const { return !writer_; }
    const std::string& why() const { return why_; }

    // True means the bytes were taken, not that they are written yet. The buffer goes out whole
    // once it reaches writeSize: 65000 bytes held and 1000 more are written as one piece of 66000.
    bool write(std::string_view bytes) {
        if (!writer_) return false;
        buffer_ += bytes;
        return buffer_.size() < writeSize || flush();
    }
    // The flush must come first, as it sends the last partial piece and also returns false for a
    // failed sink, so writer_ is not null when commit is called on it.
    bool commit() { return flush() && (said(writer_->commit())); }

private:
    bool flush() {
        if (!writer_) return false;
        if (!buffer_.empty() && !said(writer_->write(buffer_))) return false;
        buffer_.clear();
        return true;
    }
    // Passes on a step's success, or records its reason and drops the writer, after which every
    // write and commit returns false.
    bool said(const Result<void>& step) {
        if (step) return true;
        why_ = step.error().reason;
        writer_.reset();  // a file is left as it was
        // Swapping with an empty string gives the memory back, which clear() need not do.
        std::string().swap(buffer_);
        return false;
    }

    std::string why_;
    std::unique_ptr<OutputWriter> writer_;
    std::string buffer_;
};

// An input already in memory.
class BytesReader : public InputReader {
public:
    // Holds only a view, so the bytes must outlive the reader.
    explicit BytesReader(std::string_view bytes) : bytes_(bytes) {}
    // Returns 0 once the bytes are used up, which ends the loop in layAll(). The status is left
    // untouched, as reading memory has no fault to report.
    std::size_t read(char* buffer, std::size_t size, InputStatus&) override {
        const std::size_t n = std::min(size, bytes_.size());
        std::memcpy(buffer, bytes_.data(), n);
        bytes_.remove_prefix(n);
        return n;
    }

private:
    std::string_view bytes_;
};

}  // namespace

void refuseBinaryToTerminal(const CommandLine& line, const PaperOutput& output, CommandIo& io) {
    if (!output.drawn() || output.file != "-" || line.has("force") || !io.outputIsTerminal()) return;
    throw UsageError(std::string(output.format == PaperOutput::Format::pdf ? "a PDF" : "a PNG") +
                     " is not written to a terminal; name a file, redirect standard output, or add --force");
}

PaperOutput paperOutputFrom(const CommandLine& line) {
    PaperOutput output;
    // Walks all the options given rather than asking line.value(), which returns only the last one
    // and would hide a repeat.
    for (const CommandLine::Given& g : line.options) {
        if (g.name != "pdf" && g.name != "png") continue;
        // drawn() is true after the first --pdf or --png, so this catches the same option twice as
        // well as one of each.
        if (output.drawn()) throw UsageError("one of --pdf and --png, once");
        output.format = g.name == "pdf" ? PaperOutput::Format::pdf : PaperOutput::Format::png;
        // An empty name comes from "--pdf=", for example. Standard output has to be asked for as
        // "-".
        if (g.value.empty()) throw UsageError("--" + g.name + " needs a file name");
        output.file = g.value;
    }
    return output;
}

std::string inputFaultText(const std::string& inputName, const InputStatus& status) {
    // The shift by 20 turns bytes into MiB: a limit of 67108864 would be shown as 64.
    if (status.fault == InputStatus::Fault::tooLarge)
        return "cannot read " + inputName + ": it holds more than " + std::to_string(CommandIo::inputLimit >> 20) +
               " MiB, the most page reads";
    return "cannot read " + inputName + ": " + status.why;
}

namespace {

// Feeds the whole input to the layout and finishes it; false, said on
// standard error, when the input could not be read.
bool layAll(InputReader& input, PageLayout& layout, CommandIo& io, const std::string& prefix,
            const std::string& inputName) {
    char buffer[65536];
    InputStatus status;
    while (const std::size_t got = input.read(buffer, sizeof buffer, status)) layout.take({buffer, got});
    // A fault can come after some input was read, so pages may already have been laid out and
    // drawn by now. The layout is not finished then, and the caller returns without committing.
    if (status.fault != InputStatus::Fault::none) {
        io.error(prefix + inputFaultText(inputName, status) + "\n");
        return false;
    }
    layout.finish();
    return true;
}

}  // namespace

int writePaper(CommandIo& io, const std::string& prefix, const std::string& inputName, InputReader& input,
               const PaperOptions& options, const PaperOutput& output, const TestPrintMarks& marks) {
    try {
        // Declared before the sink and the PDF so that it is destroyed after them: the PDF's
        // closer uses this backend.
        const PaperHold paper;  // one load for all the pages
        PaperSink sink(io, output.file);
        // Drawing stops at its first failure; the pages are still laid out,
        // so that every warning is said.
        std::string drawFailure;
        // False from the start when the output could not be opened. The input is still laid out
        // for its warnings, and the open failure is reported at the end.
        bool drawing = !sink.failed();
        // Runs a drawing step unless an earlier one failed. The step returns a result that tests
        // false on failure, which ends all further drawing.
        auto attempt = [&](auto draw) {
            if (!drawing) return;
            if (!paper) {
                drawFailure = paper.failure().reason;
                drawing = false;
                return;
            }
            if (const auto done = draw(); !done) {
                // A PDF step also fails when the sink refuses its bytes. drawFailure then stays
                // empty, so the end reports a write failure with the sink's reason instead of a
                // drawing failure.
                if (!sink.failed()) drawFailure = done.error().reason;
                drawing = false;
            }
        };
        HeldPdf pdf(nullptr, HeldPdfCloser{paper.operator->()});
        std::string png, text;
        if (output.format == PaperOutput::Format::pdf)
            attempt([&] {
                // The PDF's bytes reach the sink through this callback, which holds a reference to
                // it; the sink is declared before pdf and so outlives it.
                Result<PdfDocument*> begun =
                    paper->beginPdf(options, marks, [&sink](std::string_view b) { return sink.write(b); });
                if (begun) pdf.reset(*begun);
                return begun;
            });
        if (output.format == PaperOutput::Format::text && marks.legend)
            drawing = sink.write(paperLegend(options) + "\n");

        // Called during layAll(), page by page. Warnings come before any test of drawing, so a
        // failed output does not silence them.
        PageLayout layout(options, [&](std::size_t index, const PaperPage& page) {
            for (const std::string& warning : edgeWarnings(page, index, options)) io.error(prefix + warning + "\n");
            switch (output.format) {
            case PaperOutput::Format::text:
                if (!drawing) break;
                text.clear();
                attempt([&] { return paper->appendPageText(text, index, page); });
                // Tested again because the attempt just above may have failed, and its unfinished
                // text must not be written.
                if (drawing) drawing = sink.write(text);
                break;
            case PaperOutput::Format::pdf: attempt([&] { return paper->drawPdfPage(pdf.get(), index, page); }); break;
            case PaperOutput::Format::png:
                // Only the first page is drawn, and its image waits in png until the whole input
                // has been read.
                if (index == 0)
                    attempt([&] {
                        Result<std::string> drawn = paper->renderPngPage(page, options, marks);
                        if (drawn) png = std::move(*drawn);
                        return drawn;
                    });
                break;
            }
        });
        if (!layAll(input, layout, io, prefix, inputName)) return 1;  // a file is left as it was
        if (output.format == PaperOutput::Format::png && layout.pagesGiven() > 1)
            io.error(prefix + "the PNG shows page 1 of " + std::to_string(layout.pagesGiven()) +
                     "; --pdf shows them all\n");
        // Must come before the commit below, as finishing can still send bytes to the sink.
        // Skipped when the PDF was never begun.
        if (pdf) attempt([&] { return paper->finishPdf(pdf.get()); });
        if (!drawFailure.empty()) {
            io.error(prefix + std::string("cannot draw the page: ") + drawFailure + "\n");
            return 1;
        }
        // png is empty for text and PDF, whose bytes are in the sink already. Commit comes last,
        // after every step has succeeded. With drawFailure empty, drawing can be false only
        // because the sink failed, so why() holds the reason for the message below.
        if (drawing && sink.write(png) && sink.commit()) return 0;
        io.error(prefix + std::string("cannot write ") +
                 (output.file == "-" ? std::string("standard output") : output.file) + ": " + sink.why() + "\n");
        return 1;
    } catch (const std::bad_alloc&) {
        // A bounded input can still make a page larger than memory holds.
        io.error(prefix + std::string("not enough memory to lay out ") + inputName + "\n");
        return 1;
    }
}

int writePaper(CommandIo& io, const std::string& prefix, const std::string& inputName, std::string_view bytes,
               const PaperOptions& options, const PaperOutput& output, const TestPrintMarks& marks) {
    BytesReader input(bytes);
    return writePaper(io, prefix, inputName, input, options, output, marks);
}

}  // namespace draftpen
