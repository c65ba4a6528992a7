// The spooler's loop through the built program: jobs that come while the
// command prints, the stop, commands that hang, a second spooler, jobs that
// cannot be kept or are too large to hold. The print commands wait on files
// the tests create, so each step waits for a state, never for a time.
#include "spool/Spooler.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/CommandLoop.hpp"
#include "model/JournalLine.hpp"
#include "support/Cases.hpp"
#include "support/DiskPlatform.hpp"
#include "support/FaultyFileSystem.hpp"
#include "support/PdfWords.hpp"
#include "support/SpoolFixture.hpp"

namespace draftpen {
namespace {

using namespace test;

// The processes of a group that are still alive (not yet reaped ones are dead).
std::vector<int> liveInGroup(int group) {
    std::vector<int> live;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = e.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(e.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0, pgrp = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d %d", &state, &parent, &pgrp) == 3 && pgrp == group &&
            state != 'Z' && state != 'X')
            live.push_back(std::stoi(pid));
    }
    return live;
}

class Spooling : public Spool {
protected:
    // A print command that says it runs (ctl/runningN), waits for ctl/go,
    // then records its job as jobN.
    std::string gated() const {
        return "n=$(ls '" + jobs.path() + "' | wc -l); touch '" + ctl.file("running") + "'$((n + 1)); " +
               "while [ ! -e '" + ctl.file("go") + "' ]; do sleep 0.01; done; cat > '" + jobs.path() +
               "/job'$((n + 1))";
    }
    void waitForFile(const std::string& path) {
        ASSERT_TRUE(eventually([&] { return std::filesystem::exists(path); })) << spooler->err();
    }
    // The process group a command wrote to ctl/pgid.
    int groupOf() {
        int group = 0;
        EXPECT_TRUE(eventually([&] {
            const std::string text = ctl.read("pgid").value_or("");
            return !text.empty() && text.back() == '\n' && (group = std::stoi(text)) > 0;
        })) << spooler->err();
        return group;
    }
    std::string sizeOf(const std::string& bytes) const { return std::to_string(bytes.size()) + " bytes) "; }

    ScratchDir ctl;
};

TEST_F(Spooling, JobsWrittenWhileTheCommandRunsReachItOneByOneInOrder) {
    start({"--raw", "--command", gated()});
    const std::vector<std::string> sent{checkBytes, "second check\r\n", "third check\r\n"};
    print(sent[0]);
    waitForFile(ctl.file("running1"));
    print(sent[1]);
    waitForSaid("job 2 (" + sizeOf(sent[1]) + "waits for the command");
    print(sent[2]);
    waitForSaid("job 3 (" + sizeOf(sent[2]) + "waits for the command");
    EXPECT_FALSE(std::filesystem::exists(ctl.file("running2")));  // one command at a time
    ctl.write("go", "");
    waitForJobs(3);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(visible(job(n).value_or("")), visible(sent[n - 1])) << "job " << n;
    EXPECT_EQ(namesIn(jobs.path(), "job").size(), 3u);
    stop();
}

// Every way of telling it to stop is the same stop: INT (Ctrl-C), TERM
// (kill) and HUP (the terminal it runs in closed).
class StopSignal : public Spooling, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Spooling, StopSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

TEST_P(StopSignal, KeepsTheQueuedJobsAndTheOneStillBeingWritten) {
    start({"--raw", "--command", gated()});
    print(checkBytes);
    waitForFile(ctl.file("running1"));
    print("queued\r\n");
    waitForSaid("job 2 (8 bytes) waits for the command");
    std::unique_ptr<FilePrinterPort> writer = printPart("half of ");
    spooler->signal(GetParam());
    waitForSaid("stopping; the command has 5 seconds to finish job 1 (");
    EXPECT_TRUE(sendWhole(*writer, "the third"));
    EXPECT_TRUE(writer->flush());
    ctl.write("go", "");
    EXPECT_EQ(spooler->wait(), 0) << spooler->err();

    EXPECT_EQ(visible(job(1).value_or("")), visible(checkBytes));  // the running command finished its job
    EXPECT_EQ(namesIn(jobs.path(), "job").size(), 1u);             // and no other was started
    EXPECT_TRUE(said("job 1 (", " taken by the command\n")) << spooler->err();
    EXPECT_TRUE(said("job 2 (8 bytes) was not printed as the spooler stopped; its printer bytes are kept in "));
    EXPECT_TRUE(said("job 3 (17 bytes) was not printed as the spooler stopped; its printer bytes are kept in "));
    EXPECT_EQ(dir.read(keptName(2)), "queued\r\n") << spooler->err();
    EXPECT_EQ(dir.read(keptName(3)), "half of the third") << spooler->err();
    EXPECT_EQ(namesIn(dir.path(), "LPT1-failed-").size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.file("LPT1"))));
    EXPECT_TRUE(said("stopped; the pipe LPT1 is removed")) << spooler->err();
}

TEST_P(StopSignal, EndsACommandStillRunningAfterItsGraceWithItsGroupAndKeepsItsJob) {
    start({"--raw", "--command", "sleep 60 & echo $$ > '" + ctl.file("pgid") + "'; wait"});
    print(checkBytes);
    const int group = groupOf();
    spooler->signal(GetParam());
    EXPECT_EQ(spooler->wait(), 0) << spooler->err();
    EXPECT_TRUE(said("job 1 (" + sizeOf(checkBytes) +
                     "was not printed: the command had not finished 5 seconds after the spooler was told to stop and "
                     "was ended; its printer bytes are kept in "))
        << spooler->err();
    EXPECT_EQ(visible(dir.read(keptName(1)).value_or("")), visible(checkBytes));
    EXPECT_TRUE(eventually([&] { return liveInGroup(group).empty(); }))
        << "left running: " << liveInGroup(group).size();
}

TEST_F(Spooling, ACommandPastItsTimeLimitIsEndedWithItsGroupAndTheSpoolerGoesOn) {
    // The background one ignores TERM: only KILL after the grace ends it.
    start({"--raw", "--time-limit", "1", "--command",
           "(trap '' TERM; exec sleep 60) & echo $$ > '" + ctl.file("pgid") + "'; sleep 60"});
    print(checkBytes);
    const int group = groupOf();
    waitForSaid("job 1 (" + sizeOf(checkBytes) +
                "was not printed: the command ran longer than the time limit of 1 second and was ended; its printer "
                "bytes are kept in ");
    EXPECT_TRUE(eventually([&] { return liveInGroup(group).empty(); }))
        << "left running: " << liveInGroup(group).size();
    EXPECT_EQ(visible(dir.read(keptName(1)).value_or("")), visible(checkBytes));
    EXPECT_TRUE(spooler->running());
    spooler->signal(SIGTERM);
    EXPECT_EQ(spooler->wait(4s), 0) << "not stopped promptly:\n" << spooler->err();
    EXPECT_FALSE(said("stopping;"));  // no command was left to wait for
}

TEST_F(Spooling, ASecondSpoolerRefusesAndLeavesThePipeToTheFirst) {
    forEachCase(
        std::vector<bool>{false, true},
        [](bool before) { return before ? "a pipe that was there" : "the pipe it made"; },
        [&](bool before) {
            for (const std::string& f : namesIn(jobs.path(), "job")) std::filesystem::remove(jobs.file(f));
            if (before) {
                ASSERT_EQ(::mkfifo(dir.file("LPT1").c_str(), 0600), 0);
            }
            start({"--raw", "--command", recorder()});
            waitForSaid("each job written to LPT1 goes to: ");
            struct stat served {};
            ASSERT_EQ(::lstat(dir.file("LPT1").c_str(), &served), 0);

            const ProgramRun second = runDraftpen({"spool", "--raw", "--command", recorder()}, dir.path());
            EXPECT_EQ(second.status, 1);
            EXPECT_EQ(second.err, "draftpen spool: LPT1 is served by another spooler; stop that one first\n");

            struct stat after {};
            ASSERT_EQ(::lstat(dir.file("LPT1").c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, served.st_ino);
            print("still the first's");
            waitForJobs(1);
            EXPECT_EQ(job(1), "still the first's");
            stop();
            EXPECT_EQ(isPipe(dir.file("LPT1")), before);
            if (before) std::filesystem::remove(dir.file("LPT1"));
        });
}

TEST_F(Spooling, AJobThatCannotBeKeptIsSaidLostAndTheExitStatusSaysSo) {
    {
        // Root writes anywhere: the spooler must run as one the file modes bind.
        ASSERT_EQ(::chmod(ctl.path().c_str(), 0555), 0);
        ChildProgram probe({"/bin/sh", "-c", "touch '" + ctl.file("x") + "'"}, dir.path(), {}, true);
        const std::optional<int> status = probe.wait();
        ASSERT_EQ(::chmod(ctl.path().c_str(), 0700), 0);
        if (status == 0) GTEST_SKIP() << "a directory's modes do not bind this user";
        if (status == 125) GTEST_SKIP() << "root's capabilities cannot be dropped here";
    }
    start({"--raw", "--command", "cat > /dev/null; exit 3"}, true);
    waitForSaid("each job written to LPT1 goes to: ");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    print(checkBytes);
    waitForSaid("job 1 (" + sizeOf(checkBytes) +
                "was not printed: the command exited with status 3; its printer bytes could not be kept (Permission "
                "denied): the job is lost");
    EXPECT_TRUE(spooler->running());
    spooler->signal(SIGTERM);
    EXPECT_EQ(spooler->wait(), 1) << spooler->err();
    ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
    const std::string err = spooler->err();
    EXPECT_NE(err.find("draftpen spool: 1 job is lost\n"), std::string::npos) << err;
    EXPECT_NE(err.find("draftpen spool: stopped; the pipe LPT1 could not be removed: Permission denied\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("is removed"), std::string::npos) << err;
    EXPECT_TRUE(isPipe(dir.file("LPT1")));  // as the closing line says
    EXPECT_TRUE(namesIn(dir.path(), "LPT1-failed-").empty());
}

TEST_F(Spooling, AJobPastTheSizeLimitIsKeptAsItCameAndNotDrawn) {
    start({"--size-limit", "4096", "--command", recorder()});
    std::string large;
    for (int n = 0; large.size() < 300000; ++n) large += "line " + std::to_string(n) + "\r\n";
    print(large);
    waitForSaid("job 1 is not printed: it is larger than the size limit of 4096 bytes; its printer bytes go to ");
    waitForSaid("job 1 (" + sizeOf(large) +
                "was not printed: it is larger than the size limit of 4096 bytes; its "
                "printer bytes are kept in ");
    EXPECT_TRUE(dir.read(keptName(1)) == large) << keptName(1);
    EXPECT_TRUE(namesIn(jobs.path(), "job").empty());  // never given to the command

    print(checkBytes);  // the next one is drawn and printed as ever
    waitForSaid("job 2 (" + sizeOf(checkBytes), "taken by the command\n");
    ASSERT_EQ(namesIn(jobs.path(), "job").size(), 1u);
    EXPECT_EQ(job(1).value_or("").substr(0, 5), "%PDF-");

    // A writer that never ends: its bytes go to the file until the stop.
    const std::string endless(100000, 'x');
    std::unique_ptr<FilePrinterPort> writer = printPart(endless);
    waitForSaid("job 3 is not printed: it is larger than the size limit of 4096 bytes; its printer bytes go to ");
    stop();
    waitForSaid("job 3 (" + sizeOf(endless) + "was cut short as the spooler stopped; its printer bytes are kept in ");
    EXPECT_TRUE(dir.read(keptName(3)) == endless) << keptName(3);
    EXPECT_EQ(namesIn(jobs.path(), "job").size(), 1u);
}

// The program's checks, printed one after another with no pause while the
// spooler draws (the first drawing also loads the renderer), are a job
// each: every check waits until the spooler has taken the last.
TEST_F(Spooling, ChecksPrintedWithNoPauseWhileItDrawsAreAJobEach) {
    start({"--command", recorder()});
    std::vector<std::string> payees;
    for (int n = 1; n <= 3; ++n) {
        const std::string payee = "PAYEE" + std::to_string(n);
        std::string bytes = checkBytes;
        bytes.replace(bytes.find("CITY WATER DEPT"), 15, payee + "         ");
        printCheck(
            bytes,
            {"Check 100" + std::to_string(n) + " " + payee, "100" + std::to_string(n), payee, "1.00", 0, {}, {}});
        payees.push_back(payee);
    }
    waitForJobs(3);
    EXPECT_FALSE(std::filesystem::exists(dir.file("LPT1.ticket")));
    for (int n = 1; n <= 3; ++n) {
        const std::string pdf = job(n).value_or("");
        ASSERT_EQ(pdf.substr(0, 5), "%PDF-") << "job " << n;
        jobs.write("job.pdf", pdf);
        const std::string text = commandOutput("pdftotext '" + jobs.file("job.pdf") + "' -");
        for (int other = 1; other <= 3; ++other)
            EXPECT_EQ(text.find(payees[static_cast<std::size_t>(other - 1)]) != std::string::npos, other == n)
                << "job " << n << ": " << text;
    }
    EXPECT_EQ(namesIn(jobs.path(), "job").size(), 4u);  // job1..job3, and job.pdf
    stop();
}

// Only its owner may read the pipe, or write to it, whatever the umask: a
// reader of another user's would take checks out of it.
TEST_F(Spooling, ThePipeItMakesIsTheOwnersAloneWhateverTheUmask) {
    for (const mode_t mask : {0000, 0022, 0077, 0277}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        const mode_t before = ::umask(mask);
        start({"--raw", "--command", recorder()});
        ::umask(before);
        ASSERT_TRUE(eventually([&] { return said("each job written to LPT1 goes to: ").has_value(); }))
            << spooler->err();
        struct stat st {};
        ASSERT_EQ(::lstat(dir.file("LPT1").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        stop();
    }
}

TEST_F(Spooling, OnlyItsOwnPipeIsRemoved) {
    start({"--raw", "--command", recorder()});
    print("first");
    waitForJobs(1);
    std::filesystem::rename(dir.file("LPT1"), dir.file("LPT1.moved"));
    dir.write("LPT1", "earlier checks");
    print("second", "LPT1.moved");  // the pipe it serves, under its new name
    waitForJobs(2);
    stop();
    EXPECT_EQ(job(2), "second");
    EXPECT_EQ(namesIn(jobs.path(), "job").size(), 2u);  // the file in its place is no job
    EXPECT_EQ(dir.read("LPT1"), "earlier checks");
    EXPECT_TRUE(said("stopped; LPT1 is no longer the pipe this spooler made and is left as it is")) << spooler->err();
}

TEST_F(Spooling, AnOpenAndCloseWithNoBytesIsNoJob) {
    start({"--raw", "--command", recorder()});
    auto openAndClose = [&] {
        const int fd = ::open(dir.file("LPT1").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ::close(fd);
    };
    print("first");
    waitForJobs(1);
    openAndClose();
    print("second");
    waitForJobs(2);
    openAndClose();
    stop();  // what the pipe holds is read at the stop: the last close too
    EXPECT_EQ(job(1), "first");
    EXPECT_EQ(job(2), "second");
    EXPECT_EQ(namesIn(jobs.path(), "job").size(), 2u);
    EXPECT_TRUE(namesIn(dir.path(), "LPT1-failed-").empty());
    EXPECT_EQ(spooler->err().find("job 3"), std::string::npos) << spooler->err();
}

// A check's ticket carries its journal line; the spooler adds it as
// printed once the command took the job, and as refused, naming the file
// the job is kept in, when it did not. A job with no ticket is no check.
JobTicket journalled(const std::string& number, const std::string& payee) {
    JournalEntry e;
    e.printedAt = "2025-03-15T09:30:00-04:00";
    e.checkNumber = number;
    e.payTo = payee;
    e.amount = "1.00";
    e.printer = "LPT1";
    return {"Check " + number + " " + payee, number, payee, "1.00", 0, "checks.csv", journalLine(e)};
}

std::vector<JournalEntry> journalIn(const ScratchDir& dir) {
    const JournalRead read = readJournal(dir.read("checks.csv").value_or(""));
    EXPECT_EQ(read.error, "");
    return read.entries;
}

TEST_F(Spooling, ACheckIsJournalledPrintedOnlyWhenTheCommandTakesIt) {
    // The command takes every job but the second.
    start({"--raw", "--command",
           "n=$(ls '" + jobs.path() + "' | wc -l); cat > '" + jobs.path() + "/job'$((n + 1)); [ $n -ne 1 ]"});
    printCheck(checkBytes, journalled("1001", "ONE"));
    waitForJobs(1);
    printCheck(checkBytes, journalled("1002", "TWO"));
    waitForSaid("job 2 (", "");
    ASSERT_TRUE(eventually([&] { return journalIn(dir).size() == 2; })) << spooler->err();
    print("sample > LPT1, no ticket\r\n");
    waitForJobs(3);
    stop();
    const std::vector<JournalEntry> lines = journalIn(dir);
    ASSERT_EQ(lines.size(), 2u) << dir.read("checks.csv").value_or("");  // the job with no ticket is none
    EXPECT_EQ(lines[0].checkNumber, "1001");
    EXPECT_EQ(lines[0].status, CheckStatus::printed);
    EXPECT_EQ(lines[0].statusDetail, "");
    EXPECT_NE(lines[0].printedAt, "2025-03-15T09:30:00-04:00");  // when the command took it
    EXPECT_EQ(lines[1].checkNumber, "1002");
    EXPECT_EQ(lines[1].payTo, "TWO");
    EXPECT_EQ(lines[1].status, CheckStatus::refused);
    EXPECT_EQ(lines[1].statusDetail, "kept in " + keptName(2));
    EXPECT_TRUE(isFailedName(keptName(2), true)) << keptName(2);
}

// The program printing through the spooler writes no line of its own: a
// refusing queue's checks are on record as refused, never as printed, and
// no export lists them.
TEST_F(Spooling, ChecksTheCommandRefusedAreInNoExport) {
    start({"--raw", "--command", "cat > /dev/null; echo 'lp: Destination \"A4\" is not accepting jobs' >&2; exit 1"});
    ASSERT_TRUE(eventually([&] { return isPipe(dir.file("LPT1")); })) << spooler->err();
    FaultyFileSystem fs;
    DiskPlatform platform(dir.path(), fs);
    ProgramSettings settings;
    settings.journal = "checks.csv";
    Program program(platform, settings);
    platform.key(Key::character(' '));
    startUp(program);
    for (int n = 1; n <= 2; ++n) {
        program.reg.setPayTo(n, "PAYEE" + std::to_string(n));
        program.reg.setPaid(n, 5);
    }
    platform.line("")
        .line("")
        .line("03/15/90")
        .line("5004")
        .line("N")
        .key(Key::character('P'))
        .key(Key::character('P'));
    dispatchKey(program, Key::character('C'));
    EXPECT_EQ(platform.beeps, 0) << platform.screen().rowText(24);
    ASSERT_TRUE(eventually([&] { return journalIn(dir).size() == 2; })) << spooler->err();
    stop();
    for (const JournalEntry& e : journalIn(dir)) {
        EXPECT_EQ(e.status, CheckStatus::refused) << e.checkNumber;
        EXPECT_TRUE(e.statusDetail.starts_with("kept in LPT1-failed-")) << e.statusDetail;
    }
    const ProgramRun qif = runDraftpen({"export", "--qif", "checks.csv"}, dir.path());
    EXPECT_EQ(qif.status, 0) << qif.err;
    EXPECT_EQ(qif.out.find("5004"), std::string::npos) << qif.out;
    const ProgramRun pay = runDraftpen({"export", "--positive-pay", "--account-number", "1", "checks.csv"}, dir.path());
    EXPECT_EQ(pay.status, 0) << pay.err;
    EXPECT_EQ(pay.out, "");
}

}  // namespace
}  // namespace draftpen
