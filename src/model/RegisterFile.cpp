#include "model/RegisterFile.hpp"

#include <algorithm>
#include <cstring>

#include "model/FileFormat.hpp"
#include "model/NumberText.hpp"
#include "model/Trimmed.hpp"

namespace draftpen {
namespace {

// A text is written between double quotes as held. A double quote inside
// it would end the text early and shift every later item of the file, so
// it goes out as an apostrophe instead.
char* putText(char* p, const std::string& text) {
    *p++ = '"';
    char* const from = p;
    p = std::copy(text.begin(), text.end(), p);
    for (char* q = from; (q = static_cast<char*>(std::memchr(q, '"', static_cast<std::size_t>(p - q)))) != nullptr; ++q)
        *q = '\'';
    *p++ = '"';
    return p;
}

// A number item runs up to a comma, a blank or a CR.
constexpr bool endsNumber(char c) { return c == ',' || c == ' ' || c == '\r'; }

// The first of two bytes from a position on, or the end: memchr does the
// walking.
std::size_t findEither(std::string_view data, std::size_t from, char a, char b) {
    const std::size_t first = std::min(data.find(a, from), data.size());
    const std::size_t second = data.substr(0, first).find(b, from);
    return second == std::string_view::npos ? first : second;
}

// An amount as a file holds it; one the register holds with other cents
// than its file gave is written as given, so that saving it changes nothing.
char* putAmount(char* p, float amount, const std::optional<double>& given) {
    if (!given) return putFileNumber(p, amount);
    return putShortestNumber(p, *given);
}

}  // namespace

std::string registerFileBytes(const CheckRegister& reg) {
    // Room for every line: four quotes, three commas, two numbers, CR LF and
    // the texts; then the 1A and its filler.
    constexpr std::size_t perLine = 4 + 3 + 2 * std::max(maxFileNumberLength, maxShortestNumberLength) + 2;
    std::size_t room = (CheckRegister::recordCount + 1) * perLine + fileRecordLength;
    for (int n = 1; n <= CheckRegister::recordCount; ++n)
        room += reg.record(n).payTo.size() + reg.record(n).forReference.size();
    std::string out(room, '\0');
    char* const begin = out.data();
    char* p = begin;
    for (int n = 1; n <= CheckRegister::recordCount; ++n) {
        const RegisterRecord& r = reg.record(n);
        p = putText(p, r.payTo);
        *p++ = ',';
        p = putText(p, r.forReference);
        *p++ = ',';
        p = putAmount(p, r.due, r.dueGiven);
        *p++ = ',';
        p = putAmount(p, r.paid, r.paidGiven);
        *p++ = '\r';
        *p++ = '\n';
    }
    p = putAmount(p, reg.beginningBalance(), reg.beginningBalanceGiven());
    *p++ = '\r';
    *p++ = '\n';
    *p++ = endOfData;
    out.resize(wholeRecords(static_cast<std::size_t>(p - begin)));  // the filler is the zeros already there
    return out;
}

RegisterFileReader::RegisterFileReader(std::string_view bytes) : data_(fileData(bytes)) {}

void RegisterFileReader::skipBlanks() {
    while (!atEnd() && data_[pos_] == ' ') ++pos_;
}

// A lone LF is no item end here: a number reads past it, as a blank.
void RegisterFileReader::endItem() { pos_ = passItemEnd(data_, pos_, false); }

bool RegisterFileReader::readText(std::string& text) {
    skipBlanks();
    if (atEnd()) return false;
    const char* const data = data_.data();
    if (data[pos_] == '"') {
        const std::size_t start = ++pos_;
        pos_ = std::min(data_.find('"', start), data_.size());
        // A longer quoted text keeps its first characters; the rest up to
        // the closing quote is passed over, so later items keep their place.
        text.assign(data + start, std::min(pos_ - start, maxQuotedLength));
        if (!atEnd()) {
            ++pos_;
            skipBlanks();
            endItem();
        }
        return true;
    }
    const std::size_t start = pos_;
    pos_ = findEither(data_, start, ',', '\r');  // kept whole, however long
    text = trimmed(std::string_view(data + start, pos_ - start), " ", TrimEnds::back);
    endItem();
    return true;
}

std::optional<NumberScan> RegisterFileReader::scanItem() {
    skipBlanks();
    if (atEnd()) return std::nullopt;
    const std::size_t start = pos_;
    while (!atEnd() && !endsNumber(data_[pos_])) ++pos_;
    const NumberScan scan = scanNumber(std::string_view(data_.data() + start, pos_ - start));
    skipBlanks();
    endItem();
    if (scan.overflow) return std::nullopt;
    return scan;
}

bool RegisterFileReader::readNumber(float& value) {
    const std::optional<NumberScan> scan = scanItem();
    if (!scan) return false;
    value = scan->value;
    return true;
}

std::optional<double> RegisterFileReader::readWideNumber() {
    const std::optional<NumberScan> scan = scanItem();
    if (!scan) return std::nullopt;
    return scan->wide;
}

std::optional<std::string> RegisterFileReader::readText() {
    std::string text;
    if (!readText(text)) return std::nullopt;
    return text;
}

std::optional<float> RegisterFileReader::readNumber() {
    float value = 0;
    if (!readNumber(value)) return std::nullopt;
    return value;
}

namespace {

// Said after the file's name: "SHORT.REG ends early".
Unexpected endsEarly() { return fail("ends early"); }

}  // namespace

Result<void> readRegisterFile(std::string_view bytes, CheckRegister& reg) {
    RegisterFileReader in(bytes);
    constexpr auto asItStands = CheckRegister::PastCents::store;
    for (int n = 1; n <= CheckRegister::recordCount; ++n) {
        // Each value is stored as soon as it is read, over what was there.
        std::optional<std::string> text = in.readText();
        if (!text) return endsEarly();
        reg.setPayTo(n, std::move(*text));
        if (!(text = in.readText())) return endsEarly();
        reg.setForReference(n, std::move(*text));
        std::optional<double> amount = in.readWideNumber();
        if (!amount) return endsEarly();
        reg.setDue(n, *amount, asItStands);
        if (!(amount = in.readWideNumber())) return endsEarly();
        reg.setPaid(n, *amount, asItStands);
    }
    const std::optional<double> balance = in.readWideNumber();
    if (!balance) return endsEarly();
    reg.setBeginningBalance(*balance, asItStands);
    return {};
}

}  // namespace draftpen
