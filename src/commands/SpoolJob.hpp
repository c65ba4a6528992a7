#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
    std::string tooLarge;    // why it is streamed, not held
    bool lost = false;       // its bytes could not be kept, and are dropped as they come
};

// Writes all the bytes to a descriptor; false with errno on a failure.
bool writeAll(int fd, std::string_view bytes);

// A new file beside the port under failedJobName, opened for writing: its
// descriptor, or -1 with the reason in `why`.
int createKeptFile(const std::string& port, std::string& name, std::string& why);

// Syncs and closes a kept file; false with the reason, the file removed.
bool closeKeptFile(int fd, const std::string& name, std::string& why);

// Keeps a job's printer bytes in a new kept file: its name, or nullopt with
// the reason in `why`.
std::optional<std::string> keepBytes(const std::string& port, std::string_view bytes, std::string& why);

}  // namespace draftpen
