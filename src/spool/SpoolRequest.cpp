/*
 * Builds what a job is known by outside the spooler: the file name it is kept under and the
 * environment its print command sees.
 */
#include "spool/SpoolRequest.hpp"

#include "platform/Platform.hpp"
#include "render/PaperBackend.hpp"

namespace draftpen {

std::string failedJobName(const std::string& portName, const std::tm& when, int count) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
    std::string name = portName + "-failed-" + stamp;
    // A count of 1 adds nothing, so "-2" is the first suffix; createKeptFile counts up until a
    // name is free.
    if (count > 1) name.append("-").append(std::to_string(count));
    return name.append(".prn");
}

std::vector<std::pair<std::string, std::string>> jobEnvironment(const SpoolRequest& request, int number) {
    const std::string n = std::to_string(number);
    const PaperOptions& paper = request.options;
    // The name libcups gives the size; none where the module cannot be had.
    const PaperHold cups;
    // A size without a name also gives an empty string; DRAFTPEN_MEDIA is in the list all the
    // same.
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
