// Every call a save makes to the file system is made to fail in turn: the
// old file must come through whole, no temporary file may stay behind, and
// the program must go on.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "app/CommandLoop.hpp"
#include "program/Program.hpp"
#include "model/RegisterFile.hpp"
#include "support/Cases.hpp"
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
             p.reg.setPayTo(1, "NEW");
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
    const std::set<std::string> mustFail{"accessWrite", "open",  "write",  "fsync",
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

// A signal (the terminal's resize handler is installed without SA_RESTART)
// interrupts a read or write, which then fails with EINTR having done
// nothing: it is made again, and nothing is lost, doubled or beeped at.
struct InterruptCase {
    const char* what;
    const char* call;                                                  // the call whose first one is interrupted
    std::function<void(FaultySession&)> run;                           // scripts and runs the command
    std::function<std::optional<std::string>(FaultySession&)> result;  // what the command made
};

TEST(FaultInjection, AnInterruptedFirstWriteOrReadIsMadeAgain) {
    // The register a retrieve finds on disk.
    const std::string bookBytes = [] {
        CheckRegister reg;
        reg.setPayTo(1, "SMITH, JOHN");
        reg.setPaid(1, 12.5f);
        reg.setForReference(72, "LAST ONE");
        reg.setBeginningBalance(900.0f);
        return registerFileBytes(reg);
    }();
    const std::vector<InterruptCase> cases{
        {"S)ave of a new file", "write",
         [](FaultySession& s) {
             s.program.reg.setPayTo(3, "SAVED");
             s.platform.line("NEW.REG");
             dispatchKey(s.program, Key::character('S'));
         },
         [](FaultySession& s) { return s.platform.dir().read("NEW.REG"); }},
        {"C)hecks printing one check", "write",
         [](FaultySession& s) {
             s.program.reg.setPayTo(5, "CITY WATER DEPT");
             s.program.reg.setPaid(5, 1234.5f);
             s.platform.line("").line("").line("03/15/90").line("1001").line("Y").line("Y");
             s.platform.key(Key::character('P'));
             dispatchKey(s.program, Key::character('C'));
         },
         [](FaultySession& s) { return s.platform.dir().read("LPT1"); }},
        {"R)etrieve", "read",
         [&](FaultySession& s) {
             s.platform.dir().write("BOOK.REG", bookBytes);
             s.platform.line("BOOK.REG");
             dispatchKey(s.program, Key::character('R'));
         },
         // The register as loaded, in its file's form.
         [](FaultySession& s) { return std::optional<std::string>(registerFileBytes(s.program.reg)); }},
    };
    forEachCase(
        cases, [](const InterruptCase& c) { return c.what; },
        [&](const InterruptCase& c) {
            FaultySession good;
            c.run(good);
            const std::optional<std::string> want = c.result(good);
            ASSERT_EQ(good.platform.beeps, 0);
            ASSERT_TRUE(want.has_value());
            ASSERT_GT(want->size(), 0u);

            FaultySession interrupted;
            interrupted.platform.files.calls.clear();
            interrupted.platform.files.interruptFirst = c.call;
            c.run(interrupted);
            ASSERT_FALSE(interrupted.platform.files.interruptFirst.has_value()) << "no " << c.call << " was made";
            const auto& calls = interrupted.platform.files.calls;
            const auto& goodCalls = good.platform.files.calls;
            EXPECT_EQ(std::count(calls.begin(), calls.end(), c.call),
                      std::count(goodCalls.begin(), goodCalls.end(), c.call) + 1)
                << "the interrupted " << c.call << " is made again";
            EXPECT_EQ(interrupted.platform.beeps, 0);
            EXPECT_EQ(visible(c.result(interrupted).value_or("(nothing)")), visible(*want));
            if (std::string_view(c.call) == "write") {
                EXPECT_EQ(visible(interrupted.platform.files.written), visible(*want));  // each byte written once
            } else {
                EXPECT_EQ(c.result(interrupted), bookBytes);  // the records as on disk
                EXPECT_EQ(interrupted.program.reg.record(1).payTo.substr(0, 11), "SMITH, JOHN");
            }
            EXPECT_EQ(interrupted.platform.screen().rowText(1).substr(0, 9), "R# Pay To");
            EXPECT_FALSE(interrupted.program.quit);
        });
}

}  // namespace
}  // namespace draftpen
