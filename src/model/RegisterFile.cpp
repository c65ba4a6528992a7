#include "model/RegisterFile.hpp"

#include "model/FileFormat.hpp"
#include "model/NumberText.hpp"

namespace draftpen {
namespace {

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
    endFileData(out);
    return out;
}

RegisterFileReader::RegisterFileReader(std::string_view bytes) : data_(fileData(bytes)) {}

void RegisterFileReader::skipBlanks() {
    while (!atEnd() && data_[pos_] == ' ') ++pos_;
}

// A lone LF is no item end here: a number reads past it, as a blank.
void RegisterFileReader::endItem() { pos_ = passItemEnd(data_, pos_, false); }

std::optional<std::string> RegisterFileReader::readText() {
    skipBlanks();
    if (atEnd()) return std::nullopt;
    if (data_[pos_] == '"') {
        const std::size_t start = ++pos_;
        while (!atEnd() && data_[pos_] != '"' && pos_ - start < maxTextLength) ++pos_;
        std::string text(data_.substr(start, pos_ - start));
        if (!atEnd() && data_[pos_] == '"') {
            ++pos_;
            skipBlanks();
            endItem();
        }
        return text;
    }
    const std::size_t start = pos_;
    while (!atEnd() && data_[pos_] != ',' && data_[pos_] != '\r' && pos_ - start < maxTextLength) ++pos_;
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
    if (scan.overflow) return std::nullopt;
    return scan.value;
}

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
