#pragma once

#include <memory>
#include <string>

#include "support/CupsScheduler.hpp"
#include "terminal/Journey.hpp"

namespace draftpen::terminal {

// A journey whose program prints to the queue "Office" of a private CUPS
// scheduler, with `settings` as its draftpen.toml. Skipped where no
// scheduler can run.
class QueueJourney : public TerminalJourney {
protected:
    void startWithQueue(const std::string& settings) {
        startOnSetUp = false;
        TerminalJourney::SetUp();
        if (IsSkipped()) return;
        if (test::CupsScheduler::skippedHere()) return;
        cups = std::make_unique<test::CupsScheduler>();
        cups->addQueue("Office");
        environment.push_back("CUPS_SERVER=" + cups->socket());
        seedFile("draftpen.toml", settings);
        start();
    }
    void TearDown() override {
        TerminalJourney::TearDown();
        cups.reset();
    }

    std::unique_ptr<test::CupsScheduler> cups;
};

}  // namespace draftpen::terminal
