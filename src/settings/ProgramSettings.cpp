/*
 * Turns the text of a settings file into a ProgramSettings, and sets single options by name for
 * the command line. readSettingsText checks the size and the nesting before the parser sees the
 * text, then sets key after key on a copy, which replaces the caller's settings only once the
 * paper as a whole fits. The helpers report a refusal as a text, empty for success, and
 * readSettingsText throws the first one as a SettingsError. The shared setters word their refusals
 * for the command line, with a leading "--" that asSetting takes off for the file.
 */
#include "settings/ProgramSettings.hpp"

#include <toml++/toml.h>

namespace draftpen {
namespace {

// The settings that take a number: what each may be, and where it goes.
struct NumberSetting {
    std::string_view name;
    NumberRule rule;
    // A plain function pointer, so the lambdas in the table capture nothing. It is called only
    // after `rule` has admitted the value.
    void (*set)(ProgramSettings& settings, double value);
};
// isSettingsOption, settingsNumberRule and setSettingsNumber all look names up here, so a row
// makes a name known to the three of them at once.
constexpr NumberSetting numberSettings[] = {
    {"cpi", pitchRule, [](ProgramSettings& s, double v) { s.paper.cpi = v; }},
    {"lpi", pitchRule, [](ProgramSettings& s, double v) { s.paper.lpi = v; }},
    {"checks-per-sheet", checksPerSheetRule,
     [](ProgramSettings& s, double v) { s.paper.checksPerSheet = static_cast<int>(v); }},
    {"form-height", formHeightRule, [](ProgramSettings& s, double v) { s.paper.formHeightIn = v; }},
};

const NumberSetting* numberSetting(std::string_view name) {
    for (const NumberSetting& setting : numberSettings)
        if (setting.name == name) return &setting;
    // Null is an ordinary answer: callers use it to tell the numeric settings from the others.
    return nullptr;
}

std::string lineOf(std::string_view fileName, const toml::source_region& where) {
    std::string t(fileName);
    t.append(" line ").append(std::to_string(where.begin.line));
    return t;
}

// A number of the file read as the number it is: an integer, or a float
// where the setting takes fractions.
std::optional<double> tomlNumber(const toml::node& value, bool whole = false) {
    // An integer does for both kinds, so cpi = 17 and cpi = 17.0 give the same pitch. With `whole`
    // set, 3.0 is refused for being written as a float, though its value is whole.
    if (const auto* i = value.as_integer()) return static_cast<double>(i->get());
    if (const auto* f = value.as_floating_point(); f && !whole) return f->get();
    return std::nullopt;
}

// One field of a Positive Pay record: a name ("check"), or a table of
// field or text, width, align, fill and cents.
std::string payFieldSpec(const toml::node& node, PayColumnSpec& spec) {
    if (const auto* name = node.as_string()) {
        const std::optional<PayField> f = payFieldNamed(name->get());
        // A text column needs its words, which a bare name cannot carry, so "text" is refused here
        // and has to be written as a table, { text = "H" }.
        if (!f || *f == PayField::text) return "'" + name->get() + "' is no field";
        spec.field = *f;
        return {};
    }
    const toml::table* t = node.as_table();
    if (!t) return "a field is a name in quotes or a table such as { field = \"check\", width = 10 }";
    bool named = false;
    for (auto&& [key, value] : *t) {
        const std::string k(key.str());
        if (k == "field" || k == "text") {
            const auto* s = value.as_string();
            if (!s) return k + " takes a text in quotes";
            // TOML itself refuses the same key twice, so what this catches is a table with both
            // field and text, in either order.
            if (named) return "a field has either field or text, once";
            named = true;
            if (k == "text") {
                spec.field = PayField::text;
                spec.text = s->get();
                continue;
            }
            const std::optional<PayField> f = payFieldNamed(s->get());
            if (!f || *f == PayField::text)
                return "'" + s->get() +
                       "' is no field (account, routing, check, date, amount, payee, indicator, count, total)";
            spec.field = *f;
        } else if (k == "width") {
            const auto* i = value.as_integer();
            if (!i || i->get() < 1 || i->get() > 1000) return "width takes a whole number from 1 to 1000";
            spec.width = static_cast<int>(i->get());
        } else if (k == "align") {
            const auto* s = value.as_string();
            if (!s || (s->get() != "left" && s->get() != "right")) return "align takes \"left\" or \"right\"";
            spec.alignRight = s->get() == "right";
        } else if (k == "fill") {
            const auto* s = value.as_string();
            // size() counts bytes, so an accented letter, two bytes or more in UTF-8, already
            // fails the length test. The comparisons then leave printable ASCII, from space to
            // tilde.
            if (!s || s->get().size() != 1 || static_cast<unsigned char>(s->get()[0]) < ' ' ||
                static_cast<unsigned char>(s->get()[0]) > '~')
                return "fill takes one character in quotes, such as \" \" or \"0\"";
            spec.fill = s->get()[0];
        } else if (k == "cents") {
            const auto* b = value.as_boolean();
            if (!b) return "cents takes true or false";
            spec.cents = b->get();
        } else {
            return "'" + k + "' is no key of a field (field, text, width, align, fill, cents)";
        }
    }
    if (!named) return "a field needs field or text";
    // A text of its own is as wide as it is, unless told otherwise.
    if (spec.field == PayField::text && spec.width == 0) spec.width = static_cast<int>(spec.text.size());
    return {};
}

std::string payRecord(const toml::node& node, std::vector<PayColumnSpec>& specs) {
    const toml::array* fields = node.as_array();
    if (!fields) return "takes a list of fields in brackets";
    // The file's list replaces the columns already there and does not add to them. A refusal
    // halfway leaves the list part filled, which goes no further because readSettingsText then
    // drops the whole format.
    specs.clear();
    for (const toml::node& f : *fields) {
        PayColumnSpec spec;
        if (std::string why = payFieldSpec(f, spec); !why.empty()) return why;
        specs.push_back(std::move(spec));
    }
    return {};
}

// The [positive-pay] table over `format`; "line N: what is wrong" or empty.
std::string readPositivePay(const toml::table& table, PositivePayFormat& format, std::string_view fileName) {
    for (auto&& [key, value] : table) {
        const std::string k(key.str());
        const std::string where = lineOf(fileName, key.source()) + ": positive-pay." + k + " ";
        // Null when the value is not a string; the branches that want a string test it before use.
        const auto* s = value.as_string();
        std::string why;
        if (k == "columns" || k == "header-record" || k == "trailer-record") {
            why = payRecord(value, k == "columns"         ? format.columns
                                   : k == "header-record" ? format.headerRecord
                                                          : format.trailerRecord);
        } else if (k == "header") {
            const auto* b = value.as_boolean();
            if (b)
                format.header = b->get();
            else
                why = "takes true or false";
        } else if (k == "format") {
            if (s && (s->get() == "fixed" || s->get() == "csv"))
                format.fixedWidth = s->get() == "fixed";
            else
                why = "takes \"fixed\" or \"csv\"";
        } else if (k == "line-end") {
            if (s && (s->get() == "crlf" || s->get() == "lf"))
                format.lineEnd = s->get() == "lf" ? "\n" : "\r\n";
            else
                why = "takes \"crlf\" or \"lf\"";
        } else if (k == "account-number" || k == "routing-number" || k == "date-format" || k == "issue-code" ||
                   k == "void-code") {
            if (!s) {
                why = "takes a text in quotes";
            } else if (k == "account-number") {
                format.accountNumber = s->get();
            } else if (k == "routing-number") {
                format.routingNumber = s->get();
            } else if (k == "date-format") {
                format.dateFormat = s->get();
            } else if (k == "issue-code") {
                format.issueCode = s->get();
            } else {
                format.voidCode = s->get();
            }
        } else {
            return lineOf(fileName, key.source()) + ": '" + k +
                   "' is no key of [positive-pay] (format, account-number, routing-number, date-format, "
                   "issue-code, void-code, line-end, header, columns, header-record, trailer-record)";
        }
        if (!why.empty()) return where + why;
    }
    // The keys were judged one by one above; this judges the finished format, which no single line
    // answers for, so the message names the file alone.
    if (const Result<void> ok = checkPositivePay(format); !ok) return std::string(fileName) + ": " + ok.error().reason;
    return {};
}

// The paper option's own message, worded for a setting: "cpi needs ..."
// rather than "--cpi needs ...".
std::string asSetting(std::string why) {
    // An empty text passes through unchanged, so success stays success.
    if (why.starts_with("--")) why.erase(0, 2);
    return why;
}

// Sets one key from its value, taken as the kind of value the key takes;
// why not, worded for the file: "cpi takes a number", "cpi needs ...".
std::string setFromToml(ProgramSettings& s, std::string_view key, const toml::node& value) {
    const std::string name(key);
    // The rule is fetched before the value is read because its `whole` decides whether a float is
    // accepted at all; the range is tested afterwards, in setSettingsNumber.
    if (const NumberRule* rule = settingsNumberRule(key)) {
        const std::optional<double> n = tomlNumber(value, rule->whole);
        if (!n) return name + (rule->whole ? " takes a whole number" : " takes a number");
        return asSetting(setSettingsNumber(s, key, *n));
    }
    if (key == "offset") {
        const toml::array* pair = value.as_array();
        std::optional<double> x, y;
        // The comma puts both assignments under the one condition. A list of one or three numbers
        // leaves x and y unset and so gets the same refusal as a value that is no list.
        if (pair && pair->size() == 2) x = tomlNumber(*pair->get(0)), y = tomlNumber(*pair->get(1));
        if (!x || !y) return "offset takes two numbers, [X, Y] in inches";
        return asSetting(setPaperOffset(s.paper, *x, *y));
    }
    if (key == "lf-returns") {
        const auto* b = value.as_boolean();
        if (!b) return "lf-returns takes true or false";
        s.paper.lfReturns = b->get();
        return {};
    }
    // The remaining keys, such as printer, feed and paper, take a string and share the command
    // line's setter, so both places accept the same values.
    const auto* text = value.as_string();
    if (!text) return name + " takes a text in quotes";
    return asSetting(setSettingsOption(s, key, text->get()));
}

// A settings file holds a few lines; one far larger is no settings file,
// and one cut at the disk's read limit would lose its last lines unsaid.
constexpr std::size_t settingsLimit = std::size_t{64} << 10;
// Deeper than any setting goes: the parser recurses for each level, so a
// key dotted a hundred thousand times deep would end the program.
constexpr int depthLimit = 32;

// The line where the text nests deeper than depthLimit (brackets, braces
// and the dots of a key), or 0; quoted texts and comments are passed over.
std::size_t tooDeepAt(std::string_view text) {
    std::size_t line = 1;
    // Brackets and braces stay open across lines, while dots start again at each newline. The
    // three are added up against the limit: [a.b.c] reaches one bracket and two dots, 3 in all.
    int brackets = 0, braces = 0, dots = 0;
    bool value = false;  // after a key's "=", where a dot is a number's
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            dots = 0;
            value = false;
        } else if (c == '#') {
            while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
        } else if (c == '"' || c == '\'') {
            const std::string_view triple = c == '"' ? "\"\"\"" : "'''";
            // substr stops at the end of the text, so asking for three characters near the end is
            // allowed.
            const bool multiline = text.substr(i, 3) == triple;
            for (i += multiline ? 3 : 1; i < text.size(); ++i) {
                // Only double quotes know escapes: there \" does not end the text, while in single
                // quotes a backslash is an ordinary character.
                if (c == '"' && text[i] == '\\') {
                    ++i;
                } else if (multiline ? text.substr(i, 3) == triple : text[i] == c) {
                    // Moves to the last of the three closing quotes; the outer loop's own step
                    // then goes past it.
                    if (multiline) i += 2;
                    break;
                } else if (text[i] == '\n') {
                    if (!multiline) break;
                    ++line;
                }
            }
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            // An unmatched closing bracket is left to the parser. Counting below zero here would
            // hide as many levels opened later.
            brackets -= brackets > 0 ? 1 : 0;
        } else if (c == '{') {
            ++braces;
        } else if (c == '}') {
            braces -= braces > 0 ? 1 : 0;
        } else if (c == '=') {
            // In cpi = 16.5 the dot after the sign belongs to a number and is not counted. Inside
            // braces more keys can follow, so dots count there again.
            value = brackets == 0 && braces == 0;
        } else if (c == '.' && (!value || braces > 0)) {
            ++dots;
        }
        // Tested as the scan goes, so the line returned is the one that first passes the limit: 32
        // open brackets are let through, the 33rd is not.
        if (brackets + braces + dots > depthLimit) return line;
    }
    return 0;
}

}  // namespace

// The [positive-pay] table is not among these names, as readSettingsText deals with it before
// asking here. The paper option grid is left out, so a settings file that has it is refused.
bool isSettingsOption(std::string_view name) {
    return numberSetting(name) != nullptr || name == "printer" || name == "feed" || name == "journal" ||
           name == "date-order" || (isPaperOption(name) && name != "grid");
}

std::string setSettingsOption(ProgramSettings& s, std::string_view name, std::string_view value) {
    if (name == "printer") {
        if (value.empty()) return "--printer needs a queue name, an ipp:// address or LPT1";
        s.printer = value;
        return {};
    }
    if (name == "feed") {
        const std::optional<PaperFeed> feed = paperFeedNamed(value);
        if (!feed) return "--feed needs pages or continuous, not '" + std::string(value) + "'";
        s.feed = feed;
        return {};
    }
    if (name == "journal") {
        if (value.empty()) return "--journal needs a file name";
        s.journal = value;
        return {};
    }
    if (name == "date-order") {
        if (value == "mdy") {
            s.dateOrder = DateOrder::mdy;
        } else if (value == "dmy") {
            s.dateOrder = DateOrder::dmy;
        } else {
            return "--date-order needs mdy or dmy, not '" + std::string(value) + "'";
        }
        return {};
    }
    // A name not matched above goes to the paper options. That includes cpi and the other numeric
    // settings when they are given as text; a number already read goes through setSettingsNumber.
    return setPaperOption(s.paper, name, value);
}

const NumberRule* settingsNumberRule(std::string_view name) {
    const NumberSetting* setting = numberSetting(name);
    // The rule lies in the constant table, so the pointer holds for the whole run.
    return setting ? &setting->rule : nullptr;
}

std::string setSettingsNumber(ProgramSettings& s, std::string_view name, double value) {
    const NumberSetting* setting = numberSetting(name);
    if (!setting) return "--" + std::string(name) + " takes no number";
    // Asked before the setter runs, so a refused number leaves the settings as they were.
    if (!setting->rule.admits(value))
        return "--" + std::string(name) + " " + numberRefusal(setting->rule, numberShown(value));
    setting->set(s, value);
    return {};
}

void readSettingsText(ProgramSettings& settings, std::string_view text, std::string_view fileName) {
    // The limit is 65536 bytes, and a text of just that size still passes; the shift by 10 turns
    // it back into 64 for the message.
    if (text.size() > settingsLimit)
        throw SettingsError(std::string(fileName) + ": larger than " + std::to_string(settingsLimit >> 10) +
                            " KiB, which no settings file needs; nothing of it is taken");
    // Has to come before toml::parse, whose recursion it bounds. Lines count from 1, so 0 is free
    // to mean that nothing nests too deep.
    if (const std::size_t line = tooDeepAt(text))
        throw SettingsError(std::string(fileName) + " line " + std::to_string(line) + ": nested deeper than " +
                            std::to_string(depthLimit) + " levels, which no setting is");
    toml::table table;
    try {
        table = toml::parse(text, std::string_view(fileName));
    } catch (const toml::parse_error& e) {
        throw SettingsError(lineOf(fileName, e.source()) + ": " + std::string(e.description()));
    }
    // Starting from the caller's values, not from fresh defaults, lets keys the text does not name
    // keep what they had.
    ProgramSettings s = settings;
    // The later line of checks-per-sheet and form-height (the table is in key order).
    std::string formsLine;
    toml::source_index formsLineNumber = 0;
    for (auto&& [key, value] : table) {
        const std::string name(key.str());
        const std::string where = lineOf(fileName, key.source());
        if (name == "positive-pay") {
            const toml::table* pay = value.as_table();
            if (!pay) throw SettingsError(where + ": positive-pay is a table, [positive-pay]");
            // Begins with the layout in force, so a table with only account-number changes nothing
            // else. A new object is made because copies of the settings share the old one through
            // their pointers.
            auto layout = std::make_shared<PositivePayFormat>(s.bankLayout());
            if (std::string why = readPositivePay(*pay, *layout, fileName); !why.empty()) throw SettingsError(why);
            s.positivePay = std::move(layout);
            continue;
        }
        if (!isSettingsOption(name))
            throw SettingsError(std::string(where).append(": '").append(name).append(
                "' is no setting (printer, feed, cpi, lpi, paper, offset, lf-returns, checks-per-sheet, "
                "form-height, journal, date-order, [positive-pay])"));
        if (std::string why = setFromToml(s, name, value); !why.empty())
            throw SettingsError(std::string(where).append(": ").append(why));
        if (name == "printer") s.printerSource = where;
        // The source is noted only after the value was accepted. Keys for which paperSource gives
        // null have none to note.
        if (std::string* source = paperSource(s.paper, name)) *source = where;
        if ((name == "checks-per-sheet" || name == "form-height") && key.source().begin.line > formsLineNumber) {
            formsLine = where;
            formsLineNumber = key.source().begin.line;
        }
    }
    // Waits until all keys are set, because the fit depends on several together and a half-set
    // paper could be refused wrongly.
    if (const std::optional<PaperMisfit> misfit = paperMisfit(s.paper)) {
        // Forms that do not fit are the forms' keys' to answer for.
        const bool forms = misfit->option == "form-height" && !formsLine.empty();
        // A misfit of another option, or of forms that no key in this text set, names the file
        // without a line.
        throw SettingsError((forms ? formsLine : std::string(fileName)) + ": " + asSetting(misfit->reason));
    }
    settings = s;
}

ProgramSettings loadProgramSettings(Disk& disk) {
    ProgramSettings settings;
    const std::string name(programSettingsFileName);
    const Result<std::optional<std::string>> text = disk.readFile(name);
    // A read error stops here, while an absent file arrives as an empty optional and leaves the
    // defaults.
    if (!text) throw SettingsError(name + ": " + text.error().reason);
    if (*text) readSettingsText(settings, **text, name);
    return settings;
}

}  // namespace draftpen
