// The register-file reader on any bytes, and the writer on what it read.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Check.hpp"
#include "model/CheckRegister.hpp"
#include "model/RegisterFile.hpp"

using namespace draftpen;

// The checking below is not what is fuzzed: it goes without coverage, so the
// comparison tracing costs time only in the reader and the writer.
#define UNCOVERED __attribute__((no_sanitize("coverage")))

namespace {

constexpr int records = CheckRegister::recordCount;
constexpr int valueCount = 4 * records + 1;

// The values a register holds before a reading, in two sets: where the
// two registers differ after the same reading, the reader never reached
// the value. The text mark holds the end-of-data byte, which no reader
// gives back.
constexpr char markByte = '\x1A';
constexpr float markNumber = 1.5f;
constexpr auto asItStands = CheckRegister::PastCents::store;

// A register kept from run to run, so that its texts keep their room.
struct Held {
    CheckRegister reg;
};

UNCOVERED void fill(CheckRegister& reg, bool marked) {
    const std::string text = marked ? std::string(1, markByte) : std::string();
    const float number = marked ? markNumber : 0.0f;
    for (int n = 1; n <= records; ++n) {
        reg.setPayTo(n, text);
        reg.setForReference(n, text);
        reg.setDue(n, number, asItStands);
        reg.setPaid(n, number, asItStands);
    }
    reg.setBeginningBalance(number, asItStands);
}

// Value i in file order (record 1's four values, ..., record 72's, then the
// beginning balance) is the same in both.
UNCOVERED bool sameValue(const CheckRegister& a, const CheckRegister& b, int i) {
    if (i == valueCount - 1) return a.beginningBalance() == b.beginningBalance();
    const RegisterRecord& x = a.record(i / 4 + 1);
    const RegisterRecord& y = b.record(i / 4 + 1);
    switch (i % 4) {
    case 0: return x.payTo == y.payTo;
    case 1: return x.forReference == y.forReference;
    case 2: return x.due == y.due;
    default: return x.paid == y.paid;
    }
}

// The values read are sound: no text longer than the input or holding the
// end-of-data byte, no number beyond range. Those never reached are then
// cleared, to the register as a user might hold it.
UNCOVERED void checkReadAndClear(CheckRegister& reg, int reached, std::string_view input) {
    for (int i = 0; i < valueCount; ++i) {
        const bool read = i < reached;
        if (i == valueCount - 1) {
            FUZZ_CHECK(std::isfinite(reg.beginningBalance()), input);
            if (!read) reg.setBeginningBalance(0);
            continue;
        }
        const int n = i / 4 + 1;
        const RegisterRecord& r = reg.record(n);
        if (i % 4 < 2) {
            const std::string& t = i % 4 == 0 ? r.payTo : r.forReference;
            FUZZ_CHECK(t.size() <= input.size() && t.find(markByte) == std::string::npos, input);
            if (!read) i % 4 == 0 ? reg.setPayTo(n, "") : reg.setForReference(n, "");
        } else {
            FUZZ_CHECK(std::isfinite(i % 4 == 2 ? r.due : r.paid), input);
            if (!read) i % 4 == 2 ? reg.setDue(n, 0) : reg.setPaid(n, 0);
        }
    }
}

// Seven significant digits, as the file holds numbers.
UNCOVERED bool closeAtSevenDigits(float back, float x) {
    const double err = std::fabs(static_cast<double>(back) - static_cast<double>(x));
    return std::isfinite(back) && err <= std::fabs(static_cast<double>(x)) * 6e-7 + 1e-45;
}

// The text as it reads back from its writing: a double quote turned to an
// apostrophe, a long one cut to what a quoted item keeps.
UNCOVERED bool readsBackAs(const std::string& back, const std::string& text) {
    if (back.size() != std::min(text.size(), RegisterFileReader::maxQuotedLength)) return false;
    for (std::size_t i = 0; i < back.size(); ++i)
        if (back[i] != (text[i] == '"' ? '\'' : text[i])) return false;
    return true;
}

// The register read back from its writing: the same texts as read back, the
// same numbers to seven digits.
UNCOVERED void checkReadBack(const Held& first, const Held& second, std::string_view input) {
    for (int n = 1; n <= records; ++n) {
        const RegisterRecord& r1 = first.reg.record(n);
        const RegisterRecord& r2 = second.reg.record(n);
        FUZZ_CHECK(readsBackAs(r2.payTo, r1.payTo) && readsBackAs(r2.forReference, r1.forReference), input);
        FUZZ_CHECK(closeAtSevenDigits(r2.due, r1.due) && closeAtSevenDigits(r2.paid, r1.paid), input);
    }
    FUZZ_CHECK(closeAtSevenDigits(second.reg.beginningBalance(), first.reg.beginningBalance()), input);
}

UNCOVERED void checkWrittenFile(const std::string& bytes, std::string_view input) {
    FUZZ_CHECK(bytes.size() % 128 == 0, input);
    const std::size_t end = bytes.find('\x1A');
    FUZZ_CHECK(end != std::string::npos && bytes.find_first_not_of('\0', end + 1) == std::string::npos, input);
    FUZZ_CHECK(bytes.size() - end <= 128, input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    static Held first, marked, second, third;

    // What is read is stored value by value in file order over whatever the
    // register held: the values it never reached keep what they held, and it
    // says the file was whole exactly when it reached them all.
    fill(first.reg, false);
    fill(marked.reg, true);
    const bool whole = readRegisterFile(input, first.reg).has_value();
    FUZZ_CHECK(readRegisterFile(input, marked.reg).has_value() == whole, input);
    int reached = 0;
    while (reached < valueCount && sameValue(first.reg, marked.reg, reached)) ++reached;
    FUZZ_CHECK(whole == (reached == valueCount), input);
    for (int i = reached; i < valueCount; ++i) FUZZ_CHECK(!sameValue(first.reg, marked.reg, i), input);
    checkReadAndClear(first.reg, reached, input);

    // Whatever the register then holds is written and read back whole: the
    // same texts but for the double quote the writer turns to an apostrophe
    // (a long one cut to what a quoted item keeps), the same numbers to
    // seven digits. From the second writing on, the file no longer changes.
    // A whole reading stores every value, so what the registers held from
    // the run before does not show.
    const std::string written = registerFileBytes(first.reg);
    checkWrittenFile(written, input);
    FUZZ_CHECK(readRegisterFile(written, second.reg).has_value(), input);
    checkReadBack(first, second, input);
    const std::string writtenAgain = registerFileBytes(second.reg);
    if (writtenAgain == written) return 0;  // the first writing already stays as it is
    FUZZ_CHECK(readRegisterFile(writtenAgain, third.reg).has_value(), input);
    FUZZ_CHECK(registerFileBytes(third.reg) == writtenAgain, input);
    return 0;
}
