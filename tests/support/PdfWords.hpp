#pragma once

// What a PDF reader finds in a PDF: the words with their boxes, read by
// poppler's pdftotext -bbox (points, from the page's top-left corner).

#include <cstdio>
#include <cstdlib>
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
        for (std::size_t at; (at = text.find(from)) != std::string::npos;)
            text.replace(at, std::string(from).size(), to);
    }
    return text;
}

// The value of attribute `name` in the tag from `at` on.
inline double attribute(const std::string& xml, std::size_t at, const std::string& name) {
    const std::size_t from = xml.find(name + "=\"", at);
    if (from == std::string::npos) throw std::runtime_error("pdftotext gave no " + name);
    return std::stod(xml.substr(from + name.size() + 2));
}

inline PdfText pdfText(const std::string& pdfPath) {
    const std::string xml = commandOutput("pdftotext -bbox '" + pdfPath + "' - 2>&1");
    PdfText result;
    for (std::size_t at = 0; (at = xml.find('<', at)) != std::string::npos; ++at) {
        if (xml.compare(at, 6, "<page ") == 0) {
            result.pageSizes.emplace_back(attribute(xml, at, "width"), attribute(xml, at, "height"));
        } else if (xml.compare(at, 6, "<word ") == 0) {
            const std::size_t text = xml.find('>', at) + 1;
            const std::size_t close = xml.find("</word>", text);
            result.words.push_back({static_cast<int>(result.pageSizes.size()), attribute(xml, at, "xMin"),
                                    attribute(xml, at, "yMin"), attribute(xml, at, "xMax"), attribute(xml, at, "yMax"),
                                    unescapeXml(xml.substr(text, close - text))});
        }
    }
    return result;
}

}  // namespace draftpen::test
