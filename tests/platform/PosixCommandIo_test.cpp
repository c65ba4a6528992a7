/*
 * Runs PosixCommandIo against real files, pipes and devices, and checks both the bytes moved and
 * what is left on disk afterwards. Reads go through readInput, which gives a whole input or a
 * fault with no bytes, or through openInput, whose reader hands over pieces. Writes go through
 * writeOutput in one step, or through openOutput, whose writer changes the target at commit.
 * Disk-full cases pass in a FaultyFileSystem with a small spaceLeft. Each test works in its own
 * ScratchDir, so a directory listing shows any temporary name left behind.
 */
#include "platform/CommandIo.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/FaultyFileSystem.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Standard input is the read end of a pipe that holds `bytes`, for as long
// as it lives.
class PipedStandardInput {
public:
    // All bytes are written before anyone reads, so they must fit in the pipe's buffer or the
    // write would block for good. Closing the write end afterwards is what lets a reader of
    // standard input reach end of file. The old descriptor is duplicated first, since dup2 closes
    // whatever standard input was.
    explicit PipedStandardInput(const std::string& bytes) {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(ends[1]);
        saved_ = ::dup(STDIN_FILENO);
        ::dup2(ends[0], STDIN_FILENO);
        ::close(ends[0]);
    }
    // Putting the saved descriptor back also closes the pipe's read end, whose last copy here is
    // standard input itself.
    ~PipedStandardInput() {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    PipedStandardInput(const PipedStandardInput&) = delete;
    PipedStandardInput& operator=(const PipedStandardInput&) = delete;

private:
    int saved_ = -1;
};

// Sorted because directory_iterator gives names in no fixed order, while the tests compare whole
// lists.
std::vector<std::string> allNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PosixCommandIoRead, AFileStandardInputAndAPipeWithoutAName) {
    ScratchDir dir;
    // The length 6 is needed: built from the literal alone, the string would end at the zero byte
    // and hold just "a".
    dir.write("CHECKS.PRN", std::string("a\0b\x1A\r\n", 6));
    PosixCommandIo io;
    const Input file = io.readInput(dir.file("CHECKS.PRN"));
    EXPECT_EQ(file.fault, Input::Fault::none);
    EXPECT_EQ(file.bytes, std::string("a\0b\x1A\r\n", 6));
    {
        PipedStandardInput piped("FROM A PIPE");
        const Input in = io.readInput("-");
        EXPECT_EQ(in.fault, Input::Fault::none);
        EXPECT_EQ(in.bytes, "FROM A PIPE");
    }
    // What a shell's <(...) gives: a pipe reached by a name in /dev/fd.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::write(ends[1], "SUBSTITUTED", 11), 11);
    ::close(ends[1]);
    // The number in the name refers to this process's own descriptor, so ends[0] must stay open
    // until readInput returns. This is a pipe by type too, yet it must be read, while one made by
    // mkfifo in a directory is refused.
    const Input substituted = io.readInput("/dev/fd/" + std::to_string(ends[0]));
    ::close(ends[0]);
    EXPECT_EQ(substituted.fault, Input::Fault::none);
    EXPECT_EQ(substituted.bytes, "SUBSTITUTED");
}

// Opening a named pipe for reading waits for a writer that may never come,
// and reading it takes the spooler's jobs: it is refused, its bytes left.
TEST(PosixCommandIoRead, ANamedPipeIsRefusedAndLeftAsItIs) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("LPT1").c_str(), 0600), 0);
    // The target is relative to the link's own directory. Refusing this name takes a look at what
    // the link leads to, not at the link itself.
    fs::create_symlink("LPT1", dir.file("LINK"));
    PosixCommandIo io;
    for (const char* name : {"LPT1", "LINK"}) {
        SCOPED_TRACE(name);
        const Input alone = io.readInput(dir.file(name));  // nobody writes
        EXPECT_EQ(alone.fault, Input::Fault::namedPipe);
        EXPECT_EQ(alone.bytes, "");
    }
    // Opened for both directions, the pipe has a reader and a writer at once, so the open does not
    // wait and the job stays buffered. O_NONBLOCK makes the last read fail instead of hang if the
    // job was taken.
    const int spooler = ::open(dir.file("LPT1").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(spooler, 0);
    ASSERT_EQ(::write(spooler, "JOB", 3), 3);
    EXPECT_EQ(io.readInput(dir.file("LPT1")).fault, Input::Fault::namedPipe);
    char buf[8];
    EXPECT_EQ(::read(spooler, buf, sizeof buf), 3);  // the job is still there
    ::close(spooler);
}

TEST(PosixCommandIoRead, AnInputIsReadUpToTheLimitAndRefusedBeyondIt) {
    ScratchDir dir;
    for (const auto& [name, size] : {std::pair{"FITS", CommandIo::inputLimit}, {"LONG", CommandIo::inputLimit + 1}}) {
        // The temporary stream closes at the end of the statement, so the empty file exists before
        // truncate stretches it.
        std::ofstream(dir.file(name)) << "";
        ASSERT_EQ(::truncate(dir.file(name).c_str(), static_cast<off_t>(size)), 0);  // sparse
    }
    PosixCommandIo io;
    const Input fits = io.readInput(dir.file("FITS"));
    EXPECT_EQ(fits.fault, Input::Fault::none);
    EXPECT_EQ(fits.bytes.size(), CommandIo::inputLimit);
    // The device never ends, so this case returns only if reading stops by itself once past the
    // limit.
    for (const std::string& name : {dir.file("LONG"), std::string("/dev/zero")}) {
        SCOPED_TRACE(name);
        const Input in = io.readInput(name);
        EXPECT_EQ(in.fault, Input::Fault::tooLarge);
        EXPECT_EQ(in.bytes, "");
    }
}

// An input is read as it comes: what a pipe holds is given while its
// writer may still write more.
TEST(PosixCommandIoRead, AStreamIsReadAsItComes) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    PosixCommandIo io;
    InputStatus status;
    // The reader must hold its own opening of the pipe, as the test closes ends[0] right after and
    // still reads.
    const std::unique_ptr<InputReader> reader = io.openInput("/dev/fd/" + std::to_string(ends[0]), status);
    ::close(ends[0]);
    ASSERT_TRUE(reader);
    char buffer[64];
    // Each piece is shorter than the 64-byte buffer and the write end stays open, so a reader that
    // tried to fill the buffer would wait forever here.
    for (const std::string piece : {"FIRST PAGE\f", "SECOND"}) {
        ASSERT_EQ(::write(ends[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
        EXPECT_EQ(std::string(buffer, reader->read(buffer, sizeof buffer, status)), piece);
    }
    ::close(ends[1]);
    // Zero bytes mean the end of input once the last writer is closed; the fault staying none
    // tells that from a failed read.
    EXPECT_EQ(reader->read(buffer, sizeof buffer, status), 0u);
    EXPECT_EQ(status.fault, Input::Fault::none);
}

TEST(PosixCommandIoRead, WhatCannotBeReadSaysWhy) {
    ScratchDir dir;
    fs::create_directory(dir.file("SUB"));
    PosixCommandIo io;
    const Input missing = io.readInput(dir.file("MISSING"));
    EXPECT_EQ(missing.fault, Input::Fault::unreadable);
    EXPECT_EQ(missing.why, "No such file or directory");
    // Opening a directory for reading succeeds on POSIX systems, so a check of the open alone
    // would miss this case.
    const Input directory = io.readInput(dir.file("SUB"));
    EXPECT_EQ(directory.fault, Input::Fault::unreadable);
    EXPECT_EQ(directory.why, "Is a directory");
}

// An output file is replaced whole or not at all: a full disk leaves the
// old one as it was, and no temporary file beside it.
TEST(PosixCommandIoWrite, AFileIsReplacedWholeOrNotAtAll) {
    ScratchDir dir;
    const std::string old = "%PDF- the old one, whole";
    const std::string made = std::string(5000, 'p');
    dir.write("check.pdf", old);
    ASSERT_EQ(::chmod(dir.file("check.pdf").c_str(), 0640), 0);
    FaultyFileSystem full;
    // 100 bytes of room against 5000 to write, so the failure comes after the output has been
    // started.
    full.spaceLeft = 100;
    const Result<void> written = PosixCommandIo(full).writeOutput(dir.file("check.pdf"), made);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().reason, "No space left on device");
    EXPECT_EQ(dir.read("check.pdf"), old);
    EXPECT_EQ(allNames(dir.path()), std::vector<std::string>{"check.pdf"});

    EXPECT_TRUE(PosixCommandIo().writeOutput(dir.file("check.pdf"), made));
    EXPECT_EQ(dir.read("check.pdf"), made);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("check.pdf").c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions, which must be those of the
    // replaced file.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(allNames(dir.path()), std::vector<std::string>{"check.pdf"});
}

// An output written in pieces replaces its file at commit, whole: until
// then the old file is there as it was, and given up it stays so.
TEST(PosixCommandIoWrite, AFileWrittenInPiecesIsReplacedAtCommit) {
    ScratchDir dir;
    const std::string old = "%PDF- the old one, whole";
    dir.write("check.pdf", old);
    PosixCommandIo io;
    {
        // The writer leaves this block without a commit, which is how an output is given up.
        const Result<std::unique_ptr<OutputWriter>> given = io.openOutput(dir.file("check.pdf"));
        ASSERT_TRUE(given);
        EXPECT_TRUE((*given)->write("PART"));
        EXPECT_EQ(allNames(dir.path()).size(), 3u);  // the temporary file beside it, and the old one's second name
    }
    EXPECT_EQ(dir.read("check.pdf"), old);
    EXPECT_EQ(allNames(dir.path()), std::vector<std::string>{"check.pdf"});

    FaultyFileSystem full;
    // The first 5000 bytes fit and leave 1000, so the second 5000 fail.
    full.spaceLeft = 6000;
    {
        const Result<std::unique_ptr<OutputWriter>> filling = PosixCommandIo(full).openOutput(dir.file("check.pdf"));
        ASSERT_TRUE(filling);
        EXPECT_TRUE((*filling)->write(std::string(5000, 'a')));
        // Within this block the name now means the write's result and hides the file system
        // declared above.
        const Result<void> full = (*filling)->write(std::string(5000, 'b'));
        ASSERT_FALSE(full);
        EXPECT_EQ(full.error().reason, "No space left on device");
        // A commit after a failed write must fail as well, or a file lacking its second piece
        // would replace the old one.
        EXPECT_FALSE((*filling)->commit());
    }
    EXPECT_EQ(dir.read("check.pdf"), old);
    EXPECT_EQ(allNames(dir.path()), std::vector<std::string>{"check.pdf"});

    const Result<std::unique_ptr<OutputWriter>> writer = io.openOutput(dir.file("check.pdf"));
    ASSERT_TRUE(writer);
    for (const char* piece : {"%PDF-", " the new", " one"}) {
        EXPECT_TRUE((*writer)->write(piece));
        EXPECT_EQ(dir.read("check.pdf"), old);
    }
    EXPECT_TRUE((*writer)->commit());
    EXPECT_EQ(dir.read("check.pdf"), "%PDF- the new one");
    // The writer is still alive here, so the extra names must be gone by commit, not just by its
    // destruction.
    EXPECT_EQ(allNames(dir.path()), std::vector<std::string>{"check.pdf"});
}

TEST(PosixCommandIoWrite, APipeOrADeviceIsWrittenAsItStands) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("PIPE").c_str(), 0600), 0);
    // The reader comes first because opening a pipe for writing waits, or fails, while nobody
    // reads it. O_NONBLOCK lets this open return before any writer exists.
    const int reader = ::open(dir.file("PIPE").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    PosixCommandIo io;
    EXPECT_TRUE(io.writeOutput(dir.file("PIPE"), "PAGE"));
    char buf[8];
    EXPECT_EQ(::read(reader, buf, sizeof buf), 4);
    ::close(reader);
    // Replacing by rename would have left a regular file under this name.
    EXPECT_TRUE(fs::is_fifo(dir.file("PIPE")));
    EXPECT_TRUE(io.writeOutput("/dev/null", "PAGE"));
    EXPECT_EQ(allNames(dir.path()), std::vector<std::string>{"PIPE"});
}

}  // namespace
}  // namespace draftpen
