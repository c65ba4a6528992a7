#include "platform/PosixDisk.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "platform/FilePrinterPort.hpp"
#include "support/Cases.hpp"
#include "support/FaultyFileSystem.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen {
namespace {

using namespace test;
namespace fs = std::filesystem;

// The two contents differ in length and in bytes, so a mixture of old and new would match neither.
// The new one is 897 bytes and ends in Ctrl-Z and 94 NULs, which text handling or a C string would
// lose.
const std::string oldBytes = "the old register, whole\r\n";
const std::string newBytes = std::string(800, 'n') + "\r\n\x1A" + std::string(94, '\0');

// Every name in a directory, hidden ones included: a temporary file left
// behind shows here.
std::vector<std::string> allNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Follows links, so for a link it tells the mode of the file behind it. The mask drops the file
// type and keeps the permission bits with setuid, setgid and sticky.
mode_t permissions(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Whether the step returned a failure.
template <class Step>
bool fails(Step step) {
    return !step().has_value();
}

TEST(PosixDiskReplace, ReplacesWholeAndKeepsThePermissionBits) {
    ScratchDir dir;
    dir.write("REG", oldBytes);
    ASSERT_EQ(::chmod(dir.file("REG").c_str(), 0640), 0);
    PosixDisk disk(dir.path());
    EXPECT_TRUE(disk.replaceFile("REG", newBytes));
    EXPECT_EQ(dir.read("REG"), newBytes);
    EXPECT_EQ(permissions(dir.file("REG")), 0640u);
    EXPECT_EQ(allNames(dir.path()), std::vector<std::string>{"REG"});
}

TEST(PosixDiskReplace, NewFileTakesTheUsualPermissions) {
    ScratchDir dir;
    const mode_t saved = ::umask(022);
    PosixDisk disk(dir.path());
    EXPECT_TRUE(disk.replaceFile("NEW.REG", newBytes));
    ::umask(saved);
    EXPECT_EQ(dir.read("NEW.REG"), newBytes);
    EXPECT_EQ(permissions(dir.file("NEW.REG")), 0644u);
    EXPECT_EQ(allNames(dir.path()), std::vector<std::string>{"NEW.REG"});
}

TEST(PosixDiskReplace, EachFailingCallKeepsTheOldFileWholeAndLeavesNoTemporary) {
    std::vector<std::string> steps;
    {
        ScratchDir dir;
        dir.write("REG", oldBytes);
        FaultyFileSystem counting;
        EXPECT_TRUE(PosixDisk(dir.path(), counting).replaceFile("REG", newBytes));
        steps = counting.calls;
    }
    for (const char* step :
         {"lstat", "accessWrite", "open", "fchmod", "write", "fsync", "close", "rename", "fsyncDirectory"})
        EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << step;

    for (std::size_t i = 1; i <= steps.size(); ++i) {
        SCOPED_TRACE("failing call " + std::to_string(i) + ": " + steps[i - 1]);
        ScratchDir dir;
        dir.write("REG", oldBytes);
        ASSERT_EQ(::chmod(dir.file("REG").c_str(), 0600), 0);
        FaultyFileSystem faulty;
        faulty.failCall = i;
        PosixDisk disk(dir.path(), faulty);
        const std::string& step = steps[i - 1];
        if (fails([&] { return disk.replaceFile("REG", newBytes); })) {
            EXPECT_EQ(dir.read("REG"), oldBytes);
        } else {
            // Only the calls a replace can do without may fail unnoticed;
            // the listing is for removing what other processes left.
            EXPECT_TRUE(step == "link" || step == "unlink" || step == "fchown" || step == "listDirectory") << step;
            EXPECT_EQ(dir.read("REG"), newBytes);
        }
        EXPECT_EQ(permissions(dir.file("REG")), 0600u);
        // A failing clean-up may leave its hidden name behind, nothing else may.
        if (step != "unlink") {
            EXPECT_EQ(allNames(dir.path()), std::vector<std::string>{"REG"});
        }
    }
}

TEST(PosixDiskReplace, FullDiskKeepsTheOldFile) {
    ScratchDir dir;
    dir.write("REG", oldBytes);
    FaultyFileSystem full;
    full.spaceLeft = 100;
    PosixDisk disk(dir.path(), full);
    EXPECT_TRUE(fails([&] { return disk.replaceFile("REG", newBytes); }));
    EXPECT_EQ(dir.read("REG"), oldBytes);
    EXPECT_EQ(allNames(dir.path()), std::vector<std::string>{"REG"});
}

TEST(PosixDiskReplace, UnusableNamesFailAndChangeNothing) {
    ScratchDir dir;
    dir.write("plain", oldBytes);
    fs::create_directory(dir.file("SUB"));
    PosixDisk disk(dir.path());
    for (const char* name : {"", "plain/x", "SUB", "missing/x", "plain/"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fails([&] { return disk.replaceFile(name, newBytes); }));
    }
    EXPECT_EQ(dir.read("plain"), oldBytes);
    EXPECT_TRUE(fs::is_directory(dir.file("SUB")));
    EXPECT_TRUE(fs::is_empty(dir.file("SUB")));
    EXPECT_EQ(allNames(dir.path()), (std::vector<std::string>{"SUB", "plain"}));
}

TEST(PosixDiskReplace, SymlinkToARegularFileReplacesTheFileAndKeepsTheLink) {
    ScratchDir dir;
    fs::create_directory(dir.file("real"));
    dir.write("real/target", oldBytes);
    ASSERT_EQ(::chmod(dir.file("real/target").c_str(), 0604), 0);
    fs::create_symlink("real/target", dir.file("LINK"));
    PosixDisk disk(dir.path());
    EXPECT_TRUE(disk.replaceFile("LINK", newBytes));
    EXPECT_TRUE(fs::is_symlink(dir.file("LINK")));
    EXPECT_EQ(fs::read_symlink(dir.file("LINK")), "real/target");
    EXPECT_EQ(dir.read("real/target"), newBytes);
    EXPECT_EQ(permissions(dir.file("real/target")), 0604u);
    EXPECT_EQ(allNames(dir.file("real")), std::vector<std::string>{"target"});
    EXPECT_EQ(allNames(dir.path()), (std::vector<std::string>{"LINK", "real"}));
}

// A Unix socket bound to a path, as a server leaves one.
void makeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A socket's path has a small fixed space in sockaddr_un. The strict comparison leaves room
    // for the final NUL, which comes from the zeroed struct because copy() adds none.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    // Binding makes the name in the file system, and it stays there after the descriptor is
    // closed.
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// A register file is a regular file: a pipe (whose reader may never read),
// a device, a socket or a directory is refused by name, and so is a link to
// one, and each is left as it was. A link to nothing yet makes the file.
TEST(PosixDiskReplace, OnlyARegularFileIsSavedAnythingElseIsRefusedAndKept) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("PIPE").c_str(), 0600), 0);
    fs::create_symlink("PIPE", dir.file("PLINK"));
    fs::create_symlink("/dev/null", dir.file("DEVLINK"));
    fs::create_directory(dir.file("SUB"));
    makeSocket(dir.file("SOCK"));
    fs::create_symlink("made", dir.file("NEWLINK"));
    // A reader that never reads: the pipe's old way of making a save hang.
    const int reader = ::open(dir.file("PIPE").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    PosixDisk disk(dir.path());
    for (const char* name : {"PIPE", "PLINK", "/dev/null", "DEVLINK", "SOCK", "SUB"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fails([&] { return disk.replaceFile(name, newBytes); }));
    }
    char buf[16];
    EXPECT_EQ(::read(reader, buf, sizeof buf), 0);  // no byte reached the pipe
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(dir.file("PIPE")));
    EXPECT_TRUE(fs::is_symlink(dir.file("PLINK")));
    EXPECT_TRUE(fs::is_socket(dir.file("SOCK")));
    EXPECT_TRUE(fs::is_empty(dir.file("SUB")));

    EXPECT_TRUE(disk.replaceFile("NEWLINK", newBytes));
    EXPECT_TRUE(fs::is_symlink(dir.file("NEWLINK")));
    EXPECT_EQ(dir.read("made"), newBytes);
    EXPECT_EQ(allNames(dir.path()),
              (std::vector<std::string>{"DEVLINK", "NEWLINK", "PIPE", "PLINK", "SOCK", "SUB", "made"}));
}

// A pipe that comes in place of a link's missing target between the look
// and the open is refused: the open does not wait for a reader that may
// never come (should it wait, one comes after two seconds to end the test),
// and one that reads is given nothing.
TEST(PosixDiskReplace, APipeThatComesAtALinksTargetBeforeTheOpenIsRefusedAtOnce) {
    for (const bool withReader : {false, true}) {
        SCOPED_TRACE(withReader ? "a reader there" : "no reader");
        ScratchDir dir;
        const std::string pipe = dir.file("made");
        fs::create_symlink("made", dir.file("NEWLINK"));
        int reader = -1;
        FaultyFileSystem racing;
        racing.onCall = [&](const std::string& call) {
            if (call != "open" || fs::exists(pipe)) return;
            ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
            if (withReader) reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        };
        std::atomic<bool> done{false}, rescued{false};
        std::thread rescue([&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (!done && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (done) return;
            rescued = true;
            const int late = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
            while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (late >= 0) ::close(late);
        });
        PosixDisk disk(dir.path(), racing);
        EXPECT_TRUE(fails([&] { return disk.replaceFile("NEWLINK", newBytes); }));
        done = true;
        rescue.join();
        EXPECT_FALSE(rescued) << "the open waited for a reader of the pipe";
        EXPECT_TRUE(fs::is_fifo(pipe));
        if (withReader) {
            char buf[16];
            EXPECT_EQ(::read(reader, buf, sizeof buf), 0);  // no byte reached it
            ::close(reader);
        }
    }
}

TEST(PosixDiskReplace, AFileTheUserMayNotWriteIsRefusedAndKept) {
    {
        SCOPED_TRACE("through the file layer");
        ScratchDir dir;
        dir.write("REG", oldBytes);
        FaultyFileSystem files;
        files.failOn = "accessWrite";
        files.error = EACCES;
        PosixDisk disk(dir.path(), files);
        EXPECT_TRUE(fails([&] { return disk.replaceFile("REG", newBytes); }));
        EXPECT_EQ(dir.read("REG"), oldBytes);
        EXPECT_EQ(allNames(dir.path()), std::vector<std::string>{"REG"});
    }
    // A user's own file made read-only (chmod 444) in a directory the user
    // may write: the rename alone would replace it.
    ScratchDir dir;
    dir.write("REG", oldBytes);
    const bool root = ::geteuid() == 0;
    constexpr uid_t nobody = 65534;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    if (root) {
        ASSERT_EQ(::chown(dir.file("REG").c_str(), nobody, nobody), 0);
    }
    ASSERT_EQ(::chmod(dir.file("REG").c_str(), 0444), 0);
    EXPECT_EXIT(
        {
            if (root && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(2);
            PosixDisk disk(dir.path());
            ::_exit(fails([&] { return disk.replaceFile("REG", newBytes); }) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(dir.read("REG"), oldBytes);
    EXPECT_EQ(permissions(dir.file("REG")), 0444u);
    EXPECT_EQ(allNames(dir.path()), std::vector<std::string>{"REG"});
}

// A process id that no process has: a child's, once it has ended.
pid_t endedProcess() {
    // The child leaves by _exit, which skips the exit handlers and buffered output it shares with
    // the test. It must also be waited for: until then it stays a zombie, whose id still answers a
    // signal probe as if it were running.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// The listing clears what ended saves left, from the names it reads anyway;
// a save reads no folder at all, so its time does not grow with the folder.
TEST(PosixDiskList, RemovesTheTemporaryFilesOfEndedProcessesOnly) {
    ScratchDir dir;
    dir.write("REG", oldBytes);
    const std::string ended = std::to_string(endedProcess());
    const std::string running = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    const std::vector<std::string> gone{".draftpen-" + ended + "-1", ".draftpen-" + ended + "-2"};
    std::vector<std::string> kept{".draftpen-" + running + "-1",
                                  ".draftpen-" + self + "-9",
                                  ".draftpen-" + ended,
                                  ".draftpen-" + ended + "-x",
                                  ".draftpen-x-1",
                                  "draftpen-" + ended + "-1",
                                  ".draftpen-" + ended + "-1.REG",
                                  ".draftpen-" + ended + "-1x"};
    for (const std::string& name : gone) dir.write(name, "old money records");
    for (const std::string& name : kept) dir.write(name, "not ours to remove");
    PosixDisk disk(dir.path());
    EXPECT_EQ(disk.listFiles(), (std::vector<std::string>{"REG", "draftpen-" + ended + "-1"}));
    kept.push_back("REG");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(allNames(dir.path()), kept);
}

TEST(PosixDiskReplace, ASaveReadsNoFolderAndTouchesOnlyTheNamesItMade) {
    ScratchDir dir;
    dir.write("REG", oldBytes);
    const std::string leftover = ".draftpen-" + std::to_string(endedProcess()) + "-1";
    dir.write(leftover, "an ended save's");
    FaultyFileSystem files;
    PosixDisk disk(dir.path(), files);
    EXPECT_TRUE(disk.replaceFile("REG", newBytes));
    EXPECT_TRUE(disk.replaceFile("NEW.REG", newBytes));
    EXPECT_EQ(dir.read("REG"), newBytes);
    EXPECT_EQ(dir.read("NEW.REG"), newBytes);
    EXPECT_EQ(std::count(files.calls.begin(), files.calls.end(), "listDirectory"), 0);
    EXPECT_EQ(dir.read(leftover), "an ended save's");
}

TEST(PosixDiskList, KeepsTheTemporaryFilesOfAProcessItMayNotSignal) {
    struct Case {
        int probe;  // what kill(pid, 0) says of the owner
        bool kept;
    };
    const std::vector<Case> cases{
        {EPERM, true},   // running, as another user: maybe saving into this folder now
        {ESRCH, false},  // gone
    };
    const std::string leftover = ".draftpen-" + std::to_string(endedProcess()) + "-1";
    forEachCase(
        cases, [](const Case& c) { return std::strerror(c.probe); },
        [&](const Case& c) {
            ScratchDir dir;
            dir.write("REG", oldBytes);
            dir.write(leftover, "another user's save");
            FaultyFileSystem files;
            files.failOn = "signalProbe";
            files.error = c.probe;
            EXPECT_EQ(PosixDisk(dir.path(), files).listFiles(), std::vector<std::string>{"REG"});
            EXPECT_EQ(dir.read(leftover).has_value(), c.kept);
        });
}

TEST(PosixDiskRead, ReadsTheWholeFileOrNothing) {
    ScratchDir dir;
    const std::string binary("a\0b\x1A\xFF\r\n", 7);
    dir.write("BIN", binary);
    fs::create_directory(dir.file("SUB"));
    PosixDisk disk(dir.path());
    EXPECT_EQ(disk.readFile("BIN"), binary);
    EXPECT_EQ(disk.readFile("MISSING"), std::nullopt);
    for (const char* name : {"", "SUB", "BIN/x"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fails([&] { return disk.readFile(name); }));
    }
}

TEST(PosixDiskRead, EndlessOrSilentSourcesDoNotHang) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("PIPE").c_str(), 0600), 0);
    PosixDisk disk(dir.path());
    EXPECT_EQ(disk.readFile("PIPE"), "");  // nobody writes: empty, at once
    const std::optional<std::string> zeros = disk.readFile("/dev/zero").value();
    ASSERT_TRUE(zeros);
    EXPECT_EQ(zeros->size(), PosixDisk::readLimit);
}

// The time for the disk's waits: a second more each time it is asked, so
// ten seconds of silence pass in a few slices.
struct SteppingClock {
    // The first call gives one second, the second two, and so on. No real time is involved, so the
    // test does not take ten seconds.
    std::chrono::milliseconds time{0};
    int asked = 0;
    std::chrono::milliseconds operator()() {
        ++asked;
        return time += std::chrono::seconds(1);
    }
};

// A pipe whose writer is there but silent is waited for by the printer's
// rule: ten seconds with no byte fail, giving up fails at once.
TEST(PosixDiskRead, APipeWhoseWriterIsSilentFailsAfterTenSecondsOrWhenGivenUp) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("PIPE").c_str(), 0600), 0);
    const int writer = ::open(dir.file("PIPE").c_str(), O_RDWR | O_NONBLOCK);  // a writer that stays
    ASSERT_GE(writer, 0);
    PosixDisk disk(dir.path());
    {
        SCOPED_TRACE("silent");
        ASSERT_EQ(::write(writer, "\"A\",", 4), 4);
        SteppingClock clock;
        int asked = 0;
        const DeviceWait wait{std::ref(clock), [&] { return ++asked, false; }};
        EXPECT_TRUE(fails([&] { return disk.readFile("PIPE", wait); }));
        EXPECT_GE(clock.time, DeviceWait::silence);
        EXPECT_GE(asked, 9);  // the user was asked every slice
    }
    {
        SCOPED_TRACE("given up");
        SteppingClock clock;
        int asked = 0;
        const DeviceWait wait{std::ref(clock), [&] { return ++asked == 3; }};
        EXPECT_TRUE(fails([&] { return disk.readFile("PIPE", wait); }));
        EXPECT_EQ(asked, 3);
        EXPECT_LT(clock.time, DeviceWait::silence);
    }
    {
        SCOPED_TRACE("the writer closes while the disk waits");
        ASSERT_EQ(::write(writer, "BYTES", 5), 5);
        SteppingClock clock;
        int fd = writer;
        const DeviceWait wait{std::ref(clock), [&] {
                                  if (fd >= 0) ::close(std::exchange(fd, -1));
                                  return false;
                              }};
        EXPECT_EQ(disk.readFile("PIPE", wait), "BYTES");
        EXPECT_EQ(fd, -1);
    }
}

TEST(PosixDiskRead, AHugeFileIsReadOnlyUpToTheLimit) {
    ScratchDir dir;
    { std::ofstream(dir.file("DRAFTPEN.INS")) << ""; }
    ASSERT_EQ(::truncate(dir.file("DRAFTPEN.INS").c_str(), off_t{1} << 30), 0);  // 1 GB, sparse
    const std::optional<std::string> bytes = PosixDisk(dir.path()).readFile("DRAFTPEN.INS").value();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), PosixDisk::readLimit);
}

TEST(PosixDiskRead, FailingCallsFail) {
    ScratchDir dir;
    dir.write("REG", oldBytes);
    std::vector<std::string> steps;
    {
        FaultyFileSystem counting;
        EXPECT_TRUE(PosixDisk(dir.path(), counting).readFile("REG"));
        steps = counting.calls;
    }
    ASSERT_NE(std::find(steps.begin(), steps.end(), "read"), steps.end());
    for (std::size_t i = 1; i <= steps.size(); ++i) {
        if (steps[i - 1] == "close") continue;  // the bytes are all in by then
        SCOPED_TRACE("failing call " + std::to_string(i) + ": " + steps[i - 1]);
        FaultyFileSystem faulty;
        faulty.failCall = i;
        PosixDisk disk(dir.path(), faulty);
        EXPECT_TRUE(fails([&] { return disk.readFile("REG"); }));
    }
}

TEST(PosixDiskList, PlainFilesOnlySortedByName) {
    ScratchDir dir;
    for (const char* name : {"zz.txt", "B.REG", "A", ".hidden"}) dir.write(name, "x");
    fs::create_directory(dir.file("DIR"));
    fs::create_symlink("A", dir.file("L"));
    fs::create_symlink("DIR", dir.file("DL"));
    PosixDisk disk(dir.path());
    EXPECT_EQ(disk.listFiles(), (std::vector<std::string>{"A", "B.REG", "L", "zz.txt"}));

    FaultyFileSystem faulty;
    faulty.failCall = 1;
    PosixDisk broken(dir.path(), faulty);
    EXPECT_TRUE(fails([&] { return broken.listFiles(); }));
}

}  // namespace
}  // namespace draftpen

namespace draftpen {
namespace {

const std::string header = "when,check\r\n";

TEST(PosixDiskAppend, ANewFileTakesItsFirstLinesThenEachAppendAddsItsLines) {
    ScratchDir dir;
    PosixDisk disk(dir.path());
    EXPECT_TRUE(disk.appendLines("CHECKS.CSV", "1,1001\r\n", header));
    EXPECT_TRUE(disk.appendLines("CHECKS.CSV", "2,1002\r\n", header));
    EXPECT_EQ(dir.read("CHECKS.CSV"), header + "1,1001\r\n2,1002\r\n");
    EXPECT_EQ(allNames(dir.path()), std::vector<std::string>{"CHECKS.CSV"});  // no temporary name beside it
    dir.write("OTHER.CSV", "kept\r\n");
    EXPECT_TRUE(disk.appendLines("OTHER.CSV", "more\r\n", header));  // an old file gets no header
    EXPECT_EQ(dir.read("OTHER.CSV"), "kept\r\nmore\r\n");
}

TEST(PosixDiskAppend, EachLineIsOneWriteThenSynced) {
    ScratchDir dir;
    dir.write("J", header);
    FaultyFileSystem counting;
    EXPECT_TRUE(PosixDisk(dir.path(), counting).appendLines("J", "a line\r\n", header));
    EXPECT_EQ(std::count(counting.calls.begin(), counting.calls.end(), "write"), 1);
    const auto write = std::find(counting.calls.begin(), counting.calls.end(), "write");
    EXPECT_NE(std::find(write, counting.calls.end(), "fsync"), counting.calls.end());
}

// A full disk, a failing write or sync: the old lines stay byte for byte and
// no part of the new line is left; a file made for it goes again.
TEST(PosixDiskAppend, AFailureLeavesTheOldLinesAndNoPartOfTheNewOne) {
    struct Case {
        std::string name;
        bool oldFile;
        std::optional<std::size_t> spaceLeft;
        std::optional<std::string> failOn;
        std::optional<std::string> after;  // the file as it is left; nullopt: none
    };
    const std::string line = "3,1003,CITY WATER DEPT,1234.50\r\n";
    const std::vector<Case> cases{
        {"a disk that takes part of the line", true, 5, std::nullopt, header},
        {"a disk that takes none of it", true, 0, std::nullopt, header},
        {"a write that fails", true, std::nullopt, "write", header},
        {"a new file on a full disk", false, 5, std::nullopt, std::nullopt},
        {"a sync that fails", true, std::nullopt, "fsync", header},  // not known to last: taken back
    };
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [&](const Case& c) {
            ScratchDir dir;
            if (c.oldFile) dir.write("J", header);
            FaultyFileSystem faulty;
            faulty.spaceLeft = c.spaceLeft;
            faulty.failOn = c.failOn;
            PosixDisk disk(dir.path(), faulty);
            EXPECT_TRUE(fails([&] { return disk.appendLines("J", line, header); }));
            EXPECT_EQ(dir.read("J"), c.after);
        });
}

TEST(PosixDiskAppend, OnlyARegularFileIsAppendedTo) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo(dir.file("PIPE").c_str(), 0600), 0);
    const int both = ::open(dir.file("PIPE").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(both, 0);
    PosixDisk disk(dir.path());
    EXPECT_TRUE(fails([&] { return disk.appendLines("PIPE", "x\r\n", header); }));
    char buf[8];
    EXPECT_EQ(::read(both, buf, sizeof buf), -1);  // nothing went into it
    ::close(both);
    ASSERT_EQ(::mkdir(dir.file("DIR").c_str(), 0700), 0);
    EXPECT_TRUE(fails([&] { return disk.appendLines("DIR", "x\r\n", header); }));
}

// Two programs appending at once: every line whole, none lost, the header once.
TEST(PosixDiskAppend, TwoProcessesAppendingAtOnceNeverInterleave) {
    ScratchDir dir;
    constexpr int linesEach = 400;
    const auto lineOf = [](char who, int n) {
        return std::string(1, who) + std::to_string(n) + std::string(300, who) + "\r\n";
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PosixDisk disk(dir.path());
        for (int n = 0; n < linesEach; ++n) EXPECT_TRUE(disk.appendLines("J", lineOf('b', n), header));
        ::_exit(0);
    }
    PosixDisk disk(dir.path());
    for (int n = 0; n < linesEach; ++n) EXPECT_TRUE(disk.appendLines("J", lineOf('a', n), header));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::string all = *dir.read("J");
    ASSERT_EQ(all.rfind(header, 0), 0u);
    std::set<std::string> seen;
    std::size_t from = header.size();
    for (std::size_t end; (end = all.find("\r\n", from)) != std::string::npos; from = end + 2)
        seen.insert(all.substr(from, end + 2 - from));
    EXPECT_EQ(from, all.size());
    EXPECT_EQ(seen.size(), 2u * linesEach);
    for (int n = 0; n < linesEach; ++n) {
        EXPECT_TRUE(seen.count(lineOf('a', n))) << n;
        EXPECT_TRUE(seen.count(lineOf('b', n))) << n;
    }
}

// A journal's last line torn by a crash (the power went mid-write) is ended
// before the next append, so the two are never glued into one line.
TEST(PosixDiskAppend, AnAppendAfterATornLastLineStartsOnAFreshLine) {
    struct Case {
        std::string before, line, after;
    };
    const std::vector<Case> cases{
        {header + "1,10", "2,1002\r\n", header + "1,10\r\n2,1002\r\n"},
        {header + "1,1001\r", "2,1002\r\n", header + "1,1001\r\n2,1002\r\n"},
        {"a\nb", "c\n", "a\nb\nc\n"},
        {header, "2,1002\r\n", header + "2,1002\r\n"},  // whole: nothing added
    };
    forEachCase(
        cases, [](const Case& c) { return visible(c.before); },
        [](const Case& c) {
            ScratchDir dir;
            dir.write("J", c.before);
            EXPECT_TRUE(PosixDisk(dir.path()).appendLines("J", c.line, header));
            EXPECT_EQ(dir.read("J"), c.after);
        });
}

// Another user's file names in a directory others can write.

// Makes the link at `path` someone else's as the disk sees it: as root by
// handing it to another user, otherwise by having the disk act as one.
void makeForeign(const std::string& path, FaultyFileSystem& files) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(path.c_str(), 4242, 4242), 0);
    } else {
        files.user = ::geteuid() + 1;
    }
}

// For the port, a journal, register files, DRAFTPEN.INS and draftpen.toml
// alike: a link planted by another user in a shared folder, pointing at a
// file of ours, is refused and the file is left as it was; our own link,
// and any link in a folder only its owner writes, is followed.
TEST(PosixDiskLinks, AnotherUsersLinkInASharedDirectoryIsRefusedOwnLinksAreFollowed) {
    enum class Use { read, replace, append, print };
    struct Case {
        Use use;
        bool foreign;
        mode_t dirMode;
        bool followed;
    };
    std::vector<Case> cases;
    for (Use use : {Use::read, Use::replace, Use::append, Use::print}) {
        cases.push_back({use, false, 01777, true});  // sticky, as /tmp
        cases.push_back({use, true, 01777, false});
        cases.push_back({use, true, 02770, false});  // a group's folder
        cases.push_back({use, true, 0755, true});    // nobody else could have put it there
    }
    const char* const useNames[] = {"read", "replace", "append", "print"};
    forEachCase(
        cases,
        [&](const Case& c) {
            return std::string(useNames[static_cast<int>(c.use)]) + (c.foreign ? " foreign" : " own") + " link, mode " +
                   std::to_string(c.dirMode);
        },
        [&](const Case& c) {
            ScratchDir dir;
            fs::create_directory(dir.file("ours"));
            dir.write("ours/file", oldBytes);
            fs::create_directory(dir.file("shared"));
            ASSERT_EQ(::chmod(dir.file("shared").c_str(), c.dirMode), 0);
            const std::string link = dir.file("shared/NAME");
            fs::create_symlink(dir.file("ours/file"), link);
            FaultyFileSystem files;
            if (c.foreign) makeForeign(link, files);
            PosixDisk disk(dir.file("shared"), files);
            std::string reason;
            std::optional<std::string> read;
            const auto said = [&reason](const auto& step) {
                if (!step) reason = step.error().reason;
            };
            switch (c.use) {
            case Use::read: {
                const Result<std::optional<std::string>> got = disk.readFile("NAME");
                said(got);
                if (got) read = *got;
                break;
            }
            case Use::replace: said(disk.replaceFile("NAME", newBytes)); break;
            case Use::append: said(disk.appendLines("NAME", "a line\r\n", header)); break;
            case Use::print: {
                FilePrinterPort port(link, files);
                said(port.send("check bytes", std::chrono::milliseconds(0)));
                if (reason.empty()) {
                    EXPECT_TRUE(port.flush());
                }
                break;
            }
            }
            const std::string after = *dir.read("ours/file");
            if (c.followed) {
                EXPECT_EQ(reason, "");
                const std::string expected[] = {oldBytes, newBytes, oldBytes + "a line\r\n", oldBytes + "check bytes"};
                EXPECT_EQ(after, expected[static_cast<int>(c.use)]);
                EXPECT_EQ(read, c.use == Use::read ? std::optional(oldBytes) : std::nullopt);
            } else {
                EXPECT_EQ(reason, c.use == Use::print ? link + " is another user's link, not followed"
                                                      : "another user's link, not followed");
                EXPECT_EQ(after, oldBytes);
                EXPECT_EQ(read, std::nullopt);
                EXPECT_TRUE(fs::is_symlink(link));
            }
        });
}

// A link planted in the moment between the program's finding no such name
// and its opening the name is looked at all the same.
TEST(PosixDiskLinks, ALinkPlantedWhileTheFileIsMadeIsLookedAtToo) {
    struct Case {
        const char* use;
        const char* plantedAt;  // the call before which the link appears
    };
    const std::vector<Case> cases{{"print", "open"}, {"append", "link"}};
    forEachCase(
        cases, [](const Case& c) { return c.use; },
        [](const Case& c) {
            ScratchDir dir;
            dir.write("file", oldBytes);
            ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
            const std::string link = dir.file("NAME");
            FaultyFileSystem files;
            bool planted = false;
            files.onCall = [&](const std::string& call) {
                if (planted || call != c.plantedAt) return;
                planted = true;
                fs::create_symlink(dir.file("file"), link);
                makeForeign(link, files);
            };
            std::string reason;
            if (std::string_view(c.use) == "print") {
                FilePrinterPort port(link, files);
                const Result<std::size_t> sent = port.send("check bytes", std::chrono::milliseconds(0));
                if (!sent) reason = sent.error().reason;
            } else {
                const Result<void> added = PosixDisk(dir.path(), files).appendLines("NAME", "a line\r\n", header);
                if (!added) reason = added.error().reason;
            }
            EXPECT_TRUE(planted);
            EXPECT_NE(reason.find("another user's link, not followed"), std::string::npos) << reason;
            EXPECT_EQ(dir.read("file"), oldBytes);
        });
}

// A user other than root whose own link it is follows it in a shared folder.
TEST(PosixDiskLinks, ALinkIsFollowedForTheUserItBelongsTo) {
    if (::geteuid() != 0) GTEST_SKIP() << "handing a link to another user takes root";
    ScratchDir dir;
    dir.write("file", oldBytes);
    ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
    fs::create_symlink(dir.file("file"), dir.file("LINK"));
    ASSERT_EQ(::lchown(dir.file("LINK").c_str(), 4242, 4242), 0);
    FaultyFileSystem files;
    files.user = 4242;
    EXPECT_EQ(PosixDisk(dir.path(), files).readFile("LINK"), oldBytes);
}

// Names shaped as this process's temporary files, planted by someone else,
// are passed over: the save goes on under a name nobody could guess.
TEST(PosixDiskReplace, PlantedTemporaryNamesDoNotMakeASaveFail) {
    ScratchDir dir;
    dir.write("REG", oldBytes);
    const std::string self = std::to_string(::getpid());
    for (int n = 1; n <= 3000; ++n) dir.write(".draftpen-" + self + "-" + std::to_string(n), "planted");
    PosixDisk disk(dir.path());
    for (int save = 0; save < 3; ++save) EXPECT_TRUE(disk.replaceFile("REG", newBytes));
    EXPECT_EQ(dir.read("REG"), newBytes);
    EXPECT_TRUE(disk.appendLines("NEW.CSV", "a line\r\n", header));
    EXPECT_EQ(dir.read("NEW.CSV"), header + "a line\r\n");
    EXPECT_EQ(allNames(dir.path()).size(), 3002u);  // the planted names, REG and NEW.CSV
}

}  // namespace
}  // namespace draftpen
