#pragma once

// A subcommand run as main runs it, with streams and a disk of the test's.

#include <chrono>
#include <string>
#include <vector>

#include "cli/Subcommands.hpp"
#include "support/MemoryDisk.hpp"

namespace draftpen::test {

// draftpen NAME ARGS...; returns the exit status.
inline int runSubcommand(const std::string& name, const std::vector<std::string>& args, CommandIo& io, Disk& disk) {
    std::vector<std::string> all{name};
    all.insert(all.end(), args.begin(), args.end());
    CommandContext context{io, disk, {}};
    return runCommandLine(all, context);
}

// draftpen page ARGS..., in a directory with nothing in it.
inline int page(const std::vector<std::string>& args, CommandIo& io) {
    std::chrono::milliseconds clock{0};
    MemoryDisk disk(clock);
    return runSubcommand("page", args, io, disk);
}

}  // namespace draftpen::test
