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

std::optional<double> CommandLine::number(std::string_view name) const {
    for (auto it = options.rbegin(); it != options.rend(); ++it)
        if (it->name == name) return it->number;
    return std::nullopt;
}

std::vector<OptionSpec> withCommonOptions(std::span<const OptionSpec> specs) {
    std::vector<OptionSpec> all(specs.begin(), specs.end());
    all.push_back(helpOption);
    all.push_back(versionOption);
    return all;
}

namespace {

// getopt_long's view of the options: its table and its letters.
class GetoptTable {
public:
    explicit GetoptTable(const std::vector<OptionSpec>& all) {
        names_.reserve(all.size());  // the table points into them
        // "-": operands come back in order as code 1, whatever POSIXLY_CORRECT
        // says; ":": a missing value is told apart from an unknown option.
        letters_ = "-:";
        for (std::size_t i = 0; i < all.size(); ++i) {
            const OptionSpec& o = all[i];
            names_.emplace_back(o.name);
            const int takes = o.valueName.empty() ? no_argument : required_argument;
            const int code = o.letter ? o.letter : codeBase + static_cast<int>(i);
            table_.push_back({names_.back().c_str(), takes, nullptr, code});
            if (o.letter) letters_.append(1, o.letter).append(takes == required_argument ? ":" : "");
        }
        table_.push_back({nullptr, 0, nullptr, 0});
    }
    GetoptTable(const GetoptTable&) = delete;  // the table points into its own names
    GetoptTable& operator=(const GetoptTable&) = delete;
    const option* longOptions() const { return table_.data(); }
    const char* letters() const { return letters_.c_str(); }

private:
    std::vector<std::string> names_;
    std::vector<option> table_;
    std::string letters_;
};

// One reading of the words against the options, a getopt_long call a step.
class Parse {
public:
    Parse(std::span<const OptionSpec> specs, const std::vector<std::string>& args)
            : all_(withCommonOptions(specs)), table_(all_) {
        words_.emplace_back("draftpen");
        words_.insert(words_.end(), args.begin(), args.end());
        argv_.reserve(words_.size() + 1);
        for (std::string& w : words_) argv_.push_back(w.data());
        argv_.push_back(nullptr);
    }
    Parse(const Parse&) = delete;  // argv points into its own words
    Parse& operator=(const Parse&) = delete;

    CommandLineParse run() {
        optind = 0;  // a fresh scan, as each parse is a command of its own
        opterr = 0;  // the errors are worded here
        while (step()) {
        }
        if (result_.error.empty() && !result_.help && !result_.version) {
            for (int i = optind; i < argc(); ++i) result_.line.operands.push_back(words_[static_cast<std::size_t>(i)]);
            result_.error = numberError_;
        }
        return result_;
    }

private:
    int argc() const { return static_cast<int>(words_.size()); }

    // Reads one option or operand; false at the end, or once the parse is decided.
    bool step() {
        // With "-" first nothing is permuted: the next word is the one read.
        const std::size_t at = static_cast<std::size_t>(std::max(optind, 1));
        int index = -1;
        const int c = getopt_long(argc(), argv_.data(), table_.letters(), table_.longOptions(), &index);
        if (c == -1) return false;
        if (index >= 0 && at < words_.size()) {
            result_.error = abbreviation(words_[at], all_[static_cast<std::size_t>(index)]);
            if (!result_.error.empty()) return false;
        }
        if (c == 1) {
            result_.line.operands.emplace_back(optarg);
            return true;
        }
        if (c == ':' || c == '?') {
            result_.error = refusal(c);
            return false;
        }
        const OptionSpec* o = specOf(c);
        return !o || take(*o);
    }

    // Long names are taken whole only, so a new option never makes an old
    // abbreviation mean something else.
    static std::string abbreviation(const std::string& word, const OptionSpec& o) {
        if (word.substr(2, word.find('=') - 2) == o.name) return {};
        return "unknown option '" + word.substr(0, word.find('=')) + "'";
    }

    // The word getopt_long last read.
    std::string given() const {
        return optind >= 1 && optind <= argc() ? words_[static_cast<std::size_t>(optind - 1)] : "";
    }

    // Why getopt_long refused: a value missing (':'), or a word no option takes ('?').
    std::string refusal(int c) const {
        const std::string word = given();
        const OptionSpec* o = optopt ? specOf(optopt) : nullptr;
        if (c == ':')
            return "option '" + (o ? dashed(o->name) : word) + "' needs a value (" +
                   std::string(o ? o->valueName : "") + ")";
        if (o && word.rfind("--", 0) == 0) return "option '" + dashed(o->name) + "' takes no value";
        if (optopt && !o) return "unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'";
        return "unknown option '" + word.substr(0, word.find('=')) + "'";
    }

    const OptionSpec* specOf(int code) const {
        if (code >= codeBase && code < codeBase + static_cast<int>(all_.size()))
            return &all_[static_cast<std::size_t>(code - codeBase)];
        for (const OptionSpec& o : all_)
            if (o.letter && o.letter == code) return &o;
        return nullptr;
    }

    // Keeps an option and its value; false for --help and --version, which end the parse.
    bool take(const OptionSpec& o) {
        if (o.name == helpOption.name || o.name == versionOption.name) {
            (o.name == helpOption.name ? result_.help : result_.version) = true;
            return false;
        }
        CommandLine::Given g{std::string(o.name), o.valueName.empty() ? "" : optarg, std::nullopt};
        if (o.number) {
            g.number = readNumber(g.value, *o.number);
            if (!g.number && numberError_.empty())
                numberError_ = dashed(o.name) + " " + numberRefusal(*o.number, g.value);
        }
        result_.line.options.push_back(std::move(g));
        return true;
    }

    const std::vector<OptionSpec> all_;
    const GetoptTable table_;
    std::vector<std::string> words_;
    std::vector<char*> argv_;
    CommandLineParse result_;
    std::string numberError_;  // the first number given that does not fit
};

}  // namespace

CommandLineParse parseCommandLine(std::span<const OptionSpec> specs, const std::vector<std::string>& args) {
    return Parse(specs, args).run();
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
