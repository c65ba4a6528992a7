#include "spool/SpoolRequest.hpp"

#include "platform/Platform.hpp"
#include "render/PaperBackend.hpp"

namespace draftpen {

namespace {

// n in `width` digits at least, zeros in front.
std::string digits(int n, std::size_t width) {
    std::string text = std::to_string(n);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

}  // namespace

std::string failedJobName(const std::string& portName, const LocalTime& when, int count) {
    const CalendarDate& d = when.date;
    std::string name = portName + "-failed-";
    name.append(digits(d.year, 4)).append(digits(d.month, 2)).append(digits(d.day, 2)).append("-");
    name.append(digits(when.hour, 2)).append(digits(when.minute, 2)).append(digits(when.second, 2));
    if (count > 1) name.append("-").append(std::to_string(count));
    return name.append(".prn");
}

std::vector<std::pair<std::string, std::string>> jobEnvironment(const SpoolRequest& request, int number) {
    const std::string n = std::to_string(number);
    const PaperOptions& paper = request.options;
    // The name libcups gives the size; none where the module cannot be had.
    const PaperHold cups;
    const std::string media = cups ? cups->cupsMediaName(paper.widthIn, paper.heightIn).value_or("") : "";
    return {
        {"DRAFTPEN_TITLE", std::string("draftpen ") + parallelPortName + " job " + n},
        {"DRAFTPEN_JOB", n},
        {"DRAFTPEN_FORMAT", request.raw ? "raw" : "pdf"},
        {"DRAFTPEN_PAPER", paperSizeText(paper)},
        {"DRAFTPEN_MEDIA", media},
    };
}

}  // namespace draftpen
