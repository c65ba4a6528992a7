#pragma once

// The arguments of a subcommand, read by one parser with GNU habits: long
// options as --name=value or --name value, short ones as -x, "--" ends the
// options, "-" is an operand (standard input), -h and --help ask for help,
// --version for the version. Long names are taken whole, never abbreviated.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/NumberRule.hpp"

namespace draftpen {

// One option a subcommand takes. One that takes a number says which, and
// the parser reads it, so a command gets the number and never its text:
//   {"checks", 0, "N", "that many checks, 1 to 100000", wholeNumber(1, 100000)},
struct OptionSpec {
    std::string_view name;       // the long name, without "--"
    char letter = 0;             // its short form, 0 for none
    std::string_view valueName;  // what its value is called in the help ("N", "FILE"); empty: no value
    std::string_view help;       // what it does, in a line or two
    std::optional<NumberRule> number = std::nullopt;  // the value is a number of this rule; none: a text
};

// The options and operands as given, in order.
struct CommandLine {
    struct Given {
        std::string name;                             // the long name
        std::string value;                            // empty for an option without one
        std::optional<double> number = std::nullopt;  // the value read, for an option that takes a number
    };
    std::vector<Given> options;
    std::vector<std::string> operands;

    bool has(std::string_view name) const;
    // The value given last for the option, as a later option overrides an earlier one.
    std::optional<std::string> value(std::string_view name) const;
    // The same for an option that takes a number, read by its rule.
    std::optional<double> number(std::string_view name) const;
};

struct CommandLineParse {
    CommandLine line;
    bool help = false;     // -h or --help: nothing else is looked at
    bool version = false;  // --version: nothing else is looked at
    std::string error;     // non-empty for a usage error, worded for "draftpen NAME: " before it
};
// A number that does not fit is refused once the words are all read, so
// that a word no option takes, --help and --version come before it.

// A subcommand's options and those every one takes: -h, --help and --version.
std::vector<OptionSpec> withCommonOptions(std::span<const OptionSpec> options);

// Reads `args` (those after the subcommand's name) against `options`.
CommandLineParse parseCommandLine(std::span<const OptionSpec> options, const std::vector<std::string>& args);

// The help text of the options: one entry each, value names and help aligned.
std::string optionsHelp(std::span<const OptionSpec> options);

}  // namespace draftpen
