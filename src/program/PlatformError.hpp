#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "base/Result.hpp"

namespace draftpen {

// A failure of the machine (a file that cannot be opened, read or written,
// a printer that does not take a byte) as a command raises it: it stands
// for the PC's error trap, which the command loop is. Below the commands
// each step returns its Failure in a Result; a command that cannot go on
// throws it as this.
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const std::string& what) : std::runtime_error(what), reason_(what) {}
    PlatformError(const std::string& what, std::string reason) : std::runtime_error(what), reason_(std::move(reason)) {}
    explicit PlatformError(const Failure& failure) : PlatformError(failure.reason) {}
    // Why, in a few words a line on the screen can say after what failed:
    // "permission denied", "the printer took nothing for 10 seconds".
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

}  // namespace draftpen
