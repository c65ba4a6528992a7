#pragma once

#include <string>
#include <string_view>

#include "program/Program.hpp"

namespace draftpen {

// A command that failed, in its two parts: what failed ("Check 1002 not
// printed") and why ("the printer took nothing for 10 seconds"). Its
// reason() is the two as one line, "what: why".
class CommandFailure : public PlatformError {
public:
    CommandFailure(const std::string& what, std::string failed, std::string why)
            : PlatformError(what, failed + ": " + why), failed_(std::move(failed)), why_(std::move(why)) {}
    const std::string& failed() const { return failed_; }
    const std::string& why() const { return why_; }

private:
    std::string failed_, why_;
};

// The line row 24 says of a failure: "what: why" where that fits in 80
// columns; otherwise the reason first, "Why (what)", so that what is cut
// off at the end is never the reason.
std::string failureLine(std::string_view failed, std::string_view why);

// A command that failed ends here: a beep, the register screen again, and
// one line on row 24 saying what failed and why, until the next key.
void reportFailure(Program& p, std::string_view failed, std::string_view why);
// The same with a line already made, cut at 80 columns.
void reportFailure(Program& p, std::string_view line);

}  // namespace draftpen
