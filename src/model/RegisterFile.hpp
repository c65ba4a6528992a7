#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/Result.hpp"
#include "model/CheckRegister.hpp"
#include "model/NumberText.hpp"

namespace draftpen {

// The whole register file: 73 lines ended by CR LF (records 1 to 72, then
// the beginning balance), the byte 1A and zero filler to a multiple of 128.
std::string registerFileBytes(const CheckRegister& reg);

// Takes the items of a register file in sequence, over the bytes up to the
// first 1A. Items are not lines: an item may stand anywhere on a line.
class RegisterFileReader {
public:
    // The bytes must outlive the reader.
    explicit RegisterFileReader(std::string_view bytes);

    // nullopt when the data have ended before the item.
    std::optional<std::string> readText();
    // nullopt also for a number beyond single precision: the data count as
    // ending there, so nothing infinite is ever stored.
    std::optional<float> readNumber();
    // The same into a place of the register: false where nullopt would be,
    // and then the place is left as it was.
    bool readText(std::string& text);
    bool readNumber(float& value);
    // A number as its text holds it, before the rounding to single
    // precision (an amount's cents are those of this value); nullopt as above.
    std::optional<double> readWideNumber();

    // The most a quoted text item keeps; an unquoted one is kept whole.
    static constexpr std::size_t maxQuotedLength = 255;

private:
    // The next number item, scanned; nullopt where readNumber gives it.
    std::optional<NumberScan> scanItem();
    void skipBlanks();
    bool atEnd() const { return pos_ >= data_.size(); }
    // Consumes a comma, a CR with the LF right after it, or a lone CR.
    void endItem();

    std::string_view data_;  // the file's data, before its end byte
    std::size_t pos_ = 0;    // where the next item begins or its blanks
};

// Reads records 1 to 72 and then the beginning balance into the register,
// each value stored as soon as it is read and as it stands (a paid amount
// the register cannot hold to the cent is marked, not refused). Fails when
// the data end first, the reason said after the file's name ("ends early");
// the values read until then stay. Touches neither the window nor the totals.
Result<void> readRegisterFile(std::string_view bytes, CheckRegister& reg);

}  // namespace draftpen
