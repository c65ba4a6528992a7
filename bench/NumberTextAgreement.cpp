// One-off check, not part of the suite: the fast numberToText against
// numberToTextExact on every exact tie at the seventh significant digit, the
// floats on either side of each, a sweep over all float bit patterns, a
// sixteen times denser one through each class of float (subnormal, normal
// below 1e-36, the largest binade pair), and the floats on either side of
// every power of ten.
// Usage: draftpen_number_text_agreement [stride]  (default 409: 10.5 million
// patterns of the sweep). Prints the counts; exits 1 at the first difference.
#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "model/NumberText.hpp"

using draftpen::numberToText;
using draftpen::numberToTextExact;

namespace {

std::atomic<std::uint64_t> checked{0};
std::atomic<bool> differ{false};

void check(float x) {
    if (!std::isfinite(x)) return;
    for (float y : {x, -x}) {
        const std::string fast = numberToText(y), exact = numberToTextExact(y);
        if (fast != exact) {
            if (!differ.exchange(true))
                std::fprintf(stderr, "differ at %a: fast \"%s\", exact \"%s\"\n", static_cast<double>(y), fast.c_str(),
                             exact.c_str());
        }
        checked.fetch_add(1, std::memory_order_relaxed);
    }
}

// Every float that is an exact tie at the seventh digit: n x 10^-k with n an
// eight-digit number ending in 5, held exactly (n / 5^k odd and below 2^24
// once the 2^-k is taken out). With the floats just below and above it.
std::uint64_t ties(unsigned part, unsigned parts) {
    std::uint64_t count = 0;
    for (std::uint64_t n = 10000005 + 10 * part; n < 100000000; n += 10 * parts) {
        std::uint64_t odd = n;
        for (int k = 0; k <= 11; ++k) {
            if (k > 0) {
                if (odd % 5 != 0) break;
                odd /= 5;
            }
            if (odd >= (1u << 24)) continue;
            const float x = std::ldexp(static_cast<float>(odd), -k);  // n / 10^k exactly
            if (static_cast<double>(x) * std::pow(10.0, k) != static_cast<double>(n)) std::abort();
            for (float y : {x, std::nextafter(x, 0.0f), std::nextafter(x, INFINITY)}) check(y);
            ++count;
        }
    }
    return count;
}

void sweep(std::uint32_t stride, unsigned part, unsigned parts) {
    for (std::uint64_t bits = part * static_cast<std::uint64_t>(stride); bits < 0x80000000u;
         bits += static_cast<std::uint64_t>(stride) * parts) {
        float x;
        const auto b = static_cast<std::uint32_t>(bits);
        std::memcpy(&x, &b, sizeof x);
        check(x);
    }
}

// The classes of finite float by bit pattern, each swept more densely.
struct Class {
    const char* name;
    std::uint32_t first, last;
};
const Class classes[] = {
    {"subnormal", 0x00000001u, 0x007FFFFFu},
    {"normal below 1e-36", 0x00800000u, 0x03AA2425u},  // 1e-36f
    {"the largest", 0x7E800000u, 0x7F7FFFFFu},
};

void sweepClasses(std::uint32_t stride, unsigned part, unsigned parts) {
    for (const Class& c : classes)
        for (std::uint64_t bits = c.first + part * static_cast<std::uint64_t>(stride); bits <= c.last;
             bits += static_cast<std::uint64_t>(stride) * parts) {
            float x;
            const auto b = static_cast<std::uint32_t>(bits);
            std::memcpy(&x, &b, sizeof x);
            check(x);
        }
}

void powersOfTen() {
    for (int k = -45; k <= 38; ++k) {
        float x = std::nextafter(static_cast<float>(std::pow(10.0, k)), 0.0f);
        for (int n = 0; n < 5; ++n, x = std::nextafter(x, INFINITY)) check(x);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint32_t stride = argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 409;
    const unsigned parts = std::max(1u, std::min(6u, std::thread::hardware_concurrency()));
    std::atomic<std::uint64_t> tieCount{0};
    std::vector<std::thread> workers;
    for (unsigned p = 0; p < parts; ++p)
        workers.emplace_back([&, p] {
            tieCount += ties(p, parts);
            sweep(stride, p, parts);
            sweepClasses(std::max(1u, stride / 16), p, parts);
            if (p == 0) powersOfTen();
        });
    for (std::thread& t : workers) t.join();
    std::printf("exact ties at the seventh digit: %" PRIu64 " (each with both neighbours, both signs)\n",
                tieCount.load());
    std::printf("values compared: %" PRIu64 "\n", checked.load());
    std::printf(differ ? "DIFFERENCES FOUND\n" : "numberToText and numberToTextExact agree on all of them\n");
    return differ ? 1 : 0;
}
