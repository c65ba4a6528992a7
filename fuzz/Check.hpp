#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

// A property that failed: say which, show the input, and crash so that
// libFuzzer keeps the input.
#define FUZZ_CHECK(cond, input)                                                                       \
    do {                                                                                              \
        if (!(cond)) {                                                                                \
            std::fprintf(stderr, "property failed: %s (%s:%d)\ninput: [", #cond, __FILE__, __LINE__); \
            for (unsigned char c : std::string_view(input)) {                                         \
                if (c >= 32 && c < 127)                                                               \
                    std::fputc(c, stderr);                                                            \
                else                                                                                  \
                    std::fprintf(stderr, "\\x%02X", c);                                               \
            }                                                                                         \
            std::fprintf(stderr, "]\n");                                                              \
            std::abort();                                                                             \
        }                                                                                             \
    } while (0)
