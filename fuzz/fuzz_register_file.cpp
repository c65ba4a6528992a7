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

// Marks no reader can give back: a text holding the end-of-data byte, and
// not-a-number. The text mark is set and tested byte by byte, so that
// neither takes a call into the library.
constexpr char markByte = '\x1A';
constexpr float markNumber = std::numeric_limits<float>::quiet_NaN();

UNCOVERED void setMark(std::string& t) {
    t.clear();
    t.push_back(markByte);
}

UNCOVERED bool isMark(const std::string& t) { return t.size() == 1 && t[0] == markByte; }

// A register kept from run to run, so that its texts keep their room, with
// its records looked up once.
struct Held {
    CheckRegister reg;
    std::array<RegisterRecord*, records> rec{};
    Held() {
        for (int n = 1; n <= records; ++n) rec[static_cast<std::size_t>(n - 1)] = &reg.record(n);
    }
};

// Every value of the register holds its mark.
UNCOVERED void markAll(Held& h) {
    for (RegisterRecord* r : h.rec) {
        setMark(r->payTo);
        setMark(r->forReference);
        r->due = markNumber;
        r->paid = markNumber;
    }
    h.reg.setBeginningBalance(markNumber);
}

// The values of the register in file order (record 1's four values, ...,
// record 72's, then the beginning balance) that no longer hold their mark,
// up to the first that does.
UNCOVERED int valuesReached(const Held& h) {
    int i = 0;
    for (const RegisterRecord* r : h.rec) {
        if (isMark(r->payTo)) return i;
        if (isMark(r->forReference)) return i + 1;
        if (std::isnan(r->due)) return i + 2;
        if (std::isnan(r->paid)) return i + 3;
        i += 4;
    }
    return std::isnan(h.reg.beginningBalance()) ? i : i + 1;
}

// A value read, or one beyond what was read that still holds its mark and
// is then cleared, to the register as a user might hold it.
UNCOVERED void checkText(bool read, std::string& t, std::string_view input) {
    if (!read) {
        FUZZ_CHECK(isMark(t), input);
        t.clear();
    } else {
        FUZZ_CHECK(t.size() <= input.size(), input);
        FUZZ_CHECK(t.find(markByte) == std::string::npos, input);
    }
}

UNCOVERED void checkNumber(bool read, float& x, std::string_view input) {
    if (!read) {
        FUZZ_CHECK(std::isnan(x), input);
        x = 0;
    } else {
        FUZZ_CHECK(std::isfinite(x), input);
    }
}

// Value by value in file order: the first `reached` values read, the rest
// still marked.
UNCOVERED void checkReadAndClear(Held& h, int reached, std::string_view input) {
    int i = 0;
    for (RegisterRecord* r : h.rec) {
        checkText(i++ < reached, r->payTo, input);
        checkText(i++ < reached, r->forReference, input);
        checkNumber(i++ < reached, r->due, input);
        checkNumber(i++ < reached, r->paid, input);
    }
    checkNumber(i < reached, h.reg.beginningBalance(), input);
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
    for (std::size_t k = 0; k < first.rec.size(); ++k) {
        const RegisterRecord& r1 = *first.rec[k];
        const RegisterRecord& r2 = *second.rec[k];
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
    static Held first, second, third;

    // What is read is stored value by value in file order over whatever the
    // register held: the values it never reached keep their marks, and it
    // says the file was whole exactly when it reached them all.
    markAll(first);
    const bool whole = readRegisterFile(input, first.reg);
    const int reached = valuesReached(first);
    FUZZ_CHECK(whole == (reached == valueCount), input);
    checkReadAndClear(first, reached, input);

    // Whatever the register then holds is written and read back whole: the
    // same texts but for the double quote the writer turns to an apostrophe
    // (a long one cut to what a quoted item keeps), the same numbers to
    // seven digits. From the second writing on, the file no longer changes.
    // A whole reading stores every value, so what the registers held from
    // the run before does not show.
    const std::string written = registerFileBytes(first.reg);
    checkWrittenFile(written, input);
    FUZZ_CHECK(readRegisterFile(written, second.reg), input);
    checkReadBack(first, second, input);
    const std::string writtenAgain = registerFileBytes(second.reg);
    if (writtenAgain == written) return 0;  // the first writing already stays as it is
    FUZZ_CHECK(readRegisterFile(writtenAgain, third.reg), input);
    FUZZ_CHECK(registerFileBytes(third.reg) == writtenAgain, input);
    return 0;
}
