#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace draftpen {

// What a job sent to a spooler's pipe is. The program puts it beside the
// pipe before the job's first byte; the spooler takes it when it has read
// the job whole, and the program opens the pipe again only then, so no two
// of its jobs ever run together in the pipe.
struct JobTicket {
    std::string title;        // "Check 1001 CITY WATER DEPT", "Register listing"
    std::string checkNumber;  // a check's number, "1001"; empty for a listing
    std::string payee;        // a check's payee, in code page 437 as the register has it
    std::string amount;       // a check's amount, "1234.50"
    long writer = 0;          // the process that wrote it
    // Where the check goes on record once the spooler knows what became of
    // it: the journal's file name and the check's journal line, as the
    // program would write it were it printed now.
    std::string journal;
    std::string entry;
};

// Where a port's ticket lies: beside it, "LPT1.ticket" for the port LPT1.
std::string ticketName(std::string_view port);

// The ticket as its file holds it: a first line that says what it is, then
// one line a field, "title Check 1001 CITY WATER DEPT". A byte under 32, a
// DEL or a backslash in a value is written \xHH.
std::string ticketText(const JobTicket& ticket);

// The ticket a file holds; nullopt when it is none. Fields it does not know
// are passed over, so a later writer may add some.
std::optional<JobTicket> readTicket(std::string_view text);

}  // namespace draftpen
