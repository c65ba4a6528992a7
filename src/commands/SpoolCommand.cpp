/*
 * Turns the arguments of the spool command into a request and runs a Spooler with it.
 * parseSpoolRequest picks out its own options with values, hands the remaining arguments to
 * parsePaperOptions, and accepts nothing but --raw from what that leaves over. spoolMain prints
 * the help, reports a bad argument with status 2, or returns the status of Spooler::run.
 */
#include "commands/SpoolCommand.hpp"

#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

#include "commands/Spooler.hpp"

namespace draftpen {

namespace {

constexpr const char* usage =
    "usage: draftpen spool --command CMD [--raw] [--time-limit SECONDS] [--size-limit BYTES]\n"
    "                      [--cpi N] [--lpi N] [--paper letter|legal|a4|WxH] [--offset X,Y]\n"
    "                      [--lf-returns] [--grid]\n";
constexpr const char* help =
    "Makes LPT1 a named pipe and gives each job written to it to CMD (run by /bin/sh -c)\n"
    "on its standard input, as a PDF laid out with the page options.\n"
    "  --raw                  hand on the printer bytes as they are\n"
    "  --time-limit SECONDS   end a command that runs longer, keeping its job (default 300)\n"
    "  --size-limit BYTES     keep a larger job as a file, not printed (default 16777216)\n";

constexpr std::uint64_t mostSeconds = 86400;
// 4294967296 bytes, one more than 32 bits can hold, so the limit stays in 64-bit types throughout.
constexpr std::uint64_t mostBytes = std::uint64_t{1} << 32;

// A whole number from 1 to `most`, digits only.
std::optional<std::uint64_t> wholeNumber(const std::string& text, std::uint64_t most) {
    // Nineteen digits, at most 9999999999999999999, fit in 64 bits, so the sum below cannot
    // overflow and the range is tested once at the end. Leading zeros count towards the nineteen.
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

SpoolRequestParse parseSpoolRequest(const std::vector<std::string>& args) {
    SpoolRequestParse result;
    std::vector<std::string> others;
    bool haveCommand = false;
    // Keeps the first complaint only; parsing goes on after most errors, and later ones must not
    // replace it.
    auto fail = [&](std::string message) {
        if (result.error.empty()) result.error = std::move(message);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const std::size_t eq = arg.find('=');
        // Splits at the first "=" only, so "--command=lp -o a=b" gives the name "--command" and
        // the value "lp -o a=b". An argument without the leading dashes is left whole.
        const std::string name = arg.rfind("--", 0) == 0 && eq != std::string::npos ? arg.substr(0, eq) : arg;
        // Options with a value are taken first, so a command such as "--grid" stays one.
        if (name != "--command" && name != "--time-limit" && name != "--size-limit") {
            others.push_back(arg);
            continue;
        }
        std::string value;
        if (name != arg) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is the value whatever it looks like, and the index moves past it
            // so that it is not read again as an option. An option given twice keeps the later
            // value.
            value = args[++i];
        } else {
            fail(name == "--command" ? "--command needs the print command" : name + " needs a value");
            break;
        }
        if (name == "--command") {
            result.request.command = value;
            haveCommand = true;
        } else if (name == "--time-limit") {
            if (const auto n = wholeNumber(value, mostSeconds)) result.request.timeLimit = static_cast<int>(*n);
            else fail("--time-limit needs whole seconds from 1 to " + std::to_string(mostSeconds) + ", not '" + value + "'");
        } else if (const auto n = wholeNumber(value, mostBytes)) {
            result.request.sizeLimit = *n;
        } else {
            fail("--size-limit needs whole bytes from 1 to " + std::to_string(mostBytes) + ", not '" + value + "'");
        }
    }
    // The paper options are parsed only once these options are in order, so a complaint about a
    // spool option comes before one about paper.
    if (!result.error.empty()) return result;
    const PaperOptionsParse paper = parsePaperOptions(others);
    if (!paper.error.empty()) {
        result.error = paper.error;
        return result;
    }
    result.request.options = paper.options;
    for (const std::string& a : paper.rest) {
        if (a == "--raw") {
            result.request.raw = true;
        } else {
            result.error = "unknown argument '" + a + "'";
            return result;
        }
    }
    if (!haveCommand || result.request.command.empty()) result.error = "--command CMD is needed, e.g. --command 'lp -d Office'";
    return result;
}

// The stamp is 15 characters, well within the buffer. The count tells apart jobs kept in the same
// second: the first name has no count, the second ends in "-2.prn".
std::string failedJobName(const std::string& portName, const std::tm& when, int count) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
    std::string name = portName + "-failed-" + stamp;
    if (count > 1) name.append("-").append(std::to_string(count));
    return name.append(".prn");
}

int spoolMain(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[2], "--help") == 0)
        return std::fputs(usage, stdout) < 0 || std::fputs(help, stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
    SpoolRequestParse parsed = parseSpoolRequest(std::vector<std::string>(argv + 2, argv + argc));
    if (!parsed.error.empty()) {
        spoolSay(parsed.error);
        std::fputs(usage, stderr);
        return 2;
    }
    try {
        // The request is moved out, so `parsed` must not be read after this. An exception from
        // building or running the spooler ends here as a message and status 1.
        Spooler spooler(std::move(parsed.request));
        return spooler.run();
    } catch (const std::exception& e) {
        spoolSay(std::string("stopped by an error: ") + e.what());
        return 1;
    }
}

}  // namespace draftpen
