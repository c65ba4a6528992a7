#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace draftpen::test {

// Runs a check over a table of cases; a failure names the case by its row
// and by whatever `describe` prints of it.
template <class Case, class Check, class Describe>
void forEachCase(const std::vector<Case>& cases, Describe describe, Check check) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::ostringstream label;
        label << "case " << i + 1 << ": " << describe(cases[i]);
        SCOPED_TRACE(label.str());
        check(cases[i]);
    }
}

// Shows bytes with the unprintable ones as \xNN, for failure messages.
inline std::string visible(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127) {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace draftpen::test
