#pragma once

// The first form not yet used on the sheet in the printer, kept between
// runs in draftpen.form beside draftpen.toml where a sheet holds several
// check forms: one line, the form's number ("2").

#include <string>
#include <string_view>

#include "platform/Platform.hpp"

namespace draftpen {

inline constexpr std::string_view firstFreeFormFileName = "draftpen.form";

struct FreeForm {
    int form = 1;           // from 1
    bool unusable = false;  // the file was there but held no form of the sheet, or could not be read
};

// The form the file holds, of a sheet of `checksPerSheet`: form 1 when there
// is no file or it holds no whole number from 1 to checksPerSheet (said by
// `unusable` for a file that is there). Never throws.
FreeForm readFirstFreeForm(Disk& disk, int checksPerSheet);

// The file's text for form `form`.
std::string firstFreeFormText(int form);

// Replaces the file whole with form `form`: a crash leaves the old one or
// the new one. Fails when it cannot be written, the old file kept.
Result<void> writeFirstFreeForm(Disk& disk, int form);

}  // namespace draftpen
