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

constexpr std::uint64_t mostSeconds = 86400;
constexpr std::uint64_t mostBytes = std::uint64_t{1} << 32;

// A whole number from 1 to `most`, digits only.
std::optional<std::uint64_t> wholeNumber(const std::string& text, std::uint64_t most) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::uint64_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (n < 1 || n > most) return std::nullopt;
    return n;
}

}  // namespace

SpoolRequest spoolRequestFrom(const CommandLine& line, Disk& disk) {
    SpoolRequest request;
    const ProgramSettings settings = settingsFrom(line, disk);
    request.options = settings.paper;
    request.raw = line.has("raw");
    request.command = line.value("command").value_or("");
    if (request.command.empty()) throw UsageError("--command CMD is needed, e.g. --command 'lp -d Office'");
    if (const auto value = line.value("time-limit")) {
        const auto n = wholeNumber(*value, mostSeconds);
        if (!n)
            throw UsageError("--time-limit needs whole seconds from 1 to " + std::to_string(mostSeconds) + ", not '" +
                             *value + "'");
        request.timeLimit = static_cast<int>(*n);
    }
    if (const auto value = line.value("size-limit")) {
        const auto n = wholeNumber(*value, mostBytes);
        if (!n)
            throw UsageError("--size-limit needs whole bytes from 1 to " + std::to_string(mostBytes) + ", not '" +
                             *value + "'");
        request.sizeLimit = *n;
    }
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
    return request;
}

int spoolCommand(const CommandLine& line, CommandContext& context) {
    SpoolRequest request = spoolRequestFrom(line, context.disk);
    try {
        const std::unique_ptr<SpoolSystem> system = posixSpoolSystem();
        Spooler spooler(std::move(request), *system, context.io, &context.disk);
        return spooler.run();
    } catch (const std::exception& e) {
        context.io.error(std::string("draftpen spool: stopped by an error: ") + e.what() + "\n");
        return 1;
    }
}

}  // namespace draftpen
