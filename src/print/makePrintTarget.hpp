#pragma once

// Which destination the run prints to: the one place that asks the settings.

#include <memory>

#include "print/PrintTarget.hpp"
#include "program/Program.hpp"
#include "settings/ProgramSettings.hpp"

namespace draftpen {

// The target the settings name: the LPT1 port, else a CUPS queue or a
// printer's ipp:// URI.
std::unique_ptr<PrintTarget> makePrintTarget(const ProgramSettings& settings, Platform& platform);

// The run's target, made from its settings on first use and kept for the
// rest of the run.
PrintTarget& printTarget(Program& p);

}  // namespace draftpen
