#include "print/SheetTarget.hpp"

#include <algorithm>
#include <utility>

namespace draftpen {

std::string sheetTitle(const std::vector<std::string>& numbers) {
    if (numbers.empty()) return {};
    if (numbers.size() == 1) return "Check " + numbers.front();
    return "Checks " + numbers.front() + "-" + numbers.back();
}

SheetTarget::SheetTarget(Platform& platform, std::string destination, const PaperOptions& paper)
        : CupsTarget(platform, std::move(destination), paper, PaperFeed::pages),
          forms_(std::clamp(paper.checksPerSheet, 1, PrintHead::mostFormsPerSheet)) {}

void SheetTarget::startAtForm(int form) {
    // A run starts a sheet of its own: nothing a run before left is kept.
    sheet_.clear();
    numbers_.clear();
    firstForm_ = std::clamp(form, 1, forms_);
}

void SheetTarget::beginJob(const JobTicket& ticket) {
    onForm_ = !ticket.checkNumber.empty();
    if (!onForm_) return CupsTarget::beginJob(ticket);
    // Each check is laid from line 1, column 1 of its form, as on a sheet of its own.
    startNextJob();
    check_.clear();
    number_ = ticket.checkNumber;
}

void SheetTarget::send(const PrinterBytes& out) {
    if (!onForm_) return CupsTarget::send(out);
    check_ += out.bytes();
    head_.take(out.bytes());
}

JobEnd SheetTarget::endJob() {
    if (!onForm_) return CupsTarget::endJob();
    onForm_ = false;
    // A form feed goes on to the next form: as many as the forms before
    // the first check, then one between checks.
    sheet_.append(numbers_.empty() ? static_cast<std::size_t>(firstForm_ - 1) : 1, '\f');
    sheet_ += std::exchange(check_, {});
    numbers_.push_back(number_);
    if (nextForm() <= forms_) {
        JobEnd kept;
        kept.kept = true;
        return kept;
    }
    return sendSheet();
}

std::optional<JobEnd> SheetTarget::endKept() {
    if (numbers_.empty()) return std::nullopt;
    return sendSheet();
}

std::string SheetTarget::documentName() const { return numbers_.empty() ? lastSheet_ : sheetTitle(numbers_); }

JobEnd SheetTarget::sendSheet() {
    lastSheet_ = sheetTitle(numbers_);
    const int next = nextForm() > forms_ ? 1 : nextForm();
    const std::string bytes = std::exchange(sheet_, {});
    numbers_.clear();
    // A sheet the printer did not take printed nothing: its forms stay free.
    JobEnd end = printDocument(bytes, lastSheet_);
    firstForm_ = next;
    end.document = lastSheet_;
    return end;
}

}  // namespace draftpen
