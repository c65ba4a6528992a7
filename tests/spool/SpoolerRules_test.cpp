// The spooler's rules against the system in memory: which bytes make a job,
// the queue, the time limit, the stop, the size limit, lost jobs, the pipe
// it removes and what it says, each line of it, and when.
#include <signal.h>

#include <gtest/gtest.h>

#include <cerrno>

#include "spool/Spooler.hpp"
#include "model/JournalLine.hpp"
#include "support/Cases.hpp"
#include "support/MemoryCommandIo.hpp"
#include "support/MemoryDisk.hpp"
#include "support/MemorySpoolSystem.hpp"

namespace draftpen {
namespace {

using namespace test;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// 23 bytes: two line ends of 2, 4 blanks and 15 letters and spaces. The tests that draw expect
// this size in the spooler's lines.
const std::string checkLine = "\r\n    CITY WATER DEPT\r\n";
const std::string kept1 = "LPT1-failed-20261223-142501.prn";
// The stamp in the name stays the same through a run in memory, even for jobs kept seconds apart,
// so the second file kept finds the first name taken and gets -2.
const std::string kept2 = "LPT1-failed-20261223-142501-2.prn";

// A test writes a script into sys, saying what happens at which moment since the start, sets the
// request, and calls run, which plays it through; afterwards sys holds what was done and io what
// was said. Calls such as sys.job only schedule, so their order in the test matters less than
// their times. Tests that loop over cases must renew sys and io themselves, and request keeps its
// changes from one case to the next.
class SpoolerRules : public ::testing::Test {
protected:
    // Raw by default, so a command's input can be compared with the written bytes directly. Tests
    // about drawing or the environment set raw to false and get PDFs.
    SpoolerRules() {
        request.command = "lp";
        request.raw = true;
    }
    // The spooler is gone again when this returns, so a test looks at the finished state. It gets
    // no disk for journals; the journal test builds its own spooler for that.
    int run() {
        Spooler spooler(request, sys, io);
        return spooler.run();
    }
    // What it said, each line without "draftpen spool: ".
    Lines said() const {
        // The prefix is checked for each line, so a line that came out without it fails whichever
        // test reads the lines. This can also be called in the middle of a run to see what has
        // been said so far.
        Lines lines;
        const std::string& err = io.standardError;
        for (std::size_t at = 0; at < err.size();) {
            const std::size_t end = err.find('\n', at);
            std::string line = err.substr(at, end - at);
            EXPECT_EQ(line.rfind("draftpen spool: ", 0), 0u) << line;
            // "draftpen spool: " is 16 characters. The min keeps substr from throwing on a shorter
            // line, which the check above has then already reported.
            lines.push_back(line.substr(std::min<std::size_t>(16, line.size())));
            // A last line without a line break leaves end at npos, and npos + 1 would wrap to 0
            // and start over for ever, so the end of the text is set outright.
            at = end == std::string::npos ? err.size() : end + 1;
        }
        return lines;
    }
    // The input of each command run, in the order they were started. A job kept without being
    // given to a command does not appear, so this also shows which jobs were held back.
    std::vector<std::string> inputs() const {
        std::vector<std::string> all;
        for (const CommandRun& r : sys.runs) all.push_back(r.input);
        return all;
    }

    // The first line of a run, raw or PDF, and the last one when the spooler made the pipe itself.
    // Many tests compare the whole list of lines, so a line too many between the two fails them.
    static constexpr const char* serving = "each job written to LPT1 goes to: lp (raw)";
    static constexpr const char* servingPdf = "each job written to LPT1 goes to: lp (PDF)";
    static constexpr const char* removed = "stopped; the pipe LPT1 is removed";
    SpoolRequest request;
    MemorySpoolSystem sys;
    MemoryCommandIo io;
};

TEST_F(SpoolerRules, AJobIsWhatOneWriterSendsFromOpenToCloseAndNoBytesAreNoJob) {
    // The first writer's 6 and 4 bytes make one job of 10. The writer that sends nothing uses up
    // no number either: "second" is job 2, not job 3.
    sys.writerOpens(1s);
    sys.writes(1s, "first ");
    sys.writes(1200ms, "half");  // more writes of the same writer: the same job
    sys.writerCloses(1300ms);
    sys.writerOpens(2s);  // opened and closed with nothing between: no job
    sys.writerCloses(2100ms);
    sys.job(3s, "second");
    sys.writerOpens(4s);
    sys.writerCloses(4s);
    sys.stopAt(5s);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(inputs(), (std::vector<std::string>{"first half", "second"}));
    EXPECT_EQ(said(), (Lines{serving, "job 1 (10 bytes) taken by the command", "job 2 (6 bytes) taken by the command",
                             removed}));
    EXPECT_TRUE(sys.kept.files.empty());
    EXPECT_TRUE(sys.removed);
    EXPECT_EQ(sys.elapsed(), 5s);  // with no writer at the stop, no drain to wait out
}

// A writer that opens after one job ends but before the fresh reader is
// never told of by a hangup at its close: its job is still a job of its
// own, not the start of the next one.
TEST_F(SpoolerRules, AWriterOpenedBeforeTheFreshReaderIsAJobOfItsOwn) {
    sys.job(1s, "first");
    sys.writerOpensBeforeTheNextReader(1s);
    // If the spooler waited for a hangup to end this job, none would come at 1.6 s, and the bytes
    // written at 5 s would join it as "secondthird".
    sys.writes(1500ms, "second");
    sys.writerCloses(1600ms);
    sys.job(5s, "third");
    sys.stopAt(6s);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(inputs(), (std::vector<std::string>{"first", "second", "third"}));
}

// Each run of the command is told its own job; the command line stays as given.
TEST_F(SpoolerRules, EachCommandIsToldItsJobAndPaper) {
    request.raw = false;
    request.options.widthIn = 8.5;
    request.options.heightIn = 5;
    sys.job(1s, checkLine);
    // Behaviours go by the order of the commands, not by their place in this script, so this one
    // is for job 1 although it is set after it. A command beyond the end of the list succeeds.
    sys.behaviours = {FakeCommand{.status = 1}};  // refused, kept: the next job still has its own number
    sys.job(2s, checkLine);
    sys.stopAt(3s);
    run();
    ASSERT_EQ(sys.runs.size(), 2u);
    for (int n = 1; n <= 2; ++n) {
        const CommandRun& r = sys.runs[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(r.command, "lp");
        // The whole environment is compared with what jobEnvironment gives for this number, and
        // title and medium are spelled out as well, so that a mistake in that function does not
        // agree with itself. Both are found by their position, so the order of the pairs is
        // checked too.
        EXPECT_EQ(r.environment, jobEnvironment(request, n));
        EXPECT_EQ(r.environment.front(),
                  (std::pair<std::string, std::string>{"DRAFTPEN_TITLE", "draftpen LPT1 job " + std::to_string(n)}));
        // A PDF begins with these five characters; the drawing itself is not looked at here.
        EXPECT_EQ(r.input.substr(0, 5), "%PDF-");
    }
    EXPECT_EQ(sys.runs[1].environment[4],
              (std::pair<std::string, std::string>{"DRAFTPEN_MEDIA", "custom_8.5x5in_8.5x5in"}));
}

// With a log its lines are appended there, each in one write, and the
// command's output goes there too: nothing reaches standard error.
TEST_F(SpoolerRules, WithALogItsLinesAreAppendedThereOneWriteEach) {
    request.log = "spool.log";
    // Lines from an earlier run must survive: the log is added to, not begun afresh.
    sys.kept.files["spool.log"] = "yesterday's lines\n";
    // Job 1 runs from 1 s to 3 s, so job 2, written at 2 s, has to wait, and its refusal comes
    // after job 1's line. That gives the log every kind of line in a known order.
    sys.behaviours = {FakeCommand{.takes = 2s}, FakeCommand{.status = 3}};
    sys.job(1s, "one");
    sys.job(2s, "two");
    sys.stopAt(5s);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(io.standardError, "");
    const Lines lines{
        serving, "job 2 (3 bytes) waits for the command", "job 1 (3 bytes) taken by the command",
        "job 2 (3 bytes) was not printed: the command exited with status 3; its printer bytes are kept in " + kept1,
        removed};
    std::vector<std::string> writes;
    std::string all = "yesterday's lines\n";
    for (const std::string& l : lines) {
        // The content alone would look the same if a line went out in pieces. The recorded writes
        // show that each line was one write, which keeps lines whole when the command's output
        // goes to the same file.
        writes.push_back("draftpen spool: " + l + "\n");
        all += writes.back();
    }
    EXPECT_EQ(sys.kept.files.at("spool.log"), all);
    EXPECT_EQ(sys.kept.writes.at("spool.log"), writes);
    ASSERT_EQ(sys.runs.size(), 2u);
    // Both commands are given the same open descriptor: the log is opened once and not for each
    // job.
    EXPECT_GE(sys.runs[0].output, 0);
    EXPECT_EQ(sys.runs[1].output, sys.runs[0].output);
    EXPECT_EQ(sys.kept.openCount(), 0u);  // closed at the end
}

TEST_F(SpoolerRules, WithoutALogTheCommandsOutputIsTheSpoolers) {
    sys.job(1s, "one");
    sys.stopAt(2s);
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(sys.runs.size(), 1u);
    // -1 means that no descriptor was handed over, so the command writes where the spooler does.
    EXPECT_EQ(sys.runs[0].output, -1);
    EXPECT_TRUE(sys.kept.files.empty());
}

TEST_F(SpoolerRules, ALogThatCannotBeOpenedIsSaidAndNothingIsServed) {
    request.log = "spool.log";
    // The failing maps take the name of a call and the errno it is to give. The log is opened
    // through the same files as the kept jobs, so "open" covers both.
    sys.kept.failing["open"] = EACCES;
    sys.job(1s, "one");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(said(), Lines{"cannot open the log spool.log: Permission denied"});
    // The log is opened before the pipe is made, so the refusal leaves nothing to clear away, and
    // the job at 1 s finds no spooler.
    EXPECT_FALSE(sys.made);
    EXPECT_TRUE(sys.runs.empty());
}

// A log that fails later: its lines from there on go to standard error, said once.
TEST_F(SpoolerRules, ALogThatCannotBeWrittenGivesItsLinesToStandardError) {
    request.log = "spool.log";
    sys.job(1s, "one");
    // By 1.5 s the log holds the first two lines. The line for job 2 is the first to fail, and it
    // must not vanish: it follows the notice on standard error, as do all later ones, without a
    // second notice.
    sys.at(1500ms, [&] { sys.kept.failing["write"] = ENOSPC; });
    sys.job(2s, "two");
    sys.stopAt(3s);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(sys.kept.files.at("spool.log"),
              std::string("draftpen spool: ") + serving + "\ndraftpen spool: job 1 (3 bytes) taken by the command\n");
    EXPECT_EQ(said(), (Lines{"cannot write the log spool.log: No space left on device; its lines go to standard error "
                             "from here",
                             "job 2 (3 bytes) taken by the command", removed}));
}

TEST_F(SpoolerRules, JobsQueueInOrderForOneCommandAtATime) {
    // Job 1 runs from 1 s to 4 s and job 2 from 4 s to 5 s; job 3 takes no time at all. Jobs 2 and
    // 3 come at 2 s and 2.5 s, while job 1 is still running.
    sys.behaviours = {FakeCommand{.takes = 3s}, FakeCommand{.takes = 1s}, FakeCommand{}};
    sys.job(1s, "one");
    sys.job(2s, "two");
    sys.job(2500ms, "three");
    sys.stopAt(10s);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(inputs(), (std::vector<std::string>{"one", "two", "three"}));
    ASSERT_EQ(sys.runs.size(), 3u);
    // Started must equal the exit before it: an earlier start would be two commands at once, a
    // later one an idle gap.
    for (std::size_t n = 1; n < sys.runs.size(); ++n)
        EXPECT_EQ(sys.runs[n].started, sys.runs[n - 1].exited) << "command " << n + 1 << " waited for the one before";
    EXPECT_EQ(sys.runs[0].exited, 4s);
    EXPECT_EQ(said(), (Lines{serving, "job 2 (3 bytes) waits for the command", "job 3 (5 bytes) waits for the command",
                             "job 1 (3 bytes) taken by the command", "job 2 (3 bytes) taken by the command",
                             "job 3 (5 bytes) taken by the command", removed}));
}

TEST_F(SpoolerRules, ARefusedJobIsKeptAndTheNextIsPrinted) {
    struct Case {
        FakeCommand command;
        std::map<std::string, int> failing;
        std::string why;
    };
    // Four ways to fail: a bad status, a signal, a command that never started, and one whose end
    // cannot be learned. The last counts as not printed as well, since without a status nobody
    // knows, and keeping the bytes at least loses nothing.
    const std::vector<Case> cases{
        {FakeCommand{.status = 3}, {}, "the command exited with status 3"},
        {FakeCommand{.signal = 9}, {}, "the command was ended by signal 9"},
        {FakeCommand{}, {{"startCommand", EAGAIN}}, "could not be started: Resource temporarily unavailable"},
        {FakeCommand{}, {{"reapCommand", ECHILD}}, "the command could not be waited for: No child processes"},
    };
    forEachCase(
        cases, [](const Case& c) { return c.why; },
        [&](const Case& c) {
            // The cases share one fixture, so both are renewed; otherwise the second case would
            // find kept1 taken and the lines of the first still there.
            sys = MemorySpoolSystem();
            io = MemoryCommandIo();
            sys.behaviours = {c.command};
            sys.failing = c.failing;
            sys.job(1s, "refused");
            // The fault lasts until 2 s, so it hits job 1 alone, and job 2 shows that the spooler
            // has recovered.
            sys.at(2s, [&] { sys.failing.clear(); });
            sys.job(3s, "printed");
            sys.stopAt(4s);
            EXPECT_EQ(run(), 0);
            EXPECT_EQ(said(),
                      (Lines{serving,
                             "job 1 (7 bytes) was not printed: " + c.why + "; its printer bytes are kept in " + kept1,
                             "job 2 (7 bytes) taken by the command", removed}));
            // The map is compared whole: one file with the bytes as written, and nothing left from
            // the job that was printed.
            EXPECT_EQ(sys.kept.files, (std::map<std::string, std::string>{{kept1, "refused"}}));
            EXPECT_EQ(sys.runs.back().input, "printed");
        });
}

TEST_F(SpoolerRules, ACommandPastTheTimeLimitGetsTermThenKillAfterTheGrace) {
    struct Case {
        FakeCommand command;
        std::vector<std::string> signals;  // to its group, at ms from the start
        std::chrono::milliseconds over;    // when the next command may start
    };
    // The job comes at 1 s; the limit is 10 s.
    const std::vector<Case> cases{
        {FakeCommand{.hangs = true}, {"TERM 11000"}, 11s},
        {FakeCommand{.hangs = true, .ignoresTerm = true}, {"TERM 11000", "KILL 14000"}, 14s},
        {FakeCommand{.hangs = true, .orphanIgnoresTerm = true}, {"TERM 11000", "KILL 14000"}, 14s},
        {FakeCommand{.reads = false, .room = 4}, {"TERM 11000"}, 11s},  // stuck on its input
    };
    forEachCase(
        cases, [](const Case& c) { return c.signals.back(); },
        [&](const Case& c) {
            sys = MemorySpoolSystem();
            io = MemoryCommandIo();
            request.timeLimit = 10;
            sys.behaviours = {c.command};
            sys.job(1s, "slow job");
            sys.job(12s, "next");
            sys.stopAt(20s);
            EXPECT_EQ(run(), 0);
            ASSERT_EQ(sys.runs.size(), 2u);
            EXPECT_EQ(sys.runs[0].signals, c.signals);
            // Job 2 comes at 12 s. After an end at 11 s it starts at once; after one at 14 s it
            // has waited 2 s, and only then is there a line about waiting. A next command before
            // the group is gone would be two at a time.
            EXPECT_EQ(sys.runs[1].started, std::max<std::chrono::milliseconds>(c.over, 12s));
            Lines lines{serving};
            if (c.over > 12s) lines.push_back("job 2 (4 bytes) waits for the command");
            lines.insert(lines.end(), {"job 1 (8 bytes) was not printed: the command ran longer than the time limit of "
                                       "10 seconds and was ended; its printer bytes are kept in " +
                                           kept1,
                                       "job 2 (4 bytes) taken by the command", removed});
            EXPECT_EQ(said(), lines);
            EXPECT_EQ(sys.kept.files.at(kept1), "slow job");
        });
}

TEST_F(SpoolerRules, TheTimeLimitIsSaidInSecondsOrOneSecond) {
    request.timeLimit = 1;
    sys.behaviours = {FakeCommand{.hangs = true}};
    // Taken at 0 s with a limit of 1 second, so TERM is due at 1000 ms. The seconds have a
    // singular form in the message, the bytes do not: "1 bytes" is what is said.
    sys.job(0s, "x");
    sys.stopAt(5s);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(said().at(1),
              "job 1 (1 bytes) was not printed: the command ran longer than the time limit of 1 second "
              "and was ended; its printer bytes are kept in " +
                  kept1);
    EXPECT_EQ(sys.runs[0].signals, (std::vector<std::string>{"TERM 1000"}));
}

TEST_F(SpoolerRules, AStopLetsTheCommandFinishWithinTheGraceAndKeepsWhatWaits) {
    // Job 1 runs from 1 s to 5 s. The stop at 4 s gives it until 9 s and the writer of job 3 until
    // 6 s. Both are done at 5 s, so the run ends then and does not sit out either time.
    sys.behaviours = {FakeCommand{.takes = 4s}};
    sys.job(1s, "printing");
    sys.job(2s, "queued");
    sys.writerOpens(3s);
    sys.writes(3s, "half of ");
    sys.stopAt(4s);
    sys.writes(5s, "the third");  // the writer finishes within the drain
    sys.writerCloses(5s);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(sys.elapsed(), 5s);    // the command ends at 5 s as well
    ASSERT_EQ(sys.runs.size(), 1u);  // nothing started after the stop
    EXPECT_TRUE(sys.runs[0].signals.empty());
    // Job 2 was read whole before the stop and job 3 only after it, 8 and 9 bytes making 17. Both
    // are whole, so neither is called cut short, and they are kept in the order they came.
    EXPECT_EQ(
        said(),
        (Lines{serving, "job 2 (6 bytes) waits for the command",
               "stopping; the command has 5 seconds to finish job 1 (8 bytes)", "job 1 (8 bytes) taken by the command",
               "job 2 (6 bytes) was not printed as the spooler stopped; its printer bytes are kept in " + kept1,
               "job 3 (17 bytes) was not printed as the spooler stopped; its printer bytes are kept in " + kept2,
               removed}));
    EXPECT_EQ(sys.kept.files, (std::map<std::string, std::string>{{kept1, "queued"}, {kept2, "half of the third"}}));
}

TEST_F(SpoolerRules, AtTheStopAHungCommandIsEndedAfterTheGraceAndAWriterAfterTheDrain) {
    sys.behaviours = {FakeCommand{.hangs = true}};
    sys.job(1s, "hung");
    sys.writerOpens(2s);
    sys.writes(2s, "never ");
    sys.stopAt(3s);
    // The drain is 2 s from the stop at 3 s. These 4 bytes come within it and are kept with the
    // first 6, which makes 10, but without a close the job counts as cut short.
    sys.writes(4s, "ends");  // still open when the drain is over at 5 s
    EXPECT_EQ(run(), 0);
    // The command gets its 5 s from the stop, not from its own start: 3 s + 5 s is 8000 ms.
    EXPECT_EQ(sys.runs[0].signals, (std::vector<std::string>{"TERM 8000"}));
    // The drain ends at 5 s and the command at 8 s, so job 2 is kept before job 1 and takes the
    // first file name.
    EXPECT_EQ(said(),
              (Lines{serving, "stopping; the command has 5 seconds to finish job 1 (4 bytes)",
                     "job 2 (10 bytes) was cut short as the spooler stopped; its printer bytes are kept in " + kept1,
                     "job 1 (4 bytes) was not printed: the command had not finished 5 seconds after the spooler "
                     "was told to stop and was ended; its printer bytes are kept in " +
                         kept2,
                     removed}));
    EXPECT_EQ(sys.kept.files, (std::map<std::string, std::string>{{kept1, "never ends"}, {kept2, "hung"}}));
}

TEST_F(SpoolerRules, AJobPastTheSizeLimitStreamsToItsKeptFileAndIsNeverPrinted) {
    // The limit is inclusive: 10 bytes are still held in memory. The next 3 go over it, and from
    // there the job goes to its file, beginning with the bytes already held. The file therefore
    // has all 10 + 3 + 5 = 18 bytes.
    request.sizeLimit = 10;
    sys.writerOpens(1s);
    sys.writes(1s, "0123456789");  // at the limit: still held
    sys.writes(2s, "abc");
    sys.writes(3s, "defgh");
    sys.writerCloses(3s);
    sys.job(4s, "small");
    sys.writerOpens(5s);
    // One write over the limit opens the file at once, at 5 s. As the writer never closes, the job
    // ends with the drain after the stop and is said to be cut short, but what had come is in its
    // file.
    sys.writes(5s, std::string(11, 'x'));  // a writer that never ends
    sys.stopAt(6s);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(inputs(), (std::vector<std::string>{"small"}));
    const std::string why = "it is larger than the size limit of 10 bytes";
    EXPECT_EQ(said(),
              (Lines{serving, "job 1 is not printed: " + why + "; its printer bytes go to " + kept1,
                     "job 1 (18 bytes) was not printed: " + why + "; its printer bytes are kept in " + kept1,
                     "job 2 (5 bytes) taken by the command",
                     "job 3 is not printed: " + why + "; its printer bytes go to " + kept2,
                     "job 3 (11 bytes) was cut short as the spooler stopped; its printer bytes are kept in " + kept2,
                     removed}));
    EXPECT_EQ(sys.kept.files,
              (std::map<std::string, std::string>{{kept1, "0123456789abcdefgh"}, {kept2, std::string(11, 'x')}}));
    // The file of the job that was cut short has been closed too.
    EXPECT_EQ(sys.kept.openCount(), 0u);
}

TEST_F(SpoolerRules, AJobThatCannotBeKeptIsLostAndTheExitStatusSaysSo) {
    struct Case {
        std::string name;
        std::function<void()> arrange;
        // Cases differ in when the fault shows. Over the limit, a file that cannot be opened is
        // told at once, at 5 bytes, and the sixth byte brings no further line and no job of its
        // own. A disk that fills up while the job streams has already taken the first 5 bytes, so
        // the file was announced, and the loss is told at the close with all 6.
        Lines lines;  // between the first line and the closing lines
    };
    const std::string big = "it is larger than the size limit of 4 bytes";
    const std::vector<Case> cases{
        {"refused, no room for the file",
         [&] {
             sys.behaviours = {FakeCommand{.status = 3}};
             sys.kept.failing["open"] = EACCES;
         },
         {"job 1 (6 bytes) was not printed: the command exited with status 3; its printer bytes could not be kept "
          "(Permission denied): the job is lost"}},
        {"refused, the disk full",
         [&] {
             sys.behaviours = {FakeCommand{.status = 1}};
             sys.kept.spaceLeft = 2;
         },
         {"job 1 (6 bytes) was not printed: the command exited with status 1; its printer bytes could not be kept (No "
          "space left on device): the job is lost"}},
        {"refused, not synced",
         [&] {
             sys.behaviours = {FakeCommand{.status = 1}};
             sys.kept.failing["fsync"] = EIO;
         },
         {"job 1 (6 bytes) was not printed: the command exited with status 1; its printer bytes could not be kept "
          "(Input/output error): the job is lost"}},
        {"too large, no room for the file",
         [&] {
             request.sizeLimit = 4;
             sys.kept.failing["open"] = EACCES;
         },
         {"job 1 (5 bytes) was not printed: " + big +
          "; its printer bytes could not be kept (Permission denied): the "
          "job is lost"}},
        {"too large, the disk full while it streams",
         [&] {
             request.sizeLimit = 4;
             sys.kept.spaceLeft = 5;
         },
         {"job 1 is not printed: " + big + "; its printer bytes go to " + kept1,
          "job 1 (6 bytes) was not printed: " + big +
              "; its printer bytes could not be kept (No space left on "
              "device): the job is lost"}},
    };
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [&](const Case& c) {
            sys = MemorySpoolSystem();
            io = MemoryCommandIo();
            // request is not renewed between cases, so a limit of 4 set by one case has to be put
            // back before the next arranges its own.
            request.sizeLimit = 16777216;
            c.arrange();
            sys.writerOpens(1s);
            sys.writes(1s, "abcde");
            sys.writes(2s, "f");
            sys.writerCloses(2s);
            // Fresh files drop the failing calls and the lack of space at once, and the new
            // behaviour lets the next command succeed. Job 2 then shows that one lost job does not
            // stop the service.
            sys.at(3s, [&] {
                sys.kept = MemoryFiles();  // room again
                sys.behaviours = {FakeCommand{}};
            });
            sys.job(4s, "next");
            sys.stopAt(5s);
            // A job kept in a file leaves the status at 0; one lost for good makes it 1, whatever
            // is printed later.
            EXPECT_EQ(run(), 1);
            Lines lines{serving};
            lines.insert(lines.end(), c.lines.begin(), c.lines.end());
            lines.insert(lines.end(), {"job 2 (4 bytes) taken by the command", "1 job is lost", removed});
            EXPECT_EQ(said(), lines);
            EXPECT_TRUE(sys.kept.files.empty());
        });
}

TEST_F(SpoolerRules, JobsKeptAtTheStopThatCannotBeKeptAreCountedLost) {
    sys.behaviours = {FakeCommand{.takes = 3s}};
    sys.job(1s, "printing");
    sys.job(2s, "queued one");
    sys.job(3s, "queued two");
    sys.stopAt(3500ms);
    // The files fail from the moment of the stop, so job 1, which ends at 4 s and needs no file,
    // is not affected, while both waiting jobs find nowhere to go. The loss of the first must not
    // keep the second from being tried and counted.
    sys.at(3500ms, [&] { sys.kept.failing["open"] = EROFS; });
    EXPECT_EQ(run(), 1);
    const std::string lost =
        "was not printed as the spooler stopped; its printer bytes could not be kept (Read-only "
        "file system): the job is lost";
    const Lines lines = said();
    ASSERT_GE(lines.size(), 4u);
    // Only the end of the list matters here; the lines before it are those of the queue and the
    // stop. The total is said after the last loss and before the closing line, in the plural for
    // 2.
    EXPECT_EQ(Lines(lines.end() - 4, lines.end()),
              (Lines{"job 2 (10 bytes) " + lost, "job 3 (10 bytes) " + lost, "2 jobs are lost", removed}));
}

TEST_F(SpoolerRules, OnlyThePipeItMadeIsRemovedAndTheClosingLineSaysWhatBecameOfIt) {
    struct Case {
        std::string name;
        std::function<void()> arrange;
        std::string closing;
        int status;
    };
    // The pipe goes only if this run made it and it is still the same one at the end. A pipe found
    // there belongs to someone else, and one put in its place at 2 s may be in use by another.
    // Leaving those is no fault and gives 0; failing to remove its own pipe gives 1.
    const std::vector<Case> cases{
        {"made here", [] {}, removed, 0},
        {"there before", [&] { sys.entry = SpoolSystem::Entry::pipe; }, "stopped", 0},
        {"replaced meanwhile", [&] { sys.at(2s, [&] { sys.replaced = true; }); },
         "stopped; LPT1 is no longer the pipe this spooler made and is left as it is", 0},
        {"not removable", [&] { sys.failing["removePort"] = EACCES; },
         "stopped; the pipe LPT1 could not be removed: Permission denied", 1},
    };
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [&](const Case& c) {
            sys = MemorySpoolSystem();
            io = MemoryCommandIo();
            c.arrange();
            // Taken down before the run, as this is what decides whether the spooler should have
            // made a pipe.
            const bool before = sys.entry == SpoolSystem::Entry::pipe;
            sys.job(1s, "job");
            sys.stopAt(3s);
            EXPECT_EQ(run(), c.status);
            EXPECT_EQ(said(), (Lines{serving, "job 1 (3 bytes) taken by the command", c.closing}));
            EXPECT_EQ(sys.made, !before);
            EXPECT_EQ(sys.removed, c.closing == removed);
        });
}

TEST_F(SpoolerRules, APortItCannotServeIsSaidAndNothingIsLeftBehind) {
    struct Case {
        std::string name;
        std::function<void()> arrange;
        std::string said;
        bool removed;  // the pipe it made, taken away again
    };
    // When a pipe was made and a later step fails, it is taken away again, since a program
    // printing to a pipe that nobody reads would hang. The exception is a lock held by another
    // spooler: that pipe is being served and must stay. EEXIST from makePort, although the look
    // before found nothing, must end in a message and not in trying for ever.
    const std::vector<Case> cases{
        {"something else there", [&] { sys.entry = SpoolSystem::Entry::other; },
         "LPT1 exists and is not a named pipe; move it away first, the spooler makes the pipe", false},
        {"a file printed to before",
         [&] {
             sys.entry = SpoolSystem::Entry::file;
             sys.fileSize = 1234;
         },
         "LPT1 is a file of 1234 bytes, printed to while no spooler ran; print it with draftpen page LPT1 --pdf "
         "FILE, then remove it",
         false},
        {"a file of one byte",
         [&] {
             sys.entry = SpoolSystem::Entry::file;
             sys.fileSize = 1;
         },
         "LPT1 is a file of 1 byte, printed to while no spooler ran; print it with draftpen page LPT1 --pdf FILE, "
         "then remove it",
         false},
        {"an empty file", [&] { sys.entry = SpoolSystem::Entry::file; },
         "LPT1 is an empty file; remove it, the spooler makes the pipe", false},
        {"not to be looked at", [&] { sys.failing["lookAtPort"] = EACCES; }, "cannot look at LPT1: Permission denied",
         false},
        {"no pipe can be made", [&] { sys.failing["makePort"] = EROFS; },
         "cannot make the pipe LPT1: Read-only file system", false},
        {"comes and goes", [&] { sys.failing["makePort"] = EEXIST; },
         "cannot make the pipe LPT1: it keeps appearing and vanishing", false},
        {"served by another", [&] { sys.failing["lockPort"] = EWOULDBLOCK; },
         "LPT1 is served by another spooler; stop that one first", false},
        {"not lockable", [&] { sys.failing["lockPort"] = ENOLCK; }, "cannot lock LPT1: No locks available", true},
        {"not to be opened", [&] { sys.failing["openPort"] = EACCES; }, "cannot open LPT1: Permission denied", true},
        {"not to be read", [&] { sys.failing["reopenPort"] = EMFILE; }, "cannot open LPT1: Too many open files", true},
        {"no signals", [&] { sys.failing["watchSignals"] = EMFILE; }, "cannot set up: Too many open files", false},
    };
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [&](const Case& c) {
            sys = MemorySpoolSystem();
            io = MemoryCommandIo();
            c.arrange();
            // No stop is scheduled: each case has to end by itself before it waits for a first
            // job.
            EXPECT_EQ(run(), 1);
            // A single line: neither the line about serving nor a closing one may come from a
            // spooler that never served.
            EXPECT_EQ(said(), Lines{c.said});
            EXPECT_EQ(sys.removed, c.removed);
            EXPECT_TRUE(sys.runs.empty());
        });
}

TEST_F(SpoolerRules, AnErrorOfItsOwnStopsItKeepingWhatItHasWithStatusOne) {
    struct Case {
        std::string call;
        int error;
        std::string said;
    };
    const std::vector<Case> cases{
        {"readPort", EIO, "cannot read LPT1: Input/output error"},
        {"wait", ENOMEM, "cannot wait for jobs: Cannot allocate memory"},
        {"reopenPort", ENOENT, "cannot open LPT1 again: No such file or directory"},
    };
    forEachCase(
        cases, [](const Case& c) { return c.call; },
        [&](const Case& c) {
            sys = MemorySpoolSystem();
            io = MemoryCommandIo();
            sys.job(1s, "printed");
            // Failing begins at 2 s, when job 1 is done, so each error hits a spooler already at
            // work. The job at 3 s gives readPort and reopenPort something to fail on.
            sys.at(2s, [&] { sys.failing[c.call] = c.error; });
            sys.job(3s, "after");
            sys.stopAt(60s);  // never reached, unless the error went unseen
            EXPECT_EQ(run(), 1);
            const Lines lines = said();
            ASSERT_GE(lines.size(), 3u);
            EXPECT_EQ(lines[1], "job 1 (7 bytes) taken by the command");
            // The message is searched for and not expected at a fixed place, because jobs kept on
            // the way out add lines of their own, depending on which call failed.
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.said), lines.end()) << io.standardError;
            // Even after an error of its own the spooler goes through its closing and removes the
            // pipe.
            EXPECT_EQ(lines.back(), removed);
            EXPECT_LT(sys.elapsed(), 60s);
        });
}

// The program prints each check after the spooler has taken the last one's
// ticket, and the spooler reads while it draws: however fast the checks
// are typed, and however long a drawing takes, each is a job of its own.
TEST_F(SpoolerRules, ChecksPrintedWhileAnEarlierIsDrawnAreAJobEachAtAnySpeedOfTyping) {
    // The texts are 12, 19 and 13 bytes long, so each job has its own size in the lines, and two
    // checks run together or swapped would give a size that no line expects.
    const std::vector<std::string> checks{"check 1001\r\n", "check 1002 GAS CO\r\n", "check 1003\r\n\f"};
    // The speeds lie on both sides of the 3 s a drawing takes: up to 1000 ms later checks come
    // while an earlier one is being drawn, and at 4000 ms each drawing is over before the next
    // check.
    for (const std::chrono::milliseconds typing : {0ms, 1ms, 72ms, 1000ms, 4000ms}) {
        SCOPED_TRACE("a check every " + std::to_string(typing.count()) + " ms");
        // These hide the members of the fixture, so each speed starts clean. run and said would
        // still look at the members, which is why the spooler is built here and the lines are
        // searched in io directly.
        MemorySpoolSystem sys;
        MemoryCommandIo io;
        request.raw = false;
        sys.drawTakes = 3s;  // as the first drawing takes, loading the renderer
        sys.programPrints(1s, checks, typing);
        sys.stopAt(40s);
        Spooler spooler(request, sys, io);
        EXPECT_EQ(spooler.run(), 0) << io.standardError;
        ASSERT_EQ(sys.runs.size(), 3u) << io.standardError;
        for (const CommandRun& r : sys.runs) EXPECT_EQ(r.input.substr(0, 5), "%PDF-");
        for (int n = 1; n <= 3; ++n) {
            const std::string line = "job " + std::to_string(n) + " (" +
                                     std::to_string(checks[static_cast<std::size_t>(n - 1)].size()) +
                                     " bytes) taken by the command\n";
            EXPECT_NE(io.standardError.find(line), std::string::npos) << line << io.standardError;
        }
        // Each ticket was taken as its check came, not after a drawing.
        ASSERT_EQ(sys.ticketsTaken.size(), 3u);
        // At 72 ms the tickets go at 1000, 1072 and 1144 ms. Were a ticket taken only after a
        // drawing, the second would go at 4 s or later, and the program would be held up at each
        // check.
        for (std::size_t n = 0; n < 3; ++n)
            EXPECT_EQ(sys.ticketsTaken[n], 1s + typing * static_cast<int>(n)) << "check " << n + 1;
        EXPECT_EQ(sys.drawings.size(), 3u);
        EXPECT_EQ(sys.drawings[0], 1s);
        EXPECT_FALSE(sys.ticket);
    }
}

// The ticket goes with the job it came before: taken once that job is read
// whole, not at an open and close with nothing written, nor while the
// job's writer still has the pipe open.
TEST_F(SpoolerRules, TheTicketIsTakenOnceItsJobIsReadWhole) {
    // The ticket lies there from 0.5 s and passes two chances to be taken too early: the empty
    // open at 1 s and the write at 2 s. The fixture is raw, so this holds for jobs that are not
    // drawn as well.
    sys.at(500ms, [this] { sys.ticket = "draftpen job ticket 1\nwriter 4242\ntitle Register listing\n"; });
    sys.writerOpens(1s);  // nothing written: no job, and the ticket stays
    sys.writerCloses(1100ms);
    sys.writerOpens(2s);
    sys.writes(2s, "TOTALS\r\n");
    sys.writerCloses(3s);
    sys.job(4s, "no ticket\r\n");  // a writer outside the program: a plain job
    sys.stopAt(5s);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(inputs(), (std::vector<std::string>{"TOTALS\r\n", "no ticket\r\n"}));
    // A single entry, at 3 s, when the writer closed. The job at 4 s found no ticket and was
    // served all the same.
    EXPECT_EQ(sys.ticketsTaken, (std::vector<std::chrono::milliseconds>{3s}));
}

// Each check handed over is journalled by what became of it: printed by the
// command, or refused as the spooler stopped with the file it is kept in;
// a journal that cannot be written is said and the spooler goes on.
TEST_F(SpoolerRules, EachCheckIsJournalledByWhatBecameOfItAtTheStopToo) {
    // The journals are on this disk and the kept printer bytes in sys.kept, so a fault in one does
    // not touch the other.
    std::chrono::milliseconds clock{0};
    MemoryDisk disk(clock);
    disk.makeDirectory("books");  // no journal can be written there
    // A ticket carries the name of the journal and the finished line for it, so the spooler has
    // only to add what became of the check.
    auto ticketOf = [](const std::string& number, const std::string& journal) {
        JournalEntry e;
        e.checkNumber = number;
        e.payTo = "CITY WATER DEPT";
        e.amount = "1234.50";
        e.printer = "LPT1";
        return ticketText({"Check " + number, number, "CITY WATER DEPT", "1234.50", 4242, journal, journalLine(e)});
    };
    // Job 1 runs from 1 s to 5 s, past the stop at 4 s but within its grace, so it is printed
    // while jobs 2 and 3 are still waiting and get kept.
    sys.behaviours = {FakeCommand{.takes = 4s}};
    // Each ticket is laid down half a second before its job, after the one before has been taken,
    // because there is room for one ticket at a time.
    sys.at(500ms, [&] { sys.ticket = ticketOf("1001", "checks.csv"); });
    sys.job(1s, "printing");
    sys.at(1500ms, [&] { sys.ticket = ticketOf("1002", "checks.csv"); });
    sys.job(2s, "queued");
    sys.at(2500ms, [&] { sys.ticket = ticketOf("1003", "books"); });
    sys.job(3s, "third");
    sys.stopAt(4s);
    // Built here because run passes no disk, and without the disk there would be no journal to
    // read below.
    Spooler spooler(request, sys, io, &disk);
    EXPECT_EQ(spooler.run(), 0);
    // A journal that was never written reads as empty and then fails on the number of entries.
    const JournalRead journal = readJournal(disk.read("checks.csv").value_or(""));
    ASSERT_EQ(journal.error, "");
    ASSERT_EQ(journal.entries.size(), 2u);
    EXPECT_EQ(journal.entries[0].checkNumber, "1001");
    EXPECT_EQ(journal.entries[0].status, CheckStatus::printed);
    EXPECT_EQ(journal.entries[1].checkNumber, "1002");
    EXPECT_EQ(journal.entries[1].status, CheckStatus::refused);
    // The entry names the file, so the printer bytes of a refused check can be found from the
    // journal alone.
    EXPECT_EQ(journal.entries[1].statusDetail, "kept in " + kept1);
    const Lines lines = said();
    ASSERT_GE(lines.size(), 2u);
    // The last line is the closing one, so this is the one before it. Just its beginning is
    // compared, up to where the reason for the failure follows. The status above is 0: a journal
    // that fails loses no job.
    EXPECT_EQ(lines[lines.size() - 2].rfind("job 3 (5 bytes): check 1003 could not be journalled in "
                                            "books: ",
                                            0),
              0u)
        << io.standardError;
}

// A writer that keeps the pipe open and falls silent holds every later job
// in its own: the log says so once, after the printer's 10 seconds.
TEST_F(SpoolerRules, AWriterThatKeepsThePipeOpenIsSaidAfterTenSecondsOfSilence) {
    const std::string silent =
        "job 1 (9 bytes so far) has had nothing for 10 seconds from a writer that keeps LPT1 open; it ends, with "
        "whatever else is written meanwhile, when that writer closes";
    sys.writerOpens(1s);
    sys.writes(1s, "half");
    sys.writes(3s, " more");
    Lines before, after;
    // The silence counts from the last write at 3 s, so the line is due at 13 s, and looking at
    // 12.9 s and 13.1 s brackets it. Counting from the open at 1 s would have brought it at 11 s.
    sys.at(12900ms, [&] { before = said(); });
    sys.at(13100ms, [&] { after = said(); });
    sys.writerCloses(30s);
    sys.stopAt(31s);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(before, (Lines{serving}));
    EXPECT_EQ(after, (Lines{serving, silent}));
    EXPECT_EQ(inputs(), (std::vector<std::string>{"half more"}));
    // The writer stays silent from 13 s to 30 s and the line still appears once. The 4 and 5 bytes
    // remain one job of 9 and are printed at the close.
    EXPECT_EQ(said(), (Lines{serving, silent, "job 1 (9 bytes) taken by the command", removed}));
}

// A job that could not be drawn is kept, and the next is drawn and printed.
TEST_F(SpoolerRules, AJobItCannotStartDrawingIsKept) {
    request.raw = false;
    // The failure comes before there is a PDF, so no command is started, and the file gets the
    // bytes as the program wrote them. The job is kept and not lost, hence status 0.
    sys.failing["startDrawing"] = EAGAIN;
    sys.job(1s, checkLine);
    sys.stopAt(2s);
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(sys.runs.empty());
    EXPECT_EQ(said(), (Lines{servingPdf,
                             "job 1 (23 bytes) could not be made a PDF: Resource temporarily unavailable; its printer "
                             "bytes are kept in " +
                                 kept1,
                             removed}));
    EXPECT_EQ(sys.kept.files[kept1], checkLine);
}

// At the stop a drawing under way is let finish, and its job kept.
TEST_F(SpoolerRules, AJobBeingDrawnAtTheStopIsKept) {
    request.raw = false;
    // The drawing runs from 1 s to 4 s, across the stop at 2 s.
    sys.drawTakes = 3s;
    sys.job(1s, checkLine);
    sys.stopAt(2s);
    EXPECT_EQ(run(), 0);
    // The finished PDF is not handed over: after the stop no command is started, and the printer
    // bytes are kept in its place.
    EXPECT_TRUE(sys.runs.empty());
    EXPECT_EQ(said(),
              (Lines{servingPdf,
                     "job 1 (23 bytes) was not printed as the spooler stopped; its printer bytes are kept in " + kept1,
                     removed}));
    // 1 s + 3 s: the run ends as soon as the drawing does.
    EXPECT_EQ(sys.elapsed(), 4s);
}

}  // namespace
}  // namespace draftpen
