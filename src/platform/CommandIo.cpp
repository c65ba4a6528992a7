/*
 * Builds whole-input reads and whole-output writes on the piecewise readers and writers that
 * openInput and openOutput supply.
 */
#include "platform/CommandIo.hpp"

namespace draftpen {

Input CommandIo::readInput(const std::string& name) {
    Input in;
    const std::unique_ptr<InputReader> reader = openInput(name, in);
    if (!reader) return in;
    char buffer[65536];
    while (const std::size_t got = reader->read(buffer, sizeof buffer, in)) in.bytes.append(buffer, got);
    // A read that fails midway yields no bytes, never a truncated input.
    if (in.fault != Input::Fault::none) in.bytes.clear();
    return in;
}

bool CommandIo::writeOutput(const std::string& name, std::string_view bytes, std::string& why) {
    const std::unique_ptr<OutputWriter> writer = openOutput(name, why);
    // A failed write stops here, before commit.
    return writer && writer->write(bytes, why) && writer->commit(why);
}

}  // namespace draftpen
