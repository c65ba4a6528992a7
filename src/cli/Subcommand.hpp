#pragma once

// What a subcommand is (draftpen page, sample, spool, ...) and what it is
// given: each command's file defines its entry beside it, and the list in
// Subcommands.cpp names them. The option groups several commands share,
// and the settings their options override, are here too.

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandLine.hpp"
#include "model/PaperPage.hpp"
#include "platform/CommandIo.hpp"
#include "platform/Platform.hpp"
#include "settings/ProgramSettings.hpp"

namespace draftpen {

// What a subcommand works with: its files and standard streams, and the
// disk of the current directory; and how the terminal program is run.
struct CommandContext {
    CommandIo& io;
    Disk& disk;
    // Runs the register program with the settings given; its exit status.
    std::function<int(const ProgramSettings&)> runProgram;
    // The wall clock, for what a command puts on record.
    std::function<LocalTime()> localTime = systemLocalTime;
};

// A subcommand's arguments that do not fit: said on standard error with the
// subcommand's name, exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What one exit status of a command means, for the man page.
struct ExitStatus {
    int status;
    std::string_view meaning;  // when it is given, as a sentence
};

struct Subcommand {
    std::string_view name;
    std::string_view operands;  // what follows the options in the usage line: "[FILE]"
    std::string_view brief;     // what it does, in a few words, for draftpen --help
    std::string_view summary;   // what it does, for its own --help
    std::vector<OptionSpec> options;
    std::vector<ExitStatus> exitStatuses;  // every status it ends with, lowest first
    // Runs it; returns the exit status, throws UsageError.
    int (*run)(const CommandLine& line, CommandContext& context);
};

// The option groups: the pitch and the line spacing (--cpi, --lpi); the
// sheet (--paper, --offset, --lf-returns, --grid); both, as page and spool
// take them; and the drawn outputs of page and sample (--pdf, --png, --force).
const std::vector<OptionSpec>& pitchOptions();
const std::vector<OptionSpec>& sheetOptions();
const std::vector<OptionSpec>& paperOptions();
const std::vector<OptionSpec>& drawnOptions();
// `first`, then `then`.
std::vector<OptionSpec> joined(std::vector<OptionSpec> first, const std::vector<OptionSpec>& then);

// The settings of draftpen.toml with the options given over them, checked
// together. Throws UsageError, and SettingsError for the file.
ProgramSettings settingsFrom(const CommandLine& line, Disk& disk);
// The same over settings already read.
ProgramSettings settingsOver(ProgramSettings settings, const CommandLine& line);
// The paper options page and spool share: those of the settings file, with
// the options given over them.
PaperOptions paperOptionsFrom(const CommandLine& line, Disk& disk);

}  // namespace draftpen
