// The formatting templates: a template built from pieces must format as
// its pieces do, and a numeric field keeps its width or says "%".
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Check.hpp"
#include "model/Templates.hpp"

using namespace draftpen;

namespace {

// Reads the fuzzer's bytes as choices.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool empty() const { return at >= size; }
    unsigned byte() { return at < size ? data[at++] : 0; }
    float number() {
        float f = 0;
        if (size - std::min(at, size) >= sizeof f) {
            std::memcpy(&f, data + at, sizeof f);
            at += sizeof f;
        }
        return std::isfinite(f) ? f : 0.0f;
    }
};

void checkNumberField(double value, int width, int decimals, std::string_view input) {
    const std::string out = formatNumberField(value, width, decimals);
    if (out[0] == '%') {
        FUZZ_CHECK(out.size() > static_cast<std::size_t>(width) + 1, input);
        return;
    }
    FUZZ_CHECK(out.size() == static_cast<std::size_t>(width), input);
    // Right-aligned: blanks, then the number, which is the value rounded to
    // the field's places.
    const std::size_t start = out.find_first_not_of(' ');
    FUZZ_CHECK(start != std::string::npos, input);
    FUZZ_CHECK(out.find(' ', start) == std::string::npos, input);
    const double shown = std::strtod(out.c_str() + start, nullptr);
    const double half = 0.5 * std::pow(10.0, -decimals);
    // Halves are judged on the number as it reads, so a single-precision
    // value may be off by its own precision beyond the half.
    FUZZ_CHECK(std::fabs(shown - value) <= half * (1 + 1e-9) + std::fabs(value) * 1.2e-7, input);
    const std::size_t point = out.find('.');
    FUZZ_CHECK(
        decimals == 0 ? point == std::string::npos : out.size() - point - 1 == static_cast<std::size_t>(decimals),
        input);
}

// Literal text that cannot start or join a field.
std::string literal(Bytes& b) {
    static const char chars[] = " ,:$-=ABCxyz%()";
    std::string s(1 + b.byte() % 3, ' ');
    for (char& c : s) c = chars[b.byte() % (sizeof chars - 1)];
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Bytes b{data, size};

    // One numeric field on its own.
    const int width = 1 + static_cast<int>(b.byte() % 16);
    const int decimals = static_cast<int>(b.byte() % static_cast<unsigned>(width));
    checkNumberField(b.number(), width, decimals, input);

    // A template of pieces, each field followed by literal text so that two
    // numeric fields never run together.
    std::string tmpl;
    std::string want;
    std::vector<TemplateValue> values;
    bool overflowed = false;
    bool cut = false;  // a value of the wrong kind ends the output there
    for (int piece = 0; piece < 6 && !b.empty(); ++piece) {
        const unsigned kind = b.byte() % 3;
        const bool wrongKind = b.byte() % 16 == 0;
        if (kind == 0) {
            const std::string lit = literal(b);
            tmpl += lit;
            if (!cut) want += lit;
            continue;
        }
        if (kind == 1) {
            const int w = 1 + static_cast<int>(b.byte() % 12);
            const int d = static_cast<int>(b.byte() % static_cast<unsigned>(w));
            // "##.##": w - d - 1 marks before the point when there are places.
            const int before = d > 0 ? w - d - 1 : w;
            tmpl += std::string(static_cast<std::size_t>(before), '#');
            if (d > 0) tmpl += "." + std::string(static_cast<std::size_t>(d), '#');
            const float v = b.number();
            if (wrongKind)
                values.emplace_back(std::string("X"));
            else
                values.emplace_back(static_cast<double>(v));
            if (wrongKind) cut = true;
            if (!cut) {
                const std::string field = formatNumberField(v, w, d);
                overflowed = overflowed || field[0] == '%';
                want += field;
            }
        } else {
            const std::size_t w = 2 + b.byte() % 20;
            tmpl += "\\" + std::string(w - 2, ' ') + "\\";
            std::string text(b.byte() % 30, 'T');
            for (char& c : text) c = static_cast<char>('A' + b.byte() % 26);
            if (wrongKind)
                values.emplace_back(1.0);
            else
                values.emplace_back(text);
            if (wrongKind) cut = true;
            if (!cut) {
                text.resize(w, ' ');
                want += text;
            }
        }
        const std::string lit = literal(b);
        tmpl += lit;
        if (!cut) want += lit;
    }
    const std::string out = formatTemplate(tmpl, values);
    FUZZ_CHECK(out == want, input);
    if (!overflowed && !cut) FUZZ_CHECK(out.size() == tmpl.size(), input);
    // A field with no value left ends the output: nothing past the last value.
    FUZZ_CHECK(formatTemplate(tmpl, {}).size() <= tmpl.size(), input);

    // Any bytes as a template: no crash, and text without field marks is
    // copied as it is.
    const std::string raw(input);
    const std::string copied = formatTemplate(raw, values);
    if (raw.find_first_of("#.\\") == std::string::npos) FUZZ_CHECK(copied == raw, input);
    return 0;
}
