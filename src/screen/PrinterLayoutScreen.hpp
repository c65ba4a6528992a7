#pragma once

#include "model/PrinterLayout.hpp"
#include "platform/TextScreen.hpp"

namespace draftpen {

// I)nstall's screen: the ten fields and the eight control codes as 18
// numbered items, the prompt line left free.
void drawPrinterLayoutScreen(TextScreen& s, const PrinterLayout& layout);
// The items again over the old ones, after a field changed.
void drawLayoutItems(TextScreen& s, const PrinterLayout& layout);
// The control codes' values again, after one changed.
void drawControlCodes(TextScreen& s, const PrinterLayout& layout);

}  // namespace draftpen
