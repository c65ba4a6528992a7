#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace draftpen {

// The decimal text of a single-precision number: a sign position (blank or
// "-"), then at most 7 significant digits in plain or exponent form.
std::string numberToText(float x);

// numberToText by writing out every binary place of x in decimal: slow,
// plainly right, and the reference numberToText is checked against.
std::string numberToTextExact(float x);

// x in exponent form with at most `significant` (1 to 7) significant
// digits, halves away from zero, zeros at the end dropped: " 1.23E+07".
std::string numberToExponentText(float x, int significant);

// numberToText without its sign position, as files hold numbers.
std::string numberToFileText(float x);
// The same, added to the end of a text, or put at `out`, which has room
// for maxFileNumberLength bytes; returns the end of what it put.
void appendFileNumber(std::string& out, float x);
char* putFileNumber(char* out, float x);
inline constexpr std::size_t maxFileNumberLength = 16;

// The shortest text that reads back as exactly x ("12.525000001",
// "1e+20"), put at `out`, which has room for maxShortestNumberLength bytes.
char* putShortestNumber(char* out, double x);
inline constexpr std::size_t maxShortestNumberLength = 24;

// A number as the program prints it on a screen line: its number text and
// one blank after it.
inline std::string printedNumber(float x) { return numberToText(x) + " "; }

// The blanks a number text or a typed answer may hold anywhere: blank, tab
// and line feed.
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// What a scan of a number text found.
struct NumberScan {
    float value = 0.0f;     // the number, rounded to single precision
    double wide = 0.0;      // the number before that rounding, whose cents the text meant
    bool overflow = false;  // beyond single precision: value is then 0
    bool digits = false;    // at least one digit was read
    std::size_t end = 0;    // index just past what belongs to the number
};

// Reads the number at the start of a text: blanks, tabs and line feeds are
// skipped anywhere, "E"/"D" exponents, "%", "!", "#" end marks, "&H"/"&O".
NumberScan scanNumber(std::string_view text);

// |x| written with exactly `decimals` places after the point, rounded on
// its exact binary value, halves away from zero: "1234.50", "0.50",
// "100000.00"; 2.675 typed is held as 2.67499995 and gives "2.67".
std::string fixedDecimal(double x, int decimals);

// x as C's printf writes it in the C locale, whatever locale is in force:
// "%.*f" with `decimals` places (exact ties to even) and "%g". For the
// inches and pitches the command-line tools show.
std::string printfFixed(double x, int decimals);
std::string printfShort(double x);

// A stored number used as a column, count, byte or record number: rounded to
// the nearest whole number, halves away from zero, held inside +-2^31.
long long roundWhole(double x);

// The number a text holds; a text beyond single precision gives 0 here, so
// callers that must refuse it use scanNumber.
inline float textToNumber(std::string_view text) { return scanNumber(text).value; }

}  // namespace draftpen
