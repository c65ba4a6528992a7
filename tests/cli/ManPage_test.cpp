/*
 * Holds the man page against the commands' own help texts and exit status tables. Small readers
 * turn the roff page and the --help output into the same form, pairs of head and text, so that
 * they can be compared entry by entry. The tests of the built page get it from builtPage(), which
 * needs DRAFTPEN_BINARY set and the page already built. The others hand short texts made up here
 * to manPage() and roffText().
 */
#include "cli/ManPage.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "cli/Subcommands.hpp"

namespace draftpen {
namespace {

// roff text as it reads: font changes dropped, escapes undone.
std::string plain(std::string_view roff) {
    std::string out;
    for (std::size_t i = 0; i < roff.size(); ++i) {
        // A backslash that is the last character has nothing to escape and is kept.
        if (roff[i] != '\\' || i + 1 >= roff.size()) {
            out.push_back(roff[i]);
            continue;
        }
        // Steps past the backslash, so an escaped one is not looked at twice: "a\eb" becomes
        // "a\b". An escape unknown here keeps its backslash and so shows up as a difference when
        // texts are compared.
        const char e = roff[++i];
        if (e == 'f' && i + 1 < roff.size())
            ++i;  // \fB, \fI, \fR
        else if (e == '-')
            out.push_back('-');
        else if (e == 'e')
            out.push_back('\\');
        else if (e != '&')
            out.append("\\").push_back(e);
    }
    return out;
}

// Each ".TP" entry of a section: its head and its text, as they read.
using Entries = std::vector<std::pair<std::string, std::string>>;

Entries manEntries(const std::string& page, const std::string& section) {
    Entries entries;
    std::istringstream in(page);
    std::string line;
    bool inSection = false;
    bool inEntry = false;  // text lines after a .TP head are its text, up to the next request
    while (std::getline(in, line)) {
        // Every heading decides anew, so the next .SS or any .SH ends the section.
        if (line.rfind(".SS ", 0) == 0 || line.rfind(".SH ", 0) == 0) inSection = line == ".SS " + section;
        if (!inSection) continue;
        if (line == ".TP") {
            // The line after .TP is the head; reading it here keeps the loop from taking it for
            // text.
            std::getline(in, line);
            entries.emplace_back(plain(line), "");
            inEntry = true;
        } else if (!line.empty() && line[0] == '.') {
            inEntry = false;
        } else if (inEntry) {
            std::string& text = entries.back().second;
            // Joining with one blank undoes the line breaks that roff text is wrapped with.
            text.append(text.empty() ? "" : " ").append(plain(line));
        }
    }
    return entries;
}

// The options of --help: "  --cpi N     the pitch" as head and text, a help
// of several lines as one.
Entries helpEntries(const std::string& help) {
    Entries entries;
    // 10 is the length of the marker with its two newlines, so reading starts at the first option.
    std::istringstream in(help.substr(help.find("\nOptions:\n") + 10));
    std::string line;
    // Learned from the entries as they are read. No line can start at npos, so the first line is
    // never taken for the continuation of a help.
    std::size_t helpColumn = std::string::npos;
    bool headAlone = false;  // the last line was a head too wide to have its help beside it
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos) break;
        if (headAlone) {
            entries.back().second = line.substr(start);
            helpColumn = start;
            headAlone = false;
            continue;
        }
        // This has to come before the search for a gap, which would take a continuation line
        // without two blanks in a row for a head standing alone.
        if (start == helpColumn && !entries.empty()) {  // a help's next line
            // Appended, not " " + ...: GCC's -O3 warns falsely on that here.
            entries.back().second.append(" ").append(line, start);
            continue;
        }
        // Two blanks end the head; inside it, as in "-c, --command CMD", there are only single
        // ones.
        const std::size_t gap = line.find("  ", start);
        if (gap == std::string::npos) {
            entries.emplace_back(line.substr(start), "");
            headAlone = true;
            continue;
        }
        helpColumn = line.find_first_not_of(' ', gap);
        if (helpColumn == std::string::npos) break;
        entries.emplace_back(line.substr(start, gap - start), line.substr(helpColumn));
    }
    return entries;
}

// Throws when the variable or the file is not there, so a wrong setup is not mistaken for a page
// without entries. The page is looked for in doc, next to the binary.
std::string builtPage() {
    const char* binary = std::getenv("DRAFTPEN_BINARY");
    if (!binary) throw std::runtime_error("DRAFTPEN_BINARY must name the built draftpen (CTest sets it)");
    const auto path = std::filesystem::path(binary).parent_path() / "doc" / "draftpen.1";
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("the built man page is missing: " + path.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ManPage, TheBuiltPageDescribesEveryOptionAsTheHelpDoes) {
    const std::string page = builtPage();
    for (const Subcommand& c : subcommands()) {
        SCOPED_TRACE(std::string(c.name));
        const Entries fromHelp = helpEntries(subcommandHelp(c));
        const Entries inPage = manEntries(page, "draftpen " + std::string(c.name));
        // Has to stop here on a difference, because the loop uses one index for both lists.
        ASSERT_EQ(inPage.size(), fromHelp.size()) << page;
        for (std::size_t i = 0; i < fromHelp.size(); ++i) {
            const auto& [head, help] = fromHelp[i];
            EXPECT_EQ(inPage[i].first, head);
            std::string sentence = help;
            // The page makes a sentence of each help: "print the stubs" becomes "Print the stubs."
            // The cast to unsigned char is needed because toupper is undefined for negative
            // values.
            sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
            EXPECT_EQ(inPage[i].second, sentence + (sentence.back() == '.' ? "" : ".")) << head;
        }
        // And its synopsis names every option.
        const std::string synopsis = page.substr(page.find(".SY \"draftpen " + std::string(c.name) + "\""));
        // The search ends at .YS, so an option named only in a later command's synopsis does not
        // count. plain() turns "\-\-" into "--" first.
        for (const OptionSpec& o : c.options)
            EXPECT_EQ(plain(synopsis.substr(0, synopsis.find(".YS"))).find(".OP --" + std::string(o.name)) ==
                          std::string::npos,
                      false)
                << o.name;
    }
}

TEST(ManPage, EveryCommandNeedsItsListOnce) {
    // The least that manPage() takes: a mark for the program, one for each subcommand under its
    // heading, and one for the exit statuses. Each check below drops, doubles or misnames a single
    // mark.
    std::string all = ".\\\" @options program\n";
    for (const Subcommand& c : subcommands())
        all += ".SS draftpen " + std::string(c.name) + "\n.\\\" @options " + std::string(c.name) + "\n";
    const std::string statuses = ".\\\" @exit-status\n";
    all += statuses;
    EXPECT_NO_THROW(manPage(all));
    EXPECT_THROW(manPage(all.substr(0, all.size() - statuses.size())), ManPageError);
    EXPECT_THROW(manPage(all + statuses), ManPageError);
    const std::string first = ".\\\" @options " + std::string(subcommands().front().name) + "\n";
    std::string missing = all;
    missing.erase(missing.find(first), first.size());
    EXPECT_THROW(manPage(missing), ManPageError);
    EXPECT_THROW(manPage(all + first), ManPageError);
    EXPECT_THROW(manPage(all + ".\\\" @options frobnicate\n"), ManPageError);
    // The program's mark is the first line, so cutting up to the first newline removes just that.
    EXPECT_THROW(manPage(all.substr(all.find('\n') + 1)), ManPageError);  // the program's own options too
    // Everything else of the template is kept as it is.
    EXPECT_EQ(manPage(all + ".SH FILES\n.B LPT1\n\\- x\n").substr(manPage(all).size()), ".SH FILES\n.B LPT1\n\\- x\n");
}

// The EXIT STATUS section as it reads: for each command, its statuses and
// what each means.
std::map<std::string, std::vector<std::pair<int, std::string>>> exitStatuses(const std::string& page) {
    std::map<std::string, std::vector<std::pair<int, std::string>>> out;
    std::istringstream in(page.substr(page.find(".SH EXIT STATUS\n")));
    std::string line, command;
    // Takes the section's own heading, which would otherwise end the loop at once.
    std::getline(in, line);
    while (std::getline(in, line) && line.rfind(".SH ", 0) != 0) {
        if (line == ".PP") {
            std::getline(in, line);
            command = plain(line.substr(3));  // .B draftpen page
            // Indexing alone creates the entry, so a command without any status still counts in
            // the size compared at the end.
            out[command];
        } else if (line == ".TP") {
            std::getline(in, line);
            out[command].emplace_back(std::stoi(line.substr(3)), "");
        } else if (!line.empty() && line[0] != '.' && !command.empty()) {
            std::string& text = out[command].back().second;
            text.append(text.empty() ? "" : " ").append(plain(line));
        }
    }
    return out;
}

TEST(ManPage, TheBuiltPageGivesEveryCommandsExitStatuses) {
    const auto inPage = exitStatuses(builtPage());
    auto expect = [&](const std::string& who, std::span<const ExitStatus> table) {
        SCOPED_TRACE(who);
        // An ASSERT leaves only this lambda, so the commands after a failing one are still
        // checked.
        ASSERT_TRUE(inPage.count(who));
        const auto& listed = inPage.at(who);
        ASSERT_EQ(listed.size(), table.size());
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(listed[i].first, table[i].status);
            EXPECT_EQ(listed[i].second, table[i].meaning);
        }
        // Success and a usage error, and a failure, for every command.
        ASSERT_GE(table.size(), 3u);
        EXPECT_EQ(table[0].status, 0);
        EXPECT_EQ(table[1].status, 1);
        EXPECT_EQ(table[2].status, 2);
    };
    expect("draftpen", programExitStatuses());
    for (const Subcommand& c : subcommands()) expect("draftpen " + std::string(c.name), c.exitStatuses);
    // One more for the program itself; a command on the page that no table knows would break the
    // count.
    EXPECT_EQ(inPage.size(), subcommands().size() + 1);
}

TEST(ManPage, TextBecomesLinesRoffDoesNotTakeForRequests) {
    struct Case {
        std::string text, roff;
    };
    // A dot or a quote at the start of a line would be a request to roff, hence the "\&" before
    // it. In the long case 50 + 1 + 29 = 80 characters still make one line, and " c" would make it
    // 82, so c moves down.
    const std::vector<Case> cases{
        {"the pitch -- in cpi", "the pitch \\-\\- in cpi\n"},
        {"a\\b", "a\\eb\n"},
        {".dot first", "\\&.dot first\n"},
        {"'quote first", "\\&'quote first\n"},
        {std::string(50, 'a') + " " + std::string(29, 'b') + " c",
         std::string(50, 'a') + " " + std::string(29, 'b') + "\nc\n"},
        {"two\nlines", "two lines\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(roffText(c.text), c.roff) << c.text;
}

}  // namespace
}  // namespace draftpen
