/*
 * Whole-input and whole-output calls built on the piecewise readers and writers that a CommandIo
 * implementation opens.
 */
#include "platform/CommandIo.hpp"

namespace draftpen {

Input CommandIo::readInput(const std::string& name) {
    Input in;
    const std::unique_ptr<InputReader> reader = openInput(name, in);
    if (!reader) return in;
    char buffer[65536];
    while (const std::size_t got = reader->read(buffer, sizeof buffer, in)) in.bytes.append(buffer, got);
    // A fault midway drops what was already gathered, so a caller never takes part of an input for
    // all of it.
    if (in.fault != Input::Fault::none) in.bytes.clear();
    return in;
}

Result<void> CommandIo::writeOutput(const std::string& name, std::string_view bytes) {
    const Result<std::unique_ptr<OutputWriter>> writer = openOutput(name);
    if (!writer) return fail(writer.error());
    if (Result<void> written = (*writer)->write(bytes); !written) return written;
    return (*writer)->commit();
}

}  // namespace draftpen
