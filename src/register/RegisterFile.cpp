/*
 * Turns the register into the bytes of a comma-separated file and back. Both directions walk the
 * records from 1 to recordCount in the same item order, payTo, forReference, due, paid, with the
 * beginning balance last, so a change to one side needs the same change to the other. The reader
 * keeps a single position that each read moves past its item and separator.
 */
#include "register/RegisterFile.hpp"

#include <algorithm>

#include "register/NumberText.hpp"

namespace draftpen {
namespace {

constexpr char endOfData = '\x1A';
constexpr std::size_t block = 128;

// A text is written between double quotes as held. A double quote inside
// it would end the text early and shift every later item of the file, so
// it goes out as an apostrophe instead.
void appendText(std::string& out, const std::string& text) {
    out.push_back('"');
    for (char c : text) out.push_back(c == '"' ? '\'' : c);
    out.push_back('"');
}

}  // namespace

std::string registerFileBytes(const CheckRegister& reg) {
    std::string out;
    for (int n = 1; n <= CheckRegister::recordCount; ++n) {
        const RegisterRecord& r = reg.record(n);
        appendText(out, r.payTo);
        out.push_back(',');
        appendText(out, r.forReference);
        out += ',' + numberToFileText(r.due) + ',' + numberToFileText(r.paid) + "\r\n";
    }
    out += numberToFileText(reg.beginningBalance) + "\r\n";
    out.push_back(endOfData);
    // Rounds the size up to a whole number of blocks, filling with zero bytes: 300 bytes become
    // 384, while 256 stay 256.
    out.resize((out.size() + block - 1) / block * block, '\0');
    return out;
}

// Everything from the first end mark on is dropped, padding included; without a mark, find gives
// npos and all bytes are kept.
RegisterFileReader::RegisterFileReader(std::string_view bytes) : data_(bytes.substr(0, bytes.find(endOfData))) {}

void RegisterFileReader::skipBlanks() {
    while (!atEnd() && data_[pos_] == ' ') ++pos_;
}

// Consumes at most one separator: a comma, or a carriage return with an optional line feed. At any
// other character the position stays, so in "12 34" the next read starts at 34.
void RegisterFileReader::endItem() {
    if (atEnd()) return;
    if (data_[pos_] == ',') {
        ++pos_;
    } else if (data_[pos_] == '\r') {
        ++pos_;
        if (!atEnd() && data_[pos_] == '\n') ++pos_;
    }
}

// Empty only at the end of the data; an item with nothing in it gives an empty string. A quoted
// text cut off by the end of the data is returned as far as it goes.
std::optional<std::string> RegisterFileReader::readText() {
    skipBlanks();
    if (atEnd()) return std::nullopt;
    if (data_[pos_] == '"') {
        const std::size_t start = ++pos_;
        while (!atEnd() && data_[pos_] != '"') ++pos_;
        // A longer quoted text keeps its first characters; the rest up to
        // the closing quote is passed over, so later items keep their place.
        std::string text(data_.substr(start, std::min(pos_ - start, maxQuotedLength)));
        if (!atEnd() && data_[pos_] == '"') {
            ++pos_;
            skipBlanks();
            endItem();
        }
        return text;
    }
    const std::size_t start = pos_;
    while (!atEnd() && data_[pos_] != ',' && data_[pos_] != '\r') ++pos_;  // kept whole, however long
    std::string text(data_.substr(start, pos_ - start));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    endItem();
    return text;
}

std::optional<float> RegisterFileReader::readNumber() {
    skipBlanks();
    if (atEnd()) return std::nullopt;
    const std::size_t start = pos_;
    while (!atEnd() && data_[pos_] != ',' && data_[pos_] != ' ' && data_[pos_] != '\r') ++pos_;
    const NumberScan scan = scanNumber(data_.substr(start, pos_ - start));
    skipBlanks();
    endItem();
    // Overflow gives the same empty result as the end of the data, though the item has already
    // been passed.
    if (scan.overflow) return std::nullopt;
    return scan.value;
}

// Fills reg as it goes: on false, the items read before the failure have already replaced the old
// ones and the rest are unchanged.
bool readRegisterFile(std::string_view bytes, CheckRegister& reg) {
    RegisterFileReader in(bytes);
    for (int n = 1; n <= CheckRegister::recordCount; ++n) {
        RegisterRecord& r = reg.record(n);
        std::optional<std::string> payTo = in.readText();
        if (!payTo) return false;
        r.payTo = std::move(*payTo);
        std::optional<std::string> forReference = in.readText();
        if (!forReference) return false;
        r.forReference = std::move(*forReference);
        std::optional<float> due = in.readNumber();
        if (!due) return false;
        r.due = *due;
        std::optional<float> paid = in.readNumber();
        if (!paid) return false;
        r.paid = *paid;
    }
    std::optional<float> balance = in.readNumber();
    if (!balance) return false;
    reg.beginningBalance = *balance;
    return true;
}

}  // namespace draftpen
