/*
 * Turns the arguments and the settings file into a SpoolRequest, then runs a Spooler on it and
 * returns its exit status. Arguments are checked while the request is made, before a Spooler
 * exists, so a refused one stops the command before any spooling begins. Errors of that first step
 * go up to the caller; standard exceptions thrown while spooling are reported here and become
 * status 1.
 */
#include "cli/spoolCommand.hpp"

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

#include "spool/Spooler.hpp"
#include "platform/CupsPrinter.hpp"

namespace draftpen {

namespace {

constexpr NumberRule timeLimitRule = wholeNumber(1, 86400, "whole seconds");
// The upper end is 2 to the 32nd, one more than 32 unsigned bits hold, so the value is cast to 64
// bits when the request is filled.
constexpr NumberRule sizeLimitRule = wholeNumber(1, 4294967296.0, "whole bytes");

}  // namespace

SpoolRequest spoolRequestFrom(const CommandLine& line, Disk& disk) {
    SpoolRequest request;
    const ProgramSettings settings = settingsFrom(line, disk);
    request.options = settings.paper;
    request.raw = line.has("raw");
    // A missing --command and an empty one end alike, as an empty string that the next line
    // refuses.
    request.command = line.value("command").value_or("");
    if (request.command.empty()) throw UsageError("--command CMD is needed, e.g. --command 'lp -d Office'");
    // A limit not given leaves the value SpoolRequest starts with. The help text below states both
    // defaults as plain words, so it has to be changed along with them.
    if (const auto seconds = line.number("time-limit")) request.timeLimit = static_cast<int>(*seconds);
    if (const auto bytes = line.number("size-limit")) request.sizeLimit = static_cast<std::uint64_t>(*bytes);
    if (const auto value = line.value("log")) {
        if (value->empty()) throw UsageError("--log needs a file name");
        request.log = *value;
    }
    if (!line.operands.empty()) throw UsageError("no arguments but options, not '" + line.operands.front() + "'");
    // Each PDF job is a sheet of its own; checks built for continuous forms
    // would carry the head from one to the next and land lower on later sheets.
    if (!request.raw && !settings.takesPages())
        request.notice =
            "note: every job becomes sheets of its own; with feed = \"pages\" in draftpen.toml every "
            "check starts at the top left of its sheet, as the program then builds it";
    // A notice does not refuse anything: the request is returned as asked for, with the advice in
    // it.
    return request;
}

namespace {

int spoolCommand(const CommandLine& line, CommandContext& context) {
    // Stands outside the try, so that a UsageError or SettingsError reaches the caller and is not
    // reported as a spooling error.
    SpoolRequest request = spoolRequestFrom(line, context.disk);
    try {
        // Declared before the spooler that is handed it, so it is destroyed after the spooler.
        const std::unique_ptr<SpoolSystem> system = posixSpoolSystem();
        Spooler spooler(std::move(request), *system, context.io, &context.disk);
        return spooler.run();
    } catch (const std::exception& e) {
        context.io.error(std::string("draftpen spool: stopped by an error: ") + e.what() + "\n");
        return 1;
    }
}

}  // namespace

// The command's own options are joined with the shared paper options, which spoolRequestFrom reads
// through the settings.
const Subcommand& spoolSubcommand() {
    static const Subcommand entry = {
        "spool",
        "",
        "serve LPT1 as a pipe, each job handed to a print command",
        "Makes LPT1 a named pipe and gives each job written to it (a check, a listing)\n"
        "to CMD, run by /bin/sh -c, on its standard input: a PDF laid out by the paper\n"
        "options, or the printer bytes as they are with --raw. Runs until INT, TERM or\n"
        "HUP (its terminal closed); a job the command refuses is kept as\n"
        "LPT1-failed-DATE-TIME.prn. LPT1 is made readable and writable by you alone.\n"
        "A check's line goes to the journal once CMD has taken it (printed) or not\n"
        "(refused).\n"
        "\n"
        "CMD finds the job in its environment: DRAFTPEN_TITLE (draftpen LPT1 job 3),\n"
        "DRAFTPEN_JOB (3), DRAFTPEN_FORMAT (pdf or raw), DRAFTPEN_PAPER (8.5x11, in\n"
        "inches) and DRAFTPEN_MEDIA (its PWG media name, na_letter_8.5x11in):\n"
        "  --command 'lp -d Office -t \"$DRAFTPEN_TITLE\" -o media=\"$DRAFTPEN_MEDIA\"'",
        joined({{"command", 0, "CMD", "the print command, e.g. 'lp -d Office'"},
                {"raw", 0, "", "hand on the printer bytes as they are"},
                {"time-limit", 0, "SECONDS", "end a command past this, its job kept (default 300)", timeLimitRule},
                {"size-limit", 0, "BYTES", "keep a larger job as a file (default 16777216)", sizeLimitRule},
                {"log", 0, "FILE", "append its lines and the command's output to FILE"}},
               paperOptions()),
        {{0, "Ended by INT, TERM or HUP with no job lost and no error met."},
         {1,
          "LPT1 cannot be made, opened or locked, is something other than a named pipe, or is served by "
          "another spooler; the log cannot be opened; or, once serving, a job was lost, the pipe failed, or "
          "the pipe it made could not be removed."},
         {2, "A usage error, or a line of draftpen.toml that cannot be used."}},
        spoolCommand};
    return entry;
}

}  // namespace draftpen
