/*
 * Builds the bash completion script as one string, partly fixed shell text and partly text made
 * from programOptions() and subcommands(). bashCompletion() first gathers the values of all
 * options into a sorted map, then writes a shell case for each command with its options, and last
 * a case that picks the action for the option before the cursor. The names go into single-quoted
 * shell strings unescaped, so none may hold a quote.
 */
#include "cli/Completion.hpp"

#include <map>
#include <stdexcept>

#include "cli/Subcommands.hpp"

namespace draftpen {
namespace {

// The words offered when the current word starts with a dash. An option "feed" with letter f adds
// "-f --feed"; the common options are included.
std::string joinedNames(std::span<const OptionSpec> options) {
    std::string out;
    for (const OptionSpec& o : withCommonOptions(options)) {
        if (!out.empty()) out += ' ';
        if (o.letter) out.append("-").append(1, o.letter).append(" ");
        out.append("--").append(o.name);
    }
    return out;
}

// The options that take a value, as the shell sees them before it.
std::string valuedNames(std::span<const OptionSpec> options) {
    // Each name gets a space before it and the list one after it, because the script looks for "
    // $prev " in it: "--pdf" then matches only as a whole word. With no valued options the result
    // is a single space, which an empty prev, looked up as two spaces, does not match.
    std::string out;
    for (const OptionSpec& o : options) {
        if (o.valueName.empty()) continue;
        if (o.letter) out.append(" -").append(1, o.letter);
        out.append(" --").append(o.name);
    }
    return out + " ";
}

// Adds the shell action for each option with something to offer. Throws std::logic_error when a
// pattern already in the map has another action, so a clash in the table stops the script from
// being made.
void addValues(std::map<std::string, std::string>& cases, std::span<const OptionSpec> options) {
    for (const OptionSpec& o : options) {
        const ValueCompletion v = valueCompletion(o.name, o.valueName);
        // A value with nothing to offer (a number, a text) completes to nothing.
        if (o.valueName.empty() || v.kind == ValueKind::none) continue;
        std::string action;
        switch (v.kind) {
        case ValueKind::none: break;
        case ValueKind::file: action = "_draftpen_files"; break;
        // The $(lpstat ...) is only text here: the user's shell runs it at completion time, so the
        // queues are the current ones, and errors from lpstat are dropped.
        case ValueKind::printer: action = "_draftpen_words \"LPT1 $(lpstat -e 2>/dev/null)\""; break;
        case ValueKind::choice: action = "_draftpen_words '" + std::string(v.words) + "'"; break;
        }
        std::string pattern;
        if (o.letter) pattern.append("-").append(1, o.letter).append("|");
        pattern.append("--").append(o.name);
        // emplace leaves an entry that is already there alone, so an option shared by several
        // commands gives one line in the script.
        const auto [it, added] = cases.emplace(pattern, action);
        // One case for each name: an option of that name means the same in every command.
        if (!added && it->second != action)
            throw std::logic_error("--" + std::string(o.name) + " completes differently in two commands");
    }
}

// Whether the command's operands are files: any named operand is.
bool takesFiles(std::string_view operands) {
    // A capital letter marks a named operand: "[FILE]" counts, while an empty text or one all in
    // lower case does not.
    return operands.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != operands.npos;
}

}  // namespace

// The value's name is tested before the option's, so an option whose value is called FILE
// completes to file names whatever the option is called. A new option with fixed choices needs a
// line here, or it offers nothing.
ValueCompletion valueCompletion(std::string_view name, std::string_view valueName) {
    if (valueName == "FILE") return {ValueKind::file, {}};
    if (valueName == "QUEUE") return {ValueKind::printer, {}};
    if (name == "feed") return {ValueKind::choice, "continuous pages"};
    if (name == "paper") return {ValueKind::choice, "letter legal a4"};
    if (name == "date-order") return {ValueKind::choice, "mdy dmy"};
    return {};
}

std::string bashCompletion() {
    std::string commands;
    for (const Subcommand& c : subcommands()) commands.append(commands.empty() ? "" : " ").append(c.name);

    std::map<std::string, std::string> values;
    // The program's own options share the map with those of the commands, so they too must agree
    // on what a name completes to.
    addValues(values, programOptions());
    for (const Subcommand& c : subcommands()) addValues(values, c.options);

    // With "=" as a word break, "draftpen page --pdf=fo" arrives as the words draftpen, page,
    // --pdf, = and fo. With the cursor on fo, prev is "=", so the option is taken from two words
    // back. The command is read only once the cursor is past word 1, so a command name still being
    // typed counts as no command.
    std::string s =
        "# bash completion for draftpen: its commands, their options and the values\n"
        "# those take. Written by draftpen_completion from the program's own table.\n"
        "\n"
        "_draftpen_words() {\n"
        "    local IFS=$' \\t\\n'\n"
        "    mapfile -t COMPREPLY < <(compgen -W \"$1\" -- \"$cur\")\n"
        "}\n"
        "\n"
        "_draftpen_files() {\n"
        "    compopt -o filenames 2>/dev/null\n"
        "    mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
        "}\n"
        "\n"
        "_draftpen() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev= command= options valued files=false i\n"
        "    COMPREPLY=()\n"
        "    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
        "    # --name=value: the shell splits it at the = unless told not to.\n"
        "    if [[ $cur == = ]]; then\n"
        "        cur=\n"
        "    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
        "        prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
        "    elif [[ $cur == --*=* ]]; then\n"
        "        prev=${cur%%=*} cur=${cur#*=}\n"
        "    fi\n"
        "    ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[1]} != -* ]] && command=${COMP_WORDS[1]}\n"
        "    case $command in\n";
    // The empty pattern is the case of no command yet, where the program's own options apply and
    // files stays false.
    s += "    '')\n        options='" + joinedNames(programOptions()) + "'\n        valued='" +
         valuedNames(programOptions()) + "'\n        ;;\n";
    for (const Subcommand& c : subcommands()) {
        s.append("    ").append(c.name).append(")\n");
        s += "        options='" + joinedNames(c.options) + "'\n";
        s += "        valued='" + valuedNames(c.options) + "'\n";
        if (takesFiles(c.operands)) s += "        files=true\n";
        s += "        ;;\n";
    }
    // An unknown command completes to nothing. Otherwise a value is looked for first, as the word
    // after a valued option is its value even when it starts with a dash.
    s += "    *) return 0 ;;\n"
         "    esac\n"
         "    if [[ $valued == *\" $prev \"* ]]; then\n"
         "        case $prev in\n";
    for (const auto& [pattern, action] : values)
        s.append("        ").append(pattern).append(") ").append(action).append(" ;;\n");
    // The return after the inner case also covers options without a line there: after one that
    // takes a number, nothing is offered, rather than file names. The search for "--" stops before
    // the cursor, so a "--" still being typed does not end the options.
    s += "        esac\n"
         "        return 0\n"
         "    fi\n"
         "    # After --, every word is an operand.\n"
         "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "        [[ ${COMP_WORDS[i]} == -- ]] && { $files && _draftpen_files; return 0; }\n"
         "    done\n"
         "    if [[ $cur == -* ]]; then\n"
         "        _draftpen_words \"$options\"\n"
         "    elif [[ -z $command ]] && ((COMP_CWORD == 1)); then\n"
         "        _draftpen_words '" +
         commands +
         "'\n"
         "    elif $files; then\n"
         "        _draftpen_files\n"
         "    fi\n"
         "    return 0\n"
         "}\n"
         "\n"
         "complete -F _draftpen draftpen\n";
    return s;
}

}  // namespace draftpen
