#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Result.hpp"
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
// opened for writing: its descriptor, its name in `name` (the last one tried
// where none could be made).
Result<int> createKeptFile(FileSystem& fs, const std::string& port, const LocalTime& when, std::string& name);

// Syncs and closes a kept file; where that fails, the file is removed.
Result<void> closeKeptFile(FileSystem& fs, int fd, const std::string& name);

// Keeps a job's printer bytes in a new kept file: its name.
Result<std::string> keepBytes(FileSystem& fs, const std::string& port, const LocalTime& when, std::string_view bytes);

}  // namespace draftpen
