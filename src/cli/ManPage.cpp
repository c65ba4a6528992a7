/*
 * Fills a man page template from the subcommand table and turns plain text into roff. manPage()
 * copies the template line by line, replaces the marker lines with generated synopses, option
 * lists and exit statuses, and throws ManPageError when a required list is absent or repeated.
 * Help texts and status meanings go through wordsOf(), which splits and escapes them, and then
 * filled(), which joins the words into lines.
 */
#include "cli/ManPage.hpp"

#include <algorithm>
#include <cctype>
#include <set>
#include <span>
#include <vector>

#include "cli/CommandLine.hpp"
#include "cli/Subcommands.hpp"

namespace draftpen {
namespace {

// The markers start with roff's comment sequence, so a formatter ignores one left in the page.
// They are compared with the whole line: trailing spaces make it ordinary text, and this marker
// does not match the longer one below.
constexpr std::string_view synopsisMarker = ".\\\" @synopsis";
constexpr std::string_view programSynopsisMarker = ".\\\" @synopsis-program";
// The register program's own options are listed under this name.
constexpr std::string_view programName = "program";
// Ends in a space, as the name follows directly: what comes after this prefix is taken whole as
// the command's name.
constexpr std::string_view optionsMarker = ".\\\" @options ";
constexpr std::string_view exitStatusMarker = ".\\\" @exit-status";
constexpr std::size_t lineLimit = 80;

// "--pdf" becomes "\-\-pdf", which prints as real minus signs, and a backslash becomes "\e". Apply
// it once only, to plain text: a second pass would escape the backslashes of the first, and roff
// font changes would print as text.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out.push_back(c);
    }
    return out;
}

// Words (already roff) joined into lines of at most 80 bytes; a line that
// would start with a request's dot or quote is guarded.
std::string filled(const std::vector<std::string>& words) {
    std::string out, line;
    auto flush = [&] {
        if (line.empty()) return;
        // "\&" prints nothing and has no width, but it keeps the dot or quote from being the first
        // character, where roff would read a request and drop the text.
        if (line[0] == '.' || line[0] == '\'') line.insert(0, "\\&");
        out.append(line).append("\n");
        line.clear();
    };
    for (const std::string& w : words) {
        // The 1 is the joining space: a line of 70 bytes still takes a word of 9, making 80, but a
        // word of 10 starts a new line. Sizes are those of the escaped words.
        if (!line.empty() && line.size() + 1 + w.size() > lineLimit) flush();
        if (!line.empty()) line.push_back(' ');
        line += w;
    }
    flush();
    return out;
}

// Runs of spaces and line ends give no empty words. Each word is escaped only after the split, so
// filled() must get these words as they are.
std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\n') {
            if (!word.empty()) words.push_back(escaped(word));
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(escaped(word));
    return words;
}

// "--name VALUE" in bold and italic, with its letter: "-h, --help".
std::string optionHead(const OptionSpec& o) {
    // An option "checks" without a letter and with the value N gives "\fB\-\-checks\fR \fIN\fR".
    // It must stay on one line, since .TP takes just the next line as its tag.
    std::string head;
    if (o.letter) head.append("\\fB\\-").append(1, o.letter).append("\\fR, ");
    head.append("\\fB\\-\\-").append(escaped(o.name)).append("\\fR");
    if (!o.valueName.empty()) head.append(" \\fI").append(escaped(o.valueName)).append("\\fR");
    return head;
}

// The help line as a sentence: capital first letter, full stop.
std::string sentence(std::string_view help) {
    std::string s(help);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 can be as plain char.
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (!s.empty() && s.back() != '.') s.push_back('.');
    return s;
}

// Unlike optionSynopsis(), this includes the common options, so --help and --version are described
// under every command but stay out of the synopsis.
std::string optionList(std::span<const OptionSpec> options) {
    std::string out;
    for (const OptionSpec& o : withCommonOptions(options)) {
        out += ".TP\n" + optionHead(o) + "\n" + filled(wordsOf(sentence(o.help)));
    }
    return out;
}

// Operands as the usage line has them, their names in italics: [\fIFILE\fR].
std::string operandsText(std::string_view operands) {
    // The font changes where letters begin and end. The text is escaped before the changes go in,
    // or their own backslashes would be escaped too.
    std::string out;
    bool inName = false;
    for (char c : escaped(operands)) {
        const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
        if (letter != inName) out += letter ? "\\fI" : "\\fR";
        inName = letter;
        out.push_back(c);
    }
    if (inName) out += "\\fR";
    return out;
}

// [--option VALUE]..., each option on a line of its own.
std::string optionSynopsis(std::span<const OptionSpec> options) {
    std::string out;
    for (const OptionSpec& o : options) {
        out.append(".OP \\-\\-").append(escaped(o.name));
        if (!o.valueName.empty()) out.append(" ").append(escaped(o.valueName));
        out.append("\n");
    }
    return out;
}

// draftpen NAME [--option VALUE]... OPERANDS.
std::string synopsisLines(const Subcommand& c) {
    // The quotes make "draftpen page" a single argument of .SY; .YS closes the synopsis it opens.
    std::string out = ".SY \"draftpen " + escaped(c.name) + "\"\n" + optionSynopsis(c.options);
    if (!c.operands.empty()) out.append(operandsText(c.operands)).append("\n");
    return out + ".YS\n";
}

// One command's statuses, each a tagged paragraph under its name.
std::string exitStatusList(std::string_view who, std::span<const ExitStatus> statuses) {
    // .RS and .RE must stay paired, or the indent would carry over into the next command's
    // statuses.
    std::string out = ".PP\n.B " + escaped(who) + "\n.RS\n";
    for (const ExitStatus& e : statuses)
        out += ".TP\n.B " + std::to_string(e.status) + "\n" + filled(wordsOf(e.meaning));
    return out + ".RE\n";
}

}  // namespace

std::string roffText(std::string_view text) { return filled(wordsOf(text)); }

std::string manPage(std::string_view pageTemplate) {
    std::string out;
    // The names whose option lists are already written, "program" among them. A failed insert
    // reveals a repeat, and the checks after the loop find what is absent.
    std::set<std::string_view> listed;
    bool statusesListed = false;
    while (!pageTemplate.empty()) {
        const std::size_t nl = pageTemplate.find('\n');
        const std::string_view line = pageTemplate.substr(0, nl);
        // The last line may lack its line end. Then nl is npos, and nl + 1 would wrap to 0, remove
        // nothing and loop forever, so the whole rest is removed instead.
        pageTemplate.remove_prefix(nl == std::string_view::npos ? pageTemplate.size() : nl + 1);
        if (line == synopsisMarker) {
            for (const Subcommand& c : subcommands()) out += synopsisLines(c);
        } else if (line == exitStatusMarker) {
            if (statusesListed) throw ManPageError("the page lists the exit statuses twice");
            statusesListed = true;
            out += exitStatusList("draftpen", programExitStatuses());
            for (const Subcommand& c : subcommands())
                out += exitStatusList("draftpen " + std::string(c.name), c.exitStatuses);
        } else if (line == programSynopsisMarker) {
            out += optionSynopsis(programOptions());
        } else if (line.substr(0, optionsMarker.size()) == optionsMarker &&
                   line.substr(optionsMarker.size()) == programName) {
            // This branch stands before the general one, which would look for "program" among the
            // subcommands and fail.
            if (!listed.insert(programName).second) throw ManPageError("the page lists the program's options twice");
            out += optionList(programOptions());
        } else if (line.substr(0, optionsMarker.size()) == optionsMarker) {
            const std::string_view name = line.substr(optionsMarker.size());
            const auto all = subcommands();
            const auto it = std::find_if(all.begin(), all.end(), [&](const Subcommand& c) { return c.name == name; });
            if (it == all.end())
                throw ManPageError("the page lists the options of no command '" + std::string(name) + "'");
            if (!listed.insert(it->name).second)
                throw ManPageError("the page lists the options of '" + std::string(name) + "' twice");
            out += optionList(it->options);
        } else {
            out.append(line).append("\n");
        }
    }
    // Absence can be told only once the whole template is read. The throw discards the page built
    // so far, so a caller gets a complete page or none.
    if (!statusesListed) throw ManPageError("the page has no '" + std::string(exitStatusMarker) + "' line");
    if (!listed.count(programName))
        throw ManPageError("the page has no '" + std::string(optionsMarker) + std::string(programName) + "' line");
    // A subcommand newly added to the table makes this throw until the template has an options
    // line for it.
    for (const Subcommand& c : subcommands())
        if (!listed.count(c.name))
            throw ManPageError("the page has no '" + std::string(optionsMarker) + std::string(c.name) + "' line");
    return out;
}

}  // namespace draftpen
