#pragma once

// Bash's completion of draftpen, written from the subcommand table the help
// and the man page come from: the commands, each one's options, and the
// values those options take (file names, printer queues, named choices).

#include <string>
#include <string_view>

namespace draftpen {

// What an option's value completes to.
enum class ValueKind {
    none,     // a number, a text: nothing to offer
    file,     // a file name
    printer,  // LPT1 or a CUPS queue of lpstat -e
    choice,   // one of a few words
};

struct ValueCompletion {
    ValueKind kind = ValueKind::none;
    std::string_view words;  // the choices, space-separated
};

// What the value of option `name`, called `valueName` in the help, completes to.
ValueCompletion valueCompletion(std::string_view name, std::string_view valueName);

// The completion script, for share/bash-completion/completions/draftpen.
std::string bashCompletion();

}  // namespace draftpen
