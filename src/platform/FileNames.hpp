#pragma once

#include <string>
#include <string_view>

#include "base/Result.hpp"

namespace draftpen {

// File names between the program, which holds them in code page 437 as
// they are typed and shown, and the disk, which holds them in the locale's
// multibyte encoding (LC_CTYPE), so that a name typed as it is shown finds
// the file.

// The name as the disk spells it; EILSEQ when the locale has no way to
// write one of its characters.
Result<std::string> diskFileName(std::string_view cp437Name);

// The name to show: each character as its code page 437 byte, "?" where
// code page 437 has none, where the bytes are not valid in the locale, and
// for control characters, which cannot be typed.
std::string shownFileName(std::string_view diskName);

// A name the disk spells so (one given on the command line) as the program
// holds it; EILSEQ when code page 437 or the locale cannot hold it whole.
Result<std::string> typedFileName(std::string_view diskName);

}  // namespace draftpen
