#pragma once

#include <gtest/gtest.h>

#include "app/CommandLoop.hpp"
#include "program/Program.hpp"
#include "support/MemoryPlatform.hpp"
#include "support/Records.hpp"

namespace draftpen::test {

// A program started on the memory platform, past its title screen, with the
// register screen drawn. Tests script keys and dispatch commands.
class Session : public ::testing::Test {
protected:
    void SetUp() override {
        platform.key(Key::character(' '));
        startUp(program);
    }
    // Feeds one key to the command loop.
    void press(const Key& k) { dispatchKey(program, k); }
    void press(char c) { press(Key::character(static_cast<unsigned char>(c))); }
    const TextScreen& screen() { return platform.screen(); }
    std::string row(int r) { return platform.screen().rowText(r); }
    const RegisterRecord& rec(int n) { return program.reg.record(n); }
    // Puts a whole record into the register, as R)etrieve would.
    void put(int n, const RegisterRecord& r) { putRecord(program.reg, n, r); }

    MemoryPlatform platform;
    Program program{platform};
};

}  // namespace draftpen::test
