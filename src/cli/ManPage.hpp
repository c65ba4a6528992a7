#pragma once

// The man page's parts that come from the subcommand table, so that the
// page describes every option the program takes.

#include <stdexcept>
#include <string>
#include <string_view>

namespace draftpen {

// A page template that does not fit the table.
class ManPageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The page with its marker lines filled in: `.\" @synopsis` becomes a
// synopsis line for every subcommand, `.\" @options NAME` the list of that
// subcommand's options, `.\" @exit-status` every command's exit statuses.
// Every subcommand must have its list, once, and the statuses their line.
std::string manPage(std::string_view pageTemplate);

// Text as roff input lines of at most 80 bytes: hyphens and backslashes
// escaped, no line taken for a request.
std::string roffText(std::string_view text);

}  // namespace draftpen
