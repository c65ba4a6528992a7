#include "cli/CommandLine.hpp"

#include <getopt.h>

#include <algorithm>
#include <limits>

namespace draftpen {
namespace {

constexpr OptionSpec helpOption{"help", 'h', "", "show this help and exit"};
constexpr OptionSpec versionOption{"version", 0, "", "show the version and exit"};

// getopt_long's code for the option at `index` when it has no letter.
constexpr int codeBase = 256;

std::string dashed(std::string_view name) { return "--" + std::string(name); }

}  // namespace

bool CommandLine::has(std::string_view name) const {
    return std::any_of(options.begin(), options.end(), [&](const Given& g) { return g.name == name; });
}

std::optional<std::string> CommandLine::value(std::string_view name) const {
    for (auto it = options.rbegin(); it != options.rend(); ++it)
        if (it->name == name) return it->value;
    return std::nullopt;
}

std::vector<OptionSpec> withCommonOptions(std::span<const OptionSpec> specs) {
    std::vector<OptionSpec> all(specs.begin(), specs.end());
    all.push_back(helpOption);
    all.push_back(versionOption);
    return all;
}

CommandLineParse parseCommandLine(std::span<const OptionSpec> specs, const std::vector<std::string>& args) {
    const std::vector<OptionSpec> all = withCommonOptions(specs);

    std::vector<std::string> names;  // getopt_long keeps pointers to them
    names.reserve(all.size());
    std::vector<option> table;
    // "-": operands come back in order as code 1, whatever POSIXLY_CORRECT
    // says; ":": a missing value is told apart from an unknown option.
    std::string letters = "-:";
    for (std::size_t i = 0; i < all.size(); ++i) {
        const OptionSpec& o = all[i];
        names.emplace_back(o.name);
        const int takes = o.valueName.empty() ? no_argument : required_argument;
        const int code = o.letter ? o.letter : codeBase + static_cast<int>(i);
        table.push_back({names.back().c_str(), takes, nullptr, code});
        if (o.letter) letters.append(1, o.letter).append(takes == required_argument ? ":" : "");
    }
    table.push_back({nullptr, 0, nullptr, 0});

    std::vector<std::string> words{"draftpen"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    const auto specOf = [&](int code) -> const OptionSpec* {
        if (code >= codeBase && code < codeBase + static_cast<int>(all.size()))
            return &all[static_cast<std::size_t>(code - codeBase)];
        for (const OptionSpec& o : all)
            if (o.letter && o.letter == code) return &o;
        return nullptr;
    };

    CommandLineParse result;
    const int argc = static_cast<int>(words.size());
    optind = 0;  // a fresh scan, as each parse is a command of its own
    opterr = 0;  // the errors are worded here
    for (;;) {
        // With "-" first nothing is permuted: the next word is the one read.
        const std::size_t at = static_cast<std::size_t>(std::max(optind, 1));
        int index = -1;
        const int c = getopt_long(argc, argv.data(), letters.c_str(), table.data(), &index);
        if (c == -1) break;
        if (index >= 0 && at < words.size()) {
            // Long names are taken whole only, so a new option never makes
            // an old abbreviation mean something else.
            const std::string& word = words[at];
            if (word.substr(2, word.find('=') - 2) != all[static_cast<std::size_t>(index)].name) {
                result.error = "unknown option '" + word.substr(0, word.find('=')) + "'";
                return result;
            }
        }
        const std::string given = optind >= 1 && optind <= argc ? words[static_cast<std::size_t>(optind - 1)] : "";
        if (c == 1) {
            result.line.operands.emplace_back(optarg);
        } else if (c == ':') {
            const OptionSpec* o = specOf(optopt);
            result.error = "option '" + (o ? dashed(o->name) : given) + "' needs a value (" +
                           std::string(o ? o->valueName : "") + ")";
            return result;
        } else if (c == '?') {
            const OptionSpec* o = optopt ? specOf(optopt) : nullptr;
            if (o && given.rfind("--", 0) == 0) {
                result.error = "option '" + dashed(o->name) + "' takes no value";
            } else if (optopt && !o) {
                result.error = "unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'";
            } else {
                result.error = "unknown option '" + given.substr(0, given.find('=')) + "'";
            }
            return result;
        } else if (const OptionSpec* o = specOf(c)) {
            if (o->name == helpOption.name || o->name == versionOption.name) {
                (o->name == helpOption.name ? result.help : result.version) = true;
                return result;
            }
            result.line.options.push_back({std::string(o->name), o->valueName.empty() ? "" : optarg});
        }
    }
    for (int i = optind; i < argc; ++i) result.line.operands.push_back(words[static_cast<std::size_t>(i)]);
    return result;
}

std::string optionsHelp(std::span<const OptionSpec> specs) {
    const std::vector<OptionSpec> all = withCommonOptions(specs);
    std::vector<std::string> heads;
    for (const OptionSpec& o : all) {
        // Built by appending: GCC's -O3 warns falsely on "x" + string here.
        std::string head = o.letter ? std::string("-").append(1, o.letter).append(", ") : std::string("    ");
        head.append("--").append(o.name);
        if (!o.valueName.empty()) head.append(" ").append(o.valueName);
        heads.push_back(std::move(head));
    }
    // The texts start after the widest head, unless a line would then pass
    // the terminal's 79 columns: the widest heads then stand on lines of
    // their own, their texts under them.
    constexpr std::size_t columns = 79;
    std::size_t width = 0;
    for (std::size_t most = std::numeric_limits<std::size_t>::max();;) {
        width = 0;
        for (const std::string& head : heads)
            if (head.size() <= most) width = std::max(width, head.size());
        bool fits = true;
        for (const OptionSpec& o : all) {
            std::string_view help = o.help;
            for (std::size_t nl; fits; help.remove_prefix(nl + 1)) {
                nl = help.find('\n');
                fits = width + 4 + help.substr(0, nl).size() <= columns;
                if (nl == std::string_view::npos) break;
            }
        }
        if (fits || width == 0) break;
        most = width - 1;
    }
    std::string out;
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::string line = "  " + heads[i];
        if (heads[i].size() > width) {
            out += line + '\n';
            line.clear();
        }
        line.resize(width + 4, ' ');
        // A help text of several lines goes on under its first.
        std::string_view help = all[i].help;
        for (bool first = true;; first = false) {
            const std::size_t nl = help.find('\n');
            if (!first) line.assign(width + 4, ' ');
            out += line;
            out += help.substr(0, nl);
            out += '\n';
            if (nl == std::string_view::npos) break;
            help.remove_prefix(nl + 1);
        }
    }
    return out;
}

}  // namespace draftpen
