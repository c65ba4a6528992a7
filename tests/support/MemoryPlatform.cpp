/*
 * Plays back a scripted user and a pretend printer, and makes scratch directories on the real
 * disk. The script is one queue: key, type, line, pause and settled add at its end, waitForKey and
 * pollKey take from its front. The printer takes bytes until a set limit fails or stalls it, and
 * its waits move the platform's clock instead of sleeping.
 */
#include "support/MemoryPlatform.hpp"

#include <fstream>
#include <filesystem>
#include <sstream>

#include <stdlib.h>

namespace draftpen::test {

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "draftpen-test-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so pattern names the directory only after
    // this call.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // With an error code given, a failed removal is not thrown out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(file(name), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> ScratchDir::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Result<std::size_t> CapturedPrinter::send(std::string_view b, std::chrono::milliseconds wait) {
    std::size_t taken = 0;
    if (!b.empty()) open = true;
    for (char c : b) {
        // With failAfter 3, five bytes sent to an empty printer return 3, and the next send fails.
        if (failAfter && bytes.size() >= *failAfter) {
            if (taken > 0) return taken;  // the failure shows on the next byte
            open = false;                 // as a port that fails closes its file
            return fail("printer out of paper");
        }
        if (stallAfter && bytes.size() >= *stallAfter && !(stallEnds && clock_ >= *stallEnds)) break;
        bytes.push_back(c);
        ++taken;
    }
    // Only a send that took nothing costs time; a partial one returns at once.
    if (taken == 0 && !b.empty()) {
        clock_ += wait;
        waited += wait;
    }
    return taken;
}

Result<bool> CapturedPrinter::jobTaken(std::chrono::milliseconds wait) {
    if (!takesJobAt || clock_ >= *takesJobAt) return true;
    // Even if this wait reaches takesJobAt, the answer is false; the next call sees the job taken.
    clock_ += wait;
    waited += wait;
    return false;
}

Result<void> CapturedPrinter::flush() {
    open = false;
    if (failAfter && bytes.size() >= *failAfter) return fail("printer out of paper");
    ++flushes;
    return {};
}

Result<PagesAccepted> MemoryPlatform::printPages(const std::string& destination, const PageJob& job) {
    Result<std::string> pdf = drawnPdf(job);  // drawn before the server is asked, as a real printer does
    if (!pdf) return fail(pdf.error());
    // Refused jobs are not stored, so the size counts accepted ones: with acceptFirst 2 the third
    // is refused.
    if (refuseJobs && pageJobs.size() >= acceptFirst) return fail(*refuseJobs);
    pageJobs.push_back({destination, std::move(*pdf), job.title, job.widthIn, job.heightIn});
    return PagesAccepted{static_cast<int>(pageJobs.size()), printerStopped};
}

Key MemoryPlatform::waitForKey() {
    for (;;) {
        if (script_.empty()) throw ScriptExhausted();
        const Entry e = script_.front();
        script_.pop_front();
        // Pauses and settled marks hold no key and are dropped here.
        if (e.key) return *e.key;
    }
}

std::optional<Key> MemoryPlatform::pollKey() {
    // A settled mark stays in front until waitForKey removes it, while a pause is used up by one
    // poll.
    if (script_.empty() || script_.front().settled) return std::nullopt;
    const Entry e = script_.front();
    script_.pop_front();
    return e.key;
}

MemoryPlatform& MemoryPlatform::key(const Key& k) {
    script_.push_back({k});
    return *this;
}

MemoryPlatform& MemoryPlatform::keys(const std::vector<Key>& ks) {
    for (const Key& k : ks) script_.push_back({k});
    return *this;
}

MemoryPlatform& MemoryPlatform::type(std::string_view text) {
    for (char c : text) script_.push_back({Key::character(static_cast<unsigned char>(c))});
    return *this;
}

MemoryPlatform& MemoryPlatform::line(std::string_view text) {
    type(text);
    return key(enter);
}

MemoryPlatform& MemoryPlatform::pause() {
    script_.push_back({});
    return *this;
}

MemoryPlatform& MemoryPlatform::settled() {
    script_.push_back({std::nullopt, true});
    return *this;
}

std::string cells(const TextScreen& s, int row, int from, int to) {
    // Columns count from 1 and both ends are included: 3 to 5 becomes substr(2, 3).
    return s.rowText(row).substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
}

bool colored(const TextScreen& s, int row, int from, int to, int fg, int bg) {
    for (int c = from; c <= to; ++c)
        if (s.cell(row, c).fg != fg || s.cell(row, c).bg != bg) return false;
    return true;
}

}  // namespace draftpen::test
