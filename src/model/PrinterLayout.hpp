#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace draftpen {

// The ten printed fields of a check and its stub, by their numbers 1..10:
// layout.tab(layoutField::checkDate). The numbers are the fields' places in
// layoutFields and in the printer layout file.
namespace layoutField {
enum : int {
    stubDate = 1,
    checkDate,
    stubTo,
    checkTo,
    checkNumericalAmount,
    stubFor,
    checkWrittenAmount,
    checkFor,
    stubAmount,
    stubBalance,
};
}  // namespace layoutField

// Which of a check's values a field prints.
enum class CheckValue { date, payTo, figures, forReference, writtenAmount, stubAmount, stubBalance };

// One printed field: everything the program knows of it, in one place.
struct LayoutFieldSpec {
    std::string_view name;  // as I)nstall shows it; never stored in the file
    float tab;              // the built-in printer column
    float feeds;            // the built-in line feeds after it
    CheckValue value;       // what it prints
    bool onStub;            // printed only when stubs are asked for
};

// The fields in field order, which is the order they are printed in.
inline constexpr std::array<LayoutFieldSpec, 10> layoutFields{{
    {"Stub Date", 10, 2, CheckValue::date, true},
    {"Check Date", 99, 0, CheckValue::date, false},
    {"Stub To", 10, 4, CheckValue::payTo, true},
    {"Check To", 54, 0, CheckValue::payTo, false},
    {"Check Numerical Amount", 112, 2, CheckValue::figures, false},
    {"Stub For", 10, 0, CheckValue::forReference, true},
    {"Check Written Amount", 51, 6, CheckValue::writtenAmount, false},
    {"Check For", 52, 1, CheckValue::forReference, false},
    {"Stub Amount", 32, 2, CheckValue::stubAmount, true},
    {"Stub Balance", 32, 6, CheckValue::stubBalance, true},
}};
static_assert(layoutFields[layoutField::stubBalance - 1].value == CheckValue::stubBalance);

// The built-in set-up codes 1..3; the others are left as they are.
inline constexpr std::array<float, 3> defaultControlCodes{27, 30, 6};

// Where each field lands on the form, and the printer's set-up codes.
// Values are held as entered or read, fractions and out-of-range values
// included; whoever prints with one rounds it (roundWhole) and keeps it
// inside what the printer can take. Every number is 0 until loaded.
class PrinterLayout {
public:
    static constexpr int fieldCount = static_cast<int>(layoutFields.size());  // printed fields of a check and its stub
    static constexpr int codeCount = 8;                                       // printer set-up codes
    // The numbers in file order: tab 1, feeds 1, ..., tab 10, feeds 10, codes 1..8.
    static constexpr int valueCount = 2 * fieldCount + codeCount;

    // Field i (1..10): its name, its printer column (1 = leftmost), and the
    // line feeds sent after it.
    const std::string& fieldName(int i) const { return names_.at(slot(i)); }
    float& tab(int i) { return tabs_.at(slot(i)); }
    float tab(int i) const { return tabs_.at(slot(i)); }
    float& feeds(int i) { return feeds_.at(slot(i)); }
    float feeds(int i) const { return feeds_.at(slot(i)); }
    // Set-up code j (1..8): one byte value, sent before the fields.
    float& controlCode(int j) { return codes_.at(slot(j)); }
    float controlCode(int j) const { return codes_.at(slot(j)); }
    // Value n (1..28) in file order.
    float& value(int n);
    float value(int n) const;

    // Fills the field names from layoutFields; they are never stored in the file.
    void loadFieldNames();
    // The built-in columns and feeds of layoutFields, and defaultControlCodes.
    void setDefaults();

private:
    static std::size_t slot(int i) { return static_cast<std::size_t>(i - 1); }
    template <class Layout>
    static auto& valueOf(Layout& layout, int n) {
        if (n < 1 || n > valueCount) throw std::out_of_range("layout value number");
        if (n > 2 * fieldCount) return layout.codes_.at(slot(n - 2 * fieldCount));
        const std::size_t field = slot((n + 1) / 2);
        return n % 2 == 1 ? layout.tabs_.at(field) : layout.feeds_.at(field);
    }
    std::array<std::string, fieldCount> names_{};  // shown by I)nstall, never printed
    std::array<float, fieldCount> tabs_{};         // printer columns, 1 = leftmost
    std::array<float, fieldCount> feeds_{};        // line feeds after each field
    std::array<float, codeCount> codes_{};         // the set-up bytes, in sending order
};

inline float& PrinterLayout::value(int n) { return valueOf(*this, n); }
inline float PrinterLayout::value(int n) const { return valueOf(*this, n); }

// The printer layout file (DRAFTPEN.INS), in the current directory.
inline constexpr const char* printerLayoutFileName = "DRAFTPEN.INS";

// The numbers a printer layout file holds, in order, at most valueCount of them.
// Reading stops early at the end of the data (the first 1A byte or the end
// of the bytes) and before a number beyond single precision.
std::vector<float> readPrinterLayoutFile(std::string_view bytes);

// The whole printer layout file of a layout: 18 lines ended by CR LF, the byte 1A,
// and zero bytes up to a multiple of 128.
std::string printerLayoutFileBytes(const PrinterLayout& layout);

}  // namespace draftpen
