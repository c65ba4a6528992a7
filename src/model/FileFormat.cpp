/*
 * Closes file data with its end byte and filler, and steps past item separators.
 */
#include "model/FileFormat.hpp"

namespace draftpen {

void endFileData(std::string& out) {
    out.push_back(endOfData);
    // 127 data bytes make 128 in all; 128 make 256.
    out.resize(wholeRecords(out.size()), '\0');
}

std::size_t passItemEnd(std::string_view data, std::size_t i, bool lineFeedEnds) {
    if (i >= data.size()) return i;
    if (data[i] == ',') return i + 1;
    if (data[i] == '\r') return i + 1 < data.size() && data[i + 1] == '\n' ? i + 2 : i + 1;
    if (data[i] == '\n' && lineFeedEnds) return i + 1;
    return i;
}

}  // namespace draftpen
