// Every call a save makes to the file system is made to fail in turn: the
// old file must come through whole, no temporary file may stay behind, and
// the program must go on.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "shell/CommandLoop.hpp"
#include "shell/Program.hpp"
#include "support/FaultyFileSystem.hpp"

namespace draftpen {
namespace {

using namespace test;

struct SaveCase {
    const char* what;
    std::string file;
    std::function<void(MemoryPlatform&, Program&)> save;  // scripts and runs the save
};

// A program past its title screen on a disk whose calls can fail.
struct FaultySession {
    FaultySession() {
        platform.key(Key::character(' '));
        startUp(program);
    }
    FaultyDiskPlatform platform;
    Program program{platform};
};

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<SaveCase>& saves() {
    static const std::vector<SaveCase> cases{
        {"S)ave", "OLD.REG",
         [](MemoryPlatform& pf, Program& p) {
             p.reg.record(1).payTo = "NEW";
             pf.line("OLD.REG");
             dispatchKey(p, Key::character('S'));
         }},
        {"I)nstall", "DRAFTPEN.INS",
         [](MemoryPlatform& pf, Program& p) {
             pf.line("1").line("77").line("").line("0").line("Y");
             dispatchKey(p, Key::character('I'));
         }},
    };
    return cases;
}

// The calls of one save that goes through, in order.
std::vector<std::string> callsOfAGoodSave(const SaveCase& c, const std::string& oldBytes) {
    FaultySession session;
    auto& [platform, program] = session;
    platform.dir().write(c.file, oldBytes);
    platform.files.calls.clear();
    c.save(platform, program);
    EXPECT_EQ(platform.beeps, 0);
    return platform.files.calls;
}

TEST(FaultInjection, EveryFailingCallOfASaveKeepsTheOldFile) {
    const std::string oldBytes = "the old file, byte for byte\r\n\x1a";
    const std::set<std::string> mustFail{"accessWrite", "open",   "write",         "fsync",
                                         "fchmod",      "close", "rename", "fsyncDirectory"};
    for (const SaveCase& c : saves()) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> calls = callsOfAGoodSave(c, oldBytes);
        std::set<std::string> seen(calls.begin(), calls.end());
        for (const char* needed : {"open", "write", "fsync", "close", "rename", "fsyncDirectory"})
            EXPECT_TRUE(seen.count(needed)) << needed << " is not among the calls of a save";
        for (std::size_t n = 1; n <= calls.size(); ++n) {
            SCOPED_TRACE("call " + std::to_string(n) + ": " + calls[n - 1]);
            FaultySession session;
            auto& [platform, program] = session;
            platform.dir().write(c.file, oldBytes);
            platform.files.calls.clear();
            platform.files.failCall = n;
            c.save(platform, program);

            // Nothing left behind, unless the clean-up itself is what failed.
            if (calls[n - 1] != "unlink") {
                EXPECT_EQ(namesIn(platform.dir().path()), std::vector<std::string>{c.file});
            }
            const std::optional<std::string> now = platform.dir().read(c.file);
            ASSERT_TRUE(now.has_value());
            if (platform.beeps == 1) {
                EXPECT_EQ(*now, oldBytes);
            } else {
                // A call the save can do without: then it went through whole.
                EXPECT_EQ(platform.beeps, 0);
                EXPECT_FALSE(mustFail.count(calls[n - 1]));
                EXPECT_NE(*now, oldBytes);
                EXPECT_EQ(now->size() % 128, 0u);
            }
            EXPECT_EQ(platform.screen().rowText(1).substr(0, 9), "R# Pay To");  // the program goes on
            EXPECT_FALSE(program.quit);
        }
    }
}

TEST(FaultInjection, AFullDiskKeepsTheOldFile) {
    for (const SaveCase& c : saves()) {
        for (std::size_t space : {0, 1, 100}) {
            SCOPED_TRACE(std::string(c.what) + ", room for " + std::to_string(space) + " bytes");
            FaultySession session;
            auto& [platform, program] = session;
            platform.dir().write(c.file, "old");
            platform.files.spaceLeft = space;
            c.save(platform, program);
            EXPECT_EQ(platform.beeps, 1);
            EXPECT_EQ(platform.dir().read(c.file), "old");
            EXPECT_EQ(namesIn(platform.dir().path()), std::vector<std::string>{c.file});
        }
    }
}

TEST(FaultInjection, ANewFileThatCannotBeMadeToLastIsTakenAway) {
    FaultySession session;
    auto& [platform, program] = session;
    platform.files.failOn = "fsyncDirectory";
    platform.line("NEW.REG");
    dispatchKey(program, Key::character('S'));
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(namesIn(platform.dir().path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace draftpen
