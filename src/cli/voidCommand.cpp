/*
 * Puts a printed check on record as void by adding a line to the journal, leaving the lines
 * already there as they are. The journal is read first, and the last entry for the number that is
 * not a refusal decides whether it can be voided. The new line is a copy of that entry with its
 * time, status and detail replaced. Each test comes before the append, so a refused request adds
 * nothing.
 */
#include "cli/Subcommand.hpp"

#include <optional>

#include "model/CheckDate.hpp"
#include "model/JournalLine.hpp"
#include "platform/FileNames.hpp"

namespace draftpen {
namespace {

constexpr const char* prefix = "draftpen void: ";

// A reason on the one line a status cell is.
std::string oneLine(std::string text) {
    // Characters are replaced one by one, so a CR LF becomes two spaces.
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    return text;
}

int voidCommand(const CommandLine& line, CommandContext& context) {
    CommandIo& io = context.io;
    if (line.operands.size() != 1) throw UsageError("one check number");
    const std::string& number = line.operands.front();
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError("a check number is digits, not '" + number + "'");
    const ProgramSettings settings = settingsFrom(line, context.disk);
    if (settings.journal.empty()) throw UsageError("no journal: name one with --journal, or journal in draftpen.toml");
    // The disk is asked for name, while messages print shown, the spelling in the settings.
    const Result<std::string> name = typedFileName(settings.journal);
    if (!name) throw UsageError("the journal's name " + settings.journal + " cannot be spelled here");
    const std::string& shown = settings.journal;
    const auto failed = [&](const Failure& f) {
        io.error(prefix + shown + ": " + f.reason + "\n");
        return 1;
    };
    // There are two layers here: a failed Result is a file that could not be read, an empty
    // optional one that is not there.
    const Result<std::optional<std::string>> read = context.disk.readFile(*name);
    if (!read) return failed(read.error());
    const std::optional<std::string>& text = *read;
    if (!text) {
        io.error(prefix + shown + " is no journal yet: no check has been printed to it\n");
        return 1;
    }
    const JournalRead journal = readJournal(*text);
    if (!journal.error.empty()) {
        io.error(prefix + shown + " " + journal.error + "\n");
        return 1;
    }
    // What the journal says last of the number, refusals aside: only a
    // check printed is one to void.
    const JournalEntry* last = nullptr;
    bool refused = false;
    // Later entries replace earlier ones. Printed, then refused, leaves the printed one, which can
    // be voided; voided, then printed again, can be voided once more. Numbers are compared as they
    // are spelled, so 0105 does not find 105.
    for (const JournalEntry& e : journal.entries) {
        if (e.checkNumber != number) continue;
        if (e.status == CheckStatus::refused)
            refused = true;
        else
            last = &e;
    }
    // Left empty, it means the check may be voided. The case of no entry has to be tested first,
    // as the others read through last.
    std::string why;
    if (!last)
        why = refused ? " was refused by the spooler's command, never printed: its number is free"
                      : " is not in " + shown;
    else if (last->status == CheckStatus::voided)
        why = " is void already";
    else if (last->status == CheckStatus::spoiled)
        why = " is on record as spoiled, which counts as void";
    if (!why.empty()) {
        // The std::string is needed: prefix and the literal after it are both plain character
        // pointers, which cannot be added.
        io.error(std::string(prefix) + "check " + number + why + "\n");
        return 1;
    }
    JournalEntry e = *last;
    const LocalTime now = context.localTime();
    // In the new line this is the time of voiding; the time of printing stays in the older line.
    e.printedAt =
        isoTimestamp({{now.year, now.month, now.day}, now.hour, now.minute, now.second, now.utcOffsetMinutes});
    e.status = CheckStatus::voided;
    // Without --reason the detail is empty, and any detail copied from the printed entry is
    // dropped.
    e.statusDetail = oneLine(line.value("reason").value_or(""));
    if (const Result<void> added = context.disk.appendLines(*name, journalLine(e), journalHeader()); !added)
        return failed(added.error());
    return 0;
}

}  // namespace

const Subcommand& voidSubcommand() {
    static const Subcommand entry = {
        "void",
        "NUMBER",
        "put a printed check on record as void",
        "Adds a line to the journal that check NUMBER, printed as the journal has it,\n"
        "is void: export then leaves it out of the books and gives it to the bank as\n"
        "a void record. A spoiled check counts as void already.",
        {
            {"reason", 0, "TEXT", "why, kept in the line's status"},
            {"journal", 0, "FILE", "the journal (default: journal in draftpen.toml)"},
        },
        {{0, "The void line was added to the journal."},
         {1,
          "The journal cannot be read or written, holds a line that is no journal line, or has check NUMBER "
          "not as printed: never there, refused, spoiled or void already."},
         {2,
          "A usage error (no journal named, not one NUMBER of digits), or a line of draftpen.toml that cannot be "
          "used."}},
        voidCommand};
    return entry;
}

}  // namespace draftpen
