#pragma once

// What a PDF reader finds in a PDF: the words with their boxes, read by
// poppler's pdftotext -bbox (points, from the page's top-left corner).

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace draftpen::test {

struct PdfWord {
    int page;  // from 1
    double xMin, yMin, xMax, yMax;
    std::string text;
};

struct PdfText {
    std::vector<std::pair<double, double>> pageSizes;  // width, height in points
    std::vector<PdfWord> words;
};

// The output of a command, whole; throws when it cannot run or fails.
inline std::string commandOutput(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::string out;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    int status = ::pclose(pipe);
    if (status != 0) throw std::runtime_error(command + " failed with status " + std::to_string(status));
    return out;
}

inline std::string unescapeXml(std::string text) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) {
        for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, std::string(from).size(), to);
    }
    return text;
}

inline PdfText pdfText(const std::string& pdfPath) {
    const std::string xml = commandOutput("pdftotext -bbox '" + pdfPath + "' - 2>&1");
    static const std::regex item(
        R"re(<page width="([0-9.]+)" height="([0-9.]+)">|<word xMin="(-?[0-9.]+)" yMin="(-?[0-9.]+)" xMax="(-?[0-9.]+)" yMax="(-?[0-9.]+)">([^<]*)</word>)re");
    PdfText result;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), item); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[1].matched) {
            result.pageSizes.emplace_back(std::stod(m[1]), std::stod(m[2]));
        } else {
            result.words.push_back({static_cast<int>(result.pageSizes.size()), std::stod(m[3]), std::stod(m[4]),
                                    std::stod(m[5]), std::stod(m[6]), unescapeXml(m[7])});
        }
    }
    return result;
}

}  // namespace draftpen::test
