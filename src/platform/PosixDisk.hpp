#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/FileSystem.hpp"
#include "platform/Platform.hpp"

namespace draftpen {

// A file being replaced by bytes written piece by piece: they go to a
// temporary file beside it, which takes its place at commit(). Destroyed
// before that, it leaves the old file as it was and no temporary file.
// A failure carries the system's error number where the system refused.
class FileReplacement {
public:
    virtual ~FileReplacement() = default;
    virtual Result<void> write(std::string_view bytes) = 0;
    virtual Result<void> commit() = 0;
};

// Files of one directory (the current one in the program, a scratch
// directory in tests), names used as typed relative to it. Names come and
// go in code page 437 and are spelled on disk in the locale's encoding.
// Every call goes through `fs`, so tests can make any step fail.
class PosixDisk : public Disk {
public:
    explicit PosixDisk(std::string directory = ".", FileSystem& fs = posixFileSystem())
            : dir_(std::move(directory)), fs_(fs) {}

    using Disk::readFile;
    // A pipe or a device is read without blocking, waited for slice by slice.
    Result<std::optional<std::string>> readFile(const std::string& name, const DeviceWait& wait) override;
    // A regular file (or the regular file a symlink names) is replaced by
    // a temporary file beside it, synced and renamed over it, keeping its
    // permission bits; one this process may not write is refused. Temporary
    // files that ended processes left in that directory are removed first.
    Result<void> replaceFile(const std::string& name, std::string_view bytes) override;
    // One write with O_APPEND; a write the disk takes only in part is cut
    // back off. A new file is written whole beside its name and linked into
    // place, so that it never stands there without its first lines.
    Result<void> appendLines(const std::string& name, std::string_view lines, std::string_view firstLines) override;
    Result<std::vector<std::string>> listFiles() override;

    // replaceFile for a path as the platform opens it, spelled as it is on disk.
    Result<void> replaceAt(const std::string& target, std::string_view bytes);
    // The same replacement, its bytes to be written piece by piece.
    Result<std::unique_ptr<FileReplacement>> replacingAt(const std::string& target);

    // A typed name as the disk spells it; fails when it cannot be spelled.
    Result<std::string> onDisk(const std::string& name) const;
    // The path of a name as the platform opens it.
    std::string path(const std::string& name) const;

private:
    Result<std::unique_ptr<FileReplacement>> replacingRegular(const std::string& target, const struct stat* old);
    // Removes a name of the program's folder if it is a temporary file an
    // ended process left.
    void removeIfLeftover(const std::string& name);
    // A new file of `bytes`, made whole under a temporary name and linked
    // to its own; which way it went.
    enum class Created { whole, cameFirst, noLinks };
    Result<Created> createWhole(const std::string& target, std::string_view bytes);
    // Writes the file a link to nothing names, which makes it.
    Result<std::unique_ptr<FileReplacement>> creatingThroughLink(const std::string& target);

    std::string dir_;  // the directory names are relative to
    FileSystem& fs_;   // the calls it makes
};

}  // namespace draftpen
