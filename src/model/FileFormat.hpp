#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace draftpen {

// The byte that ends the data of the files the program writes; what
// follows it is filler, never read.
inline constexpr char endOfData = '\x1A';

// Files are written in whole records of this many bytes.
inline constexpr std::size_t fileRecordLength = 128;

// The length of a file whose data and end byte take `used` bytes: whole
// records, the rest of the last one zero filler.
constexpr std::size_t wholeRecords(std::size_t used) {
    return (used + fileRecordLength - 1) / fileRecordLength * fileRecordLength;
}

// The data of a file: its bytes up to the first end byte.
inline std::string_view fileData(std::string_view bytes) { return bytes.substr(0, bytes.find(endOfData)); }

// Ends the data as the program writes a file: the end byte, then zero bytes
// up to a whole number of records.
void endFileData(std::string& out);

// The place just past the end of an item that stands at `i`: a comma, a CR
// and the LF right after it, or a lone CR; with `lineFeedEnds`, a lone LF
// too. Any other byte is no item end, and `i` comes back.
std::size_t passItemEnd(std::string_view data, std::size_t i, bool lineFeedEnds);

}  // namespace draftpen
