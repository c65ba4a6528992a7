// The register-file reader on any bytes, and the writer on what it read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Check.hpp"
#include "model/CheckRegister.hpp"
#include "model/RegisterFile.hpp"

using namespace draftpen;

namespace {

constexpr int records = CheckRegister::recordCount;
constexpr int valueCount = 4 * records + 1;

// Marks no reader can give back: a text holding the end-of-data byte, and
// not-a-number.
const std::string markText("\x1A", 1);
constexpr float markNumber = std::numeric_limits<float>::quiet_NaN();

// The values of a register in file order, record 1's four values, ...,
// record 72's, then the beginning balance, each given to `text` or `number`
// with its index; they return false to stop.
template <class Text, class Number>
void forEachValue(CheckRegister& reg, Text text, Number number) {
    int i = 0;
    for (int n = 1; n <= records; ++n) {
        RegisterRecord& r = reg.record(n);
        if (!text(i++, r.payTo) || !text(i++, r.forReference) || !number(i++, r.due) || !number(i++, r.paid)) return;
    }
    number(i, reg.beginningBalance);
}

// Seven significant digits, as the file holds numbers.
bool closeAtSevenDigits(float back, float x) {
    const double err = std::fabs(static_cast<double>(back) - static_cast<double>(x));
    return std::isfinite(back) && err <= std::fabs(static_cast<double>(x)) * 6e-7 + 1e-45;
}

// The text as it reads back from its writing: a double quote turned to an
// apostrophe, a long one cut to what a quoted item keeps.
bool readsBackAs(const std::string& back, const std::string& text) {
    if (back.size() != std::min(text.size(), RegisterFileReader::maxQuotedLength)) return false;
    for (std::size_t i = 0; i < back.size(); ++i)
        if (back[i] != (text[i] == '"' ? '\'' : text[i])) return false;
    return true;
}

void checkWrittenFile(const std::string& bytes, std::string_view input) {
    FUZZ_CHECK(bytes.size() % 128 == 0, input);
    const std::size_t end = bytes.find('\x1A');
    FUZZ_CHECK(end != std::string::npos && bytes.find_first_not_of('\0', end + 1) == std::string::npos, input);
    FUZZ_CHECK(bytes.size() - end <= 128, input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // What is read is stored value by value in file order over whatever the
    // register held: the values it never reached keep their marks, and it
    // says the file was whole exactly when it reached them all.
    CheckRegister reg;
    forEachValue(
        reg,
        [](int, std::string& t) {
            t = markText;
            return true;
        },
        [](int, float& x) {
            x = markNumber;
            return true;
        });
    const bool whole = readRegisterFile(input, reg);
    int reached = 0;
    auto count = [&](bool read) {
        if (read) ++reached;
        return read;
    };
    forEachValue(
        reg, [&](int, std::string& t) { return count(t != markText); }, [&](int, float& x) { return count(!std::isnan(x)); });
    FUZZ_CHECK(whole == (reached == valueCount), input);
    forEachValue(
        reg,
        [&](int i, std::string& t) {
            if (i >= reached) {
                FUZZ_CHECK(t == markText, input);
                t.clear();  // the register as a user might hold it
            } else {
                FUZZ_CHECK(t.size() <= input.size(), input);
                FUZZ_CHECK(t.find('\x1A') == std::string::npos, input);
            }
            return true;
        },
        [&](int i, float& x) {
            if (i >= reached) {
                FUZZ_CHECK(std::isnan(x), input);
                x = 0;
            } else {
                FUZZ_CHECK(std::isfinite(x), input);
            }
            return true;
        });

    // Whatever the register then holds is written and read back whole: the
    // same texts but for the double quote the writer turns to an apostrophe
    // (a long one cut to what a quoted item keeps), the same numbers to
    // seven digits. From the second writing on, the file no longer changes.
    const std::string written = registerFileBytes(reg);
    checkWrittenFile(written, input);
    CheckRegister second;
    FUZZ_CHECK(readRegisterFile(written, second), input);
    for (int n = 1; n <= records; ++n) {
        const RegisterRecord& r1 = reg.record(n);
        const RegisterRecord& r2 = second.record(n);
        FUZZ_CHECK(readsBackAs(r2.payTo, r1.payTo) && readsBackAs(r2.forReference, r1.forReference), input);
        FUZZ_CHECK(closeAtSevenDigits(r2.due, r1.due) && closeAtSevenDigits(r2.paid, r1.paid), input);
    }
    FUZZ_CHECK(closeAtSevenDigits(second.beginningBalance, reg.beginningBalance), input);
    const std::string writtenAgain = registerFileBytes(second);
    if (writtenAgain == written) return 0;  // the first writing already stays as it is
    CheckRegister third;
    FUZZ_CHECK(readRegisterFile(writtenAgain, third), input);
    FUZZ_CHECK(registerFileBytes(third) == writtenAgain, input);
    return 0;
}
