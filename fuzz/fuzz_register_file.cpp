// The register-file reader on any bytes, and the writer on what it read.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Check.hpp"
#include "register/CheckRegister.hpp"
#include "register/RegisterFile.hpp"

using namespace draftpen;

namespace {

constexpr int records = CheckRegister::recordCount;

// One stored value of a register file, in file order: record 1's four
// values, ..., record 72's, then the beginning balance.
struct Value {
    const std::string* text = nullptr;
    float number = 0;
    bool operator==(const Value& o) const { return text ? *text == *o.text : number == o.number; }
};

std::vector<Value> values(const CheckRegister& reg) {
    std::vector<Value> v;
    for (int n = 1; n <= records; ++n) {
        const RegisterRecord& r = reg.record(n);
        v.push_back({&r.payTo});
        v.push_back({&r.forReference});
        v.push_back({nullptr, r.due});
        v.push_back({nullptr, r.paid});
    }
    v.push_back({nullptr, reg.beginningBalance});
    return v;
}

// A register whose every value differs from the same value of another
// register filled with the other mark, so that a value the reader stored
// shows as the same in both and one it never reached does not.
void fillWithMark(CheckRegister& reg, char mark, float number) {
    for (int n = 1; n <= records; ++n) {
        RegisterRecord& r = reg.record(n);
        r.payTo = std::string(300, mark);  // never the same in both registers unless read
        r.forReference = std::string(301, mark);
        r.due = number;
        r.paid = number;
    }
    reg.beginningBalance = number;
}

// Seven significant digits, as the file holds numbers.
bool closeAtSevenDigits(float back, float x) {
    const double err = std::fabs(static_cast<double>(back) - static_cast<double>(x));
    return err <= std::fabs(static_cast<double>(x)) * 6e-7 + 1e-45;
}

std::string apostrophes(std::string text) {
    for (char& c : text)
        if (c == '"') c = '\'';
    return text;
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

    // What is read is stored value by value in file order, whatever the
    // register held: the values it never reached keep their old contents,
    // and it says the file was whole exactly when it reached them all.
    CheckRegister a, b;
    fillWithMark(a, 'a', 7.0f);
    fillWithMark(b, 'b', -3.0f);
    const bool wholeA = readRegisterFile(input, a);
    const bool wholeB = readRegisterFile(input, b);
    FUZZ_CHECK(wholeA == wholeB, input);
    {
        const std::vector<Value> va = values(a), vb = values(b);
        std::size_t reached = 0;
        while (reached < va.size() && va[reached] == vb[reached]) ++reached;
        FUZZ_CHECK(wholeA == (reached == va.size()), input);
        CheckRegister markA, markB;
        fillWithMark(markA, 'a', 7.0f);
        fillWithMark(markB, 'b', -3.0f);
        const std::vector<Value> oldA = values(markA), oldB = values(markB);
        for (std::size_t i = reached; i < va.size(); ++i) FUZZ_CHECK(va[i] == oldA[i] && vb[i] == oldB[i], input);
        for (std::size_t i = 0; i < reached; ++i) {
            if (va[i].text) {
                FUZZ_CHECK(va[i].text->size() <= input.size(), input);
                FUZZ_CHECK(va[i].text->find('\x1A') == std::string::npos, input);
            } else {
                FUZZ_CHECK(std::isfinite(va[i].number), input);
            }
        }
    }

    // Whatever the register then holds is written and read back whole: the
    // same texts but for the double quote the writer turns to an apostrophe
    // (a long one cut to what a quoted item keeps), the same numbers to
    // seven digits. From the second writing on, the file
    // no longer changes.
    CheckRegister first;
    readRegisterFile(input, first);
    const std::string written = registerFileBytes(first);
    checkWrittenFile(written, input);
    CheckRegister second;
    fillWithMark(second, 'x', 1.0f);
    FUZZ_CHECK(readRegisterFile(written, second), input);
    const std::vector<Value> v1 = values(first), v2 = values(second);
    for (std::size_t i = 0; i < v1.size(); ++i) {
        if (v1[i].text) {
            FUZZ_CHECK(*v2[i].text == apostrophes(*v1[i].text).substr(0, RegisterFileReader::maxQuotedLength), input);
        } else {
            FUZZ_CHECK(std::isfinite(v2[i].number), input);
            FUZZ_CHECK(closeAtSevenDigits(v2[i].number, v1[i].number), input);
        }
    }
    const std::string writtenAgain = registerFileBytes(second);
    CheckRegister third;
    FUZZ_CHECK(readRegisterFile(writtenAgain, third), input);
    FUZZ_CHECK(registerFileBytes(third) == writtenAgain, input);
    return 0;
}
