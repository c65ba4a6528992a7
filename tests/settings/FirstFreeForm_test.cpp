// draftpen.form: the first free form of the sheet in the printer, kept
// between runs.
#include "settings/FirstFreeForm.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/PosixDisk.hpp"
#include "support/Cases.hpp"
#include "support/MemoryDisk.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen {
namespace {

using namespace test;

TEST(FirstFreeForm, WhatTheFileHolds) {
    struct Case {
        std::string name;
        std::optional<std::string> text;  // none: no file
        int checksPerSheet, form;
        bool unusable;
    };
    // A missing file is the normal first state and gives form 1 without complaint. Content that
    // cannot be used also gives form 1 but sets unusable. Only a bare number with at most one line
    // end passes, and it must lie between 1 and the number of checks per sheet: "3" is good for
    // three checks and unusable for two.
    const std::vector<Case> cases{
        {"no file", std::nullopt, 3, 1, false},
        {"form 2", "2\n", 3, 2, false},
        {"form 3, no line end", "3", 3, 3, false},
        {"a CR LF line end", "2\r\n", 2, 2, false},
        {"past this sheet's forms", "3\n", 2, 1, true},
        {"form 0", "0\n", 3, 1, true},
        {"empty", "", 3, 1, true},
        {"two lines", "2\n3\n", 3, 1, true},
        {"not a number", "two\n", 3, 1, true},
        {"a sign", "+2\n", 3, 1, true},
        {"blanks", " 2\n", 3, 1, true},
    };
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [](const Case& c) {
            std::chrono::milliseconds clock{0};
            MemoryDisk disk(clock);
            // Without text nothing is written, which keeps "no file" distinct from the "empty"
            // case, where the file exists with no bytes.
            if (c.text) disk.write(std::string(firstFreeFormFileName), *c.text);
            const FreeForm got = readFirstFreeForm(disk, c.checksPerSheet);
            EXPECT_EQ(got.form, c.form);
            EXPECT_EQ(got.unusable, c.unusable);
        });
}

TEST(FirstFreeForm, WrittenAndReadBack) {
    std::chrono::milliseconds clock{0};
    MemoryDisk disk(clock);
    ASSERT_TRUE(writeFirstFreeForm(disk, 3));
    EXPECT_EQ(disk.read("draftpen.form"), "3\n");
    EXPECT_EQ(readFirstFreeForm(disk, 3).form, 3);
    // A folder of that name is no file to read or to write.
    MemoryDisk blocked(clock);
    blocked.makeDirectory("draftpen.form");
    EXPECT_TRUE(readFirstFreeForm(blocked, 3).unusable);
    EXPECT_FALSE(writeFirstFreeForm(blocked, 2));
}

// A writer killed at any moment leaves the form before or the form after,
// never a file without one.
TEST(FirstFreeForm, AKillWhileItIsWrittenLeavesAWholeForm) {
    ScratchDir dir;
    PosixDisk disk(dir.path());
    // A whole file has to exist before the first child starts; otherwise a kill ahead of its first
    // write would leave no form at all.
    ASSERT_TRUE(writeFirstFreeForm(disk, 2));
    for (int round = 0; round < 20; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves this block: it rewrites the file, alternating 2 and 3, until it
        // is killed. If a write fails it leaves through _exit, which skips the exit handlers and
        // destructors copied from the parent.
        if (child == 0) {
            PosixDisk own(dir.path());
            for (int n = 0;; ++n)
                if (!writeFirstFreeForm(own, 2 + n % 2)) ::_exit(1);
        }
        // The wait grows from 500 to 6200 microseconds over the twenty rounds, so that the kills
        // land at different points of a write.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + 300 * round));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that gave up with _exit(1) can still be sent the signal without an error, so
        // only this status shows that it was writing until the kill.
        ASSERT_TRUE(WIFSIGNALED(status));
        const FreeForm read = readFirstFreeForm(disk, 3);
        EXPECT_FALSE(read.unusable) << "round " << round << ": " << dir.read("draftpen.form").value_or("(none)");
        EXPECT_TRUE(read.form == 2 || read.form == 3) << read.form;
    }
}

}  // namespace
}  // namespace draftpen
