#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileSystem.hpp"
#include "platform/JobTicket.hpp"
#include "platform/SpoolSystem.hpp"

namespace draftpen {

// One job read from the port, from its first byte to the writer's close.
// Up to the size limit its bytes are held; past it they stream to the file
// they are kept in, and the job is never printed.
struct SpoolJob {
    int number = 0;
    std::uint64_t size = 0;  // bytes read so far
    std::string bytes;       // while held
    int file = -1;           // once past the limit: the kept file being written
    std::string fileName;
    std::string tooLarge;                // why it is streamed, not held
    bool lost = false;                   // its bytes could not be kept, and are dropped as they come
    std::optional<JobTicket> ticket;     // what the program that wrote it said it is, taken as it ended
    SpoolClock::time_point lastBytes{};  // when bytes of it last came
    bool silenceSaid = false;            // its writer's silence has been said
};

// A new file beside the port under failedJobName for the time `when`,
// opened for writing: its descriptor, or -1 with the reason in `why`.
int createKeptFile(FileSystem& fs, const std::string& port, const std::tm& when, std::string& name, std::string& why);

// Syncs and closes a kept file; false with the reason, the file removed.
bool closeKeptFile(FileSystem& fs, int fd, const std::string& name, std::string& why);

// Keeps a job's printer bytes in a new kept file: its name, or nullopt with
// the reason in `why`.
std::optional<std::string> keepBytes(FileSystem& fs, const std::string& port, const std::tm& when,
                                     std::string_view bytes, std::string& why);

}  // namespace draftpen
