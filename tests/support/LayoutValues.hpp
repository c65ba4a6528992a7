#pragma once

#include <vector>

#include "model/PrinterLayout.hpp"

namespace draftpen::test {

// The 28 default numbers in file order.
inline const std::vector<float> defaultValues = {10, 2, 99, 0, 10, 4, 54, 0,  112, 2, 10, 0, 51, 6,
                                                 52, 1, 32, 2, 32, 6, 27, 30, 6,   0, 0,  0, 0,  0};

// A layout's 28 numbers in file order.
inline std::vector<float> valuesOf(const PrinterLayout& layout) {
    std::vector<float> v;
    for (int n = 1; n <= PrinterLayout::valueCount; ++n) v.push_back(layout.value(n));
    return v;
}

// The layout a missing settings file gives.
inline PrinterLayout defaults() {
    PrinterLayout layout;
    layout.loadFieldNames();
    layout.setDefaults();
    return layout;
}

}  // namespace draftpen::test
