#pragma once

// The paper of a printer byte stream drawn at exact scale: a character at
// column c, line l has its left edge at offsetX + (c - 1) / cpi inches and
// its line's top at offsetY + (l - 1) / lpi inches from the paper's top-left
// corner. Drawn with cairo in DejaVu Sans Mono, each character at its cell.

#include <string>
#include <string_view>

#include "model/PaperPage.hpp"

namespace draftpen {

// The resolution of renderPng.
inline constexpr int pngDotsPerInch = 150;

// The pages as text: paper line k is line k, column c is column c, a form
// feed before every page after the first; bytes of 128 and up become their
// code page 437 characters in UTF-8.
std::string pagesText(const std::vector<PaperPage>& pages);

// A PDF with one page per paper page; the file's bytes.
std::string renderPdf(std::string_view printerBytes, const PaperOptions& options);
// A PNG of the first paper page at pngDotsPerInch on white; the file's bytes.
std::string renderPng(std::string_view printerBytes, const PaperOptions& options);

}  // namespace draftpen
