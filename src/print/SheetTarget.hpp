#pragma once

// Check stock of several forms to a sheet on a CUPS printer: each check
// goes on the next free form of the sheet in the printer, and the sheet
// goes as one job, one PDF page, once its last form is taken or the run
// ends. A listing, which fills no form, goes alone as on any queue.

#include <string>
#include <vector>

#include "print/CupsTarget.hpp"

namespace draftpen {

class SheetTarget : public CupsTarget {
public:
    // The sheet's forms are paper.checksPerSheet.
    SheetTarget(Platform& platform, std::string destination, const PaperOptions& paper);

    void beginJob(const JobTicket& ticket) override;
    void send(const PrinterBytes& out) override;
    // A check on the sheet's last form sends the sheet; one on another is kept.
    JobEnd endJob() override;

    int formsPerSheet() const override { return forms_; }
    int nextForm() const override { return firstForm_ + static_cast<int>(numbers_.size()); }
    void startAtForm(int form) override;
    std::optional<JobEnd> endKept() override;
    std::string documentName() const override;

private:
    JobEnd sendSheet();

    int forms_;
    int firstForm_ = 1;                 // the form, from 1, the sheet's first check goes on
    bool onForm_ = false;               // the job begun is a check, for the next form
    std::string sheet_;                 // the checks kept: form feeds to the first one's form, one between
    std::vector<std::string> numbers_;  // their numbers, in the order of their forms
    std::string check_;                 // the check being sent
    std::string number_;                // its number
    std::string lastSheet_;             // the last sheet's name, sent or failed
};

// A sheet's name and job title: "Checks 1001-1003", or "Check 1001" for one.
std::string sheetTitle(const std::vector<std::string>& numbers);

}  // namespace draftpen
