// The settings-file reader on any bytes, the layout loaded from them, and
// the writer on that layout.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Check.hpp"
#include "settings/PrinterLayoutFile.hpp"
#include "model/PrinterLayout.hpp"

using namespace draftpen;

namespace {

constexpr int valueCount = PrinterLayout::valueCount;

// A disk that holds only the settings file.
class OneFileDisk : public Disk {
public:
    explicit OneFileDisk(std::string_view bytes) : bytes_(bytes) {}
    Result<std::optional<std::string>> readFile(const std::string& name, const DeviceWait&) override {
        if (name != printerLayoutFileName) return std::nullopt;
        return bytes_;
    }
    Result<void> replaceFile(const std::string&, std::string_view bytes) override {
        bytes_ = bytes;
        return {};
    }
    Result<void> appendLines(const std::string&, std::string_view, std::string_view) override { return {}; }
    Result<std::vector<std::string>> listFiles() override { return std::vector<std::string>{printerLayoutFileName}; }

private:
    std::string bytes_;
};

// The layout start-up loads from these settings bytes, over a layout whose
// codes 4..8 (which have no defaults) already hold `others`.
PrinterLayout loaded(std::string_view bytes, float others) {
    PrinterLayout layout;
    for (int j = 4; j <= PrinterLayout::codeCount; ++j) layout.controlCode(j) = others;
    OneFileDisk disk(bytes);
    loadPrinterLayout(layout, disk);
    return layout;
}

bool sameLayout(const PrinterLayout& a, const PrinterLayout& b) {
    for (int n = 1; n <= valueCount; ++n)
        if (a.value(n) != b.value(n)) return false;
    return true;
}

bool closeAtSevenDigits(float back, float x) {
    const double err = std::fabs(static_cast<double>(back) - static_cast<double>(x));
    return err <= std::fabs(static_cast<double>(x)) * 6e-7 + 1e-45;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::vector<float> read = readPrinterLayoutFile(input);
    FUZZ_CHECK(read.size() <= static_cast<std::size_t>(valueCount), input);
    for (float x : read) FUZZ_CHECK(std::isfinite(x), input);
    // Reading stops at the first 1A: what follows it is never data.
    const std::size_t end = input.find('\x1A');
    if (end != std::string_view::npos) {
        const std::string other = std::string(input.substr(0, end + 1)) + "123,456\r\n";
        FUZZ_CHECK(readPrinterLayoutFile(other) == read, input);
    }

    // The numbers the file holds come first, in file order; the rest are
    // the defaults, and codes without a default keep what they held.
    PrinterLayout defaults;
    defaults.setDefaults();
    const PrinterLayout layout = loaded(input, 9.0f);
    for (int n = 1; n <= valueCount; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        if (i < read.size()) {
            FUZZ_CHECK(layout.value(n) == read[i], input);
        } else if (n <= 2 * PrinterLayout::fieldCount + 3) {
            FUZZ_CHECK(layout.value(n) == defaults.value(n), input);
        } else {
            FUZZ_CHECK(layout.value(n) == 9.0f, input);
        }
    }

    // The layout written and read again holds all its numbers, the same to
    // seven digits; from the second writing on, the file no longer changes.
    const std::string written = printerLayoutFileBytes(layout);
    FUZZ_CHECK(written.size() % 128 == 0, input);
    FUZZ_CHECK(std::count(written.begin(), written.end(), '\n') == 18, input);
    const PrinterLayout second = loaded(written, 5.0f);
    for (int n = 1; n <= valueCount; ++n) FUZZ_CHECK(closeAtSevenDigits(second.value(n), layout.value(n)), input);
    const std::string writtenAgain = printerLayoutFileBytes(second);
    const PrinterLayout third = loaded(writtenAgain, 5.0f);
    FUZZ_CHECK(sameLayout(third, second), input);
    FUZZ_CHECK(printerLayoutFileBytes(third) == writtenAgain, input);
    return 0;
}
