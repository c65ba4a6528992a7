#pragma once

// The program's subcommands (draftpen page, sample, spool): one table, one
// way in, one reader of their arguments, one wording of a usage error.

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandLine.hpp"
#include "settings/ProgramSettings.hpp"
#include "model/PaperPage.hpp"
#include "platform/CommandIo.hpp"
#include "platform/Platform.hpp"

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

// Every subcommand, in the order the help lists them.
std::span<const Subcommand> subcommands();

// draftpen ARGS, the arguments after the program's name: a subcommand,
// --help or --version, or the register program with its options (none
// given is the register program too). Returns the exit status.
int runCommandLine(const std::vector<std::string>& args, CommandContext& context);

// The options of the register program itself: the printer and its paper.
std::span<const OptionSpec> programOptions();
// The exit statuses of the register program.
std::span<const ExitStatus> programExitStatuses();

// The help of one subcommand: usage, summary, every option.
std::string subcommandHelp(const Subcommand& command);

// The settings of draftpen.toml with the options given over them, checked
// together. Throws UsageError, and SettingsError for the file.
ProgramSettings settingsFrom(const CommandLine& line, Disk& disk);
// The same over settings already read.
ProgramSettings settingsOver(ProgramSettings settings, const CommandLine& line);
// The paper options page and spool share: those of the settings file, with
// the options given over them.
PaperOptions paperOptionsFrom(const CommandLine& line, Disk& disk);

}  // namespace draftpen
