#pragma once

// draftpen.toml: the settings a person keeps beside DRAFTPEN.INS, which
// printer checks go to and how its paper is laid, read by the program and
// by page, sample and spool alike, so a test print and the real check agree.
//
//   printer = "Office"      # LPT1 (the default), a CUPS queue, or an ipp:// URI
//   feed = "pages"          # or "continuous"; a CUPS printer always takes pages
//   cpi = 17                # pitch, characters per inch
//   lpi = 6                 # line spacing, lines per inch
//   paper = "letter"        # letter, legal, a4, or "8.5x3.5" inches
//   offset = [0.25, 0.5]    # inches from the sheet's top left to line 1, column 1
//   lf-returns = false      # the printer returns the carriage with each line feed
//   checks-per-sheet = 3    # check forms on each sheet of a page printer, 1 to 3
//   form-height = 3.5       # inches from one form's line 1 to the next's
//   journal = "checks.csv"  # a line for each check printed; none when not given
//   date-order = "mdy"      # or "dmy": how a check date such as 03/04/25 is read
//
// and a table for the bank's Positive Pay file, which export writes:
//
//   [positive-pay]
//   format = "fixed"               # or "csv" (the default)
//   account-number = "000123456789"
//   routing-number = "021000021"
//   date-format = "%m%d%Y"
//   issue-code = "I"               # the indicator of an issued check, and of a void one
//   void-code = "V"
//   line-end = "crlf"              # or "lf"
//   header = false                 # CSV: a line of the column names first
//   columns = [{ field = "indicator", width = 1 },
//              { field = "check", width = 10, align = "right", fill = "0" }, ...]
//   header-record = [{ text = "H" }, { field = "routing", width = 9 }]
//   trailer-record = [{ text = "T" }, { field = "count", width = 6, align = "right", fill = "0" }]

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/CheckDate.hpp"
#include "model/JournalExport.hpp"
#include "model/NumberRule.hpp"
#include "model/PaperPage.hpp"
#include "model/PrintHead.hpp"
#include "platform/Platform.hpp"

namespace draftpen {

inline constexpr std::string_view programSettingsFileName = "draftpen.toml";
// The printer on the first parallel port, as the register's own printing has it.
inline constexpr std::string_view portPrinter = parallelPortName;

struct ProgramSettings {
    std::string printer{portPrinter};
    std::string printerSource = "default";
    std::optional<PaperFeed> feed;  // unset: pages on a CUPS printer, continuous on LPT1
    PaperOptions paper;
    std::string journal;  // the file each printed check is added to; empty: none is written
    // The form of the sheet in the printer the first check goes on, given
    // for this run (--first-form); unset: the one draftpen.form keeps.
    std::optional<int> firstForm;
    DateOrder dateOrder = DateOrder::mdy;
    // The bank's layout, as [positive-pay] has it; none: the defaults. Held
    // apart, so that settings copy as cheaply as they did.
    std::shared_ptr<const PositivePayFormat> positivePay;
    const PositivePayFormat& bankLayout() const {
        static const PositivePayFormat defaults;
        return positivePay ? *positivePay : defaults;
    }

    // Checks and listings go to a CUPS queue as PDF jobs, not to LPT1.
    bool printsJobs() const { return printer != portPrinter; }
    // Each check and each listing starts with the head at line 1, column 1.
    bool takesPages() const { return paperFeed() == PaperFeed::pages; }
    PaperFeed paperFeed() const { return feed.value_or(printsJobs() ? PaperFeed::pages : PaperFeed::continuous); }
};

// A settings file that cannot be used, or an option of the same settings
// that does not fit: what() names the file and line, or the option.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sets `settings` from the text of a settings file; every key is checked,
// and one that is unknown or whose value does not fit is refused with
// "FILE line N: what is wrong". Throws SettingsError.
void readSettingsText(ProgramSettings& settings, std::string_view text, std::string_view fileName);

// The settings file of the current directory over the defaults; none there
// leaves the defaults. Throws SettingsError.
ProgramSettings loadProgramSettings(Disk& disk);

// The settings a command-line option names and sets: "printer", "feed",
// "journal", "date-order" and the paper options. Empty, or why the value
// does not fit.
bool isSettingsOption(std::string_view name);
std::string setSettingsOption(ProgramSettings& settings, std::string_view name, std::string_view value);
// What a setting that takes a number ("cpi", "lpi") may be; null for the others.
const NumberRule* settingsNumberRule(std::string_view name);
// Sets such a setting from the number given, read once where it was given.
std::string setSettingsNumber(ProgramSettings& settings, std::string_view name, double value);

}  // namespace draftpen
