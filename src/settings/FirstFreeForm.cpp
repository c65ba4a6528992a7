/*
 * Keeps one form number in a text file, telling an absent file (form 1, usable) from an unreadable
 * or malformed one (form 1, unusable).
 */
#include "settings/FirstFreeForm.hpp"

#include "model/Trimmed.hpp"

namespace draftpen {

FreeForm readFirstFreeForm(Disk& disk, int checksPerSheet) {
    const Result<std::optional<std::string>> text = disk.readFile(std::string(firstFreeFormFileName));
    if (!text) return {1, true};
    if (!*text) return {};
    // One line, its end as any editor leaves it.
    const std::string_view t = trimmed(**text, "\r\n", TrimEnds::back);
    // Exactly one digit: on a sheet of three, "3" passes while "0", "4" and "03" do not.
    if (t.size() != 1 || t[0] < '1' || t[0] - '0' > checksPerSheet) return {1, true};
    return {t[0] - '0', false};
}

std::string firstFreeFormText(int form) { return std::to_string(form) + "\n"; }

Result<void> writeFirstFreeForm(Disk& disk, int form) {
    return disk.replaceFile(std::string(firstFreeFormFileName), firstFreeFormText(form));
}

}  // namespace draftpen
