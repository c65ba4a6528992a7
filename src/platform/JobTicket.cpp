/*
 * Writes a job ticket as lines of text and reads such text back. Both directions go through one
 * table that ties a line's name to a member of the ticket, so a text field added there is written
 * and read alike. Values are escaped on the way out and unescaped on the way in, which keeps a
 * line break inside a value from ending its line. Reading is all or nothing: a malformed line or a
 * missing writer gives no ticket, while an unknown name does no harm.
 */
#include "platform/JobTicket.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace draftpen {
namespace {

// The reader compares this text byte for byte, so changing it makes tickets already on disk
// unreadable.
constexpr std::string_view firstLine = "draftpen job ticket 1";

// The ticket's texts by their names on its lines, in the order written; the
// title goes even empty, the rest only where they say something.
struct TextField {
    std::string_view name;
    std::string JobTicket::*text;
    bool always;
};
constexpr std::array<TextField, 6> textFields{{{"title", &JobTicket::title, true},
                                               {"check", &JobTicket::checkNumber, false},
                                               {"payee", &JobTicket::payee, false},
                                               {"amount", &JobTicket::amount, false},
                                               {"journal", &JobTicket::journal, false},
                                               {"entry", &JobTicket::entry, false}}};

// Bytes of 128 and up go out as they are, so code page 437 text survives. A line feed becomes \x0A
// and a backslash \x5C, so a backslash in the output can only begin an escape.
void field(std::string& out, std::string_view name, std::string_view value) {
    out.append(name).append(" ");
    for (const char c : value) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || b == 127 || c == '\\') {
            // Backslash, x, two digits and the closing zero; a byte never needs more than two
            // digits.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out.append(hex);
        } else {
            out.push_back(c);
        }
    }
    out.push_back('\n');
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out.push_back(value[i]);
            continue;
        }
        // An escape needs three more characters: in a value of 4 with i at 0, index 3 is the last
        // and passes.
        if (i + 3 >= value.size() || value[i + 1] != 'x') return std::nullopt;
        const int hi = hexDigit(value[i + 2]), lo = hexDigit(value[i + 3]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 3;
    }
    return out;
}

}  // namespace

std::string ticketName(std::string_view port) { return std::string(port) + ".ticket"; }

std::string ticketText(const JobTicket& ticket) {
    std::string out(firstLine);
    out.push_back('\n');
    field(out, "writer", std::to_string(ticket.writer));
    for (const TextField& f : textFields)
        if (f.always || !(ticket.*f.text).empty()) field(out, f.name, ticket.*f.text);
    return out;
}

std::optional<JobTicket> readTicket(std::string_view text) {
    if (text.substr(0, firstLine.size() + 1) != std::string(firstLine) + "\n") return std::nullopt;
    text.remove_prefix(firstLine.size() + 1);
    JobTicket ticket;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // cut short
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // Only the first blank divides the line, so values keep theirs, and "title " reads as an
        // empty title.
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos) return std::nullopt;
        const std::string_view name = line.substr(0, blank);
        const std::optional<std::string> value = unescaped(line.substr(blank + 1));
        if (!value) return std::nullopt;
        if (name == "writer") {
            char* stop = nullptr;
            ticket.writer = std::strtol(value->c_str(), &stop, 10);
            if (value->empty() || *stop != '\0' || ticket.writer <= 0) return std::nullopt;
            continue;
        }
        // A name it does not know is skipped: later tickets may say more.
        for (const TextField& f : textFields)
            if (name == f.name) ticket.*f.text = *value;
    }
    // The writer starts at 0, so a ticket without that line is refused here.
    if (ticket.writer <= 0) return std::nullopt;
    return ticket;
}

}  // namespace draftpen
