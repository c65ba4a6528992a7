#pragma once

#include <string>

#include "model/PrintHead.hpp"

namespace draftpen::test {

// A head that has printed `column` blanks on its first line.
inline PrintHead headAt(int column) {
    PrintHead head;
    head.take(std::string(static_cast<std::size_t>(column), ' '));
    return head;
}

}  // namespace draftpen::test
