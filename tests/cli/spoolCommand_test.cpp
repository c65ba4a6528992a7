// The spooler's arguments, and its jobs through the built program.
#include "cli/spoolCommand.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/Cases.hpp"
#include "support/MemoryDisk.hpp"
#include "support/CupsScheduler.hpp"
#include "support/MemoryCommandIo.hpp"
#include "support/RunSubcommand.hpp"
#include "support/SpoolFixture.hpp"

namespace draftpen {
namespace {

using namespace test;

// Each print is followed by a wait for its own job number, so the two jobs cannot run into one.
// The second is 8 bytes, six letters and CR LF, which is the count the message for job 2 has to
// give.
TEST_F(Spool, EachJobReachesTheCommandAsItWasSent) {
    start({"--raw", "--command", recorder()});
    print(checkBytes);
    waitForJobs(1);
    print("second\r\n");
    waitForJobs(2);
    EXPECT_EQ(visible(job(1).value_or("")), visible(checkBytes));
    EXPECT_EQ(job(2), "second\r\n");
    EXPECT_TRUE(spooler->running());
    stop();
    // symlink_status looks at the name itself and does not follow a link, so this holds only when
    // nothing at all is left under LPT1.
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::symlink_status(dir.file("LPT1"))));  // the pipe it made is gone
    EXPECT_NE(spooler->err().find("job 2 (8 bytes) taken by the command\n"), std::string::npos) << spooler->err();
    EXPECT_NE(spooler->err().find("stopped; the pipe LPT1 is removed\n"), std::string::npos) << spooler->err();
}

TEST_F(Spool, AJobIsAPdfLaidOutWithThePageOptions) {
    // The offset's first number moves the text right and is checked through xMin below. With 17
    // characters to the inch the columns are narrow enough that a wrong pitch shows up far to the
    // right.
    start({"--paper", "a4", "--cpi", "17", "--offset", "0.5,0.25", "--command", recorder()});
    print(checkBytes);
    waitForJobs(1);
    stop(SIGINT);
    const std::string pdf = job(1).value_or("");
    // An assertion and not an expectation, because pdftotext can tell nothing useful from an empty
    // or raw job. When no job was recorded the text is empty, and substr(0, 5) of it is simply
    // empty too.
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    jobs.write("job.pdf", pdf);
    // With -bbox pdftotext writes the page size and, for each word, a tag with its edges in
    // points; the lone dash sends that to standard output, where popen can read it.
    const std::string cmd = "pdftotext -bbox '" + jobs.file("job.pdf") + "' -";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string text;
    char buf[4096];
    // The bytes are appended by the count fread returns, since the buffer has no terminating zero.
    // A count of 0 ends the loop.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    // pclose gives the shell's exit status, so a pdftotext that is not installed (127 from the
    // shell) fails here with a hint and not later as missing text.
    ASSERT_EQ(::pclose(p), 0) << "pdftotext (poppler-utils) is needed";
    // 210 mm is 210 / 25.4 * 72 = 595.28 points. The match stops after 595.2 to leave the further
    // digits to pdftotext.
    EXPECT_NE(text.find("<page width=\"595.2"), std::string::npos) << text;  // A4
    // Column 99 at 17 cpi, half an inch in: (0.5 + 98 / 17) * 72 points.
    const std::size_t date = text.find(">03/15/90</word>");
    ASSERT_NE(date, std::string::npos) << text;
    // The word's attributes come before its text, so searching backwards from the date finds the
    // tag of that very word and not that of an earlier one.
    const std::size_t xMin = text.rfind("xMin=\"", date);
    ASSERT_NE(xMin, std::string::npos);
    // Skipping 6 characters passes over xMin=" and stod stops at the closing quote. The expected
    // place is (0.5 + 5.7647) * 72 = 451.06 points. A column is 72 / 17 = 4.24 points wide, so
    // half a point of tolerance still catches text that is one column off.
    EXPECT_NEAR(std::stod(text.substr(xMin + 6)), (0.5 + 98.0 / 17) * 72, 0.5) << text;
    EXPECT_FALSE(isPipe(dir.file("LPT1")));
}

// The print command finds its job's name and paper in its environment, in
// place of any the spooler was started with, and the rest as it was.
TEST_F(Spool, TheCommandFindsItsJobInItsEnvironment) {
    ::setenv("DRAFTPEN_TITLE", "left from before", 1);
    // The quote is closed before $DRAFTPEN_JOB so that the shell fills it in, giving the files
    // env1 and env2. Sorting fixes the order of the lines, which env does not promise, and the
    // last cat reads the job to its end.
    const std::string keep = "env | grep -E '^(DRAFTPEN_(TITLE|JOB|FORMAT|PAPER|MEDIA)|HOME)=' | sort > '" +
                             jobs.file("env") + "'$DRAFTPEN_JOB; cat > /dev/null";
    // The old title has to be in the test's environment when the spooler starts, for a child
    // inherits what is there at that moment. It is taken out right after, so that later tests do
    // not see it.
    start({"--raw", "--paper", "a4", "--command", keep});
    ::unsetenv("DRAFTPEN_TITLE");
    for (int n = 1; n <= 2; ++n) {
        print(checkBytes);
        // This command writes its own files and does not go through recorder(), so the wait is for
        // the spooler's message about job n.
        waitForSaid("job " + std::to_string(n) + " (", " taken by the command\n");
    }
    stop();
    // Without HOME in the environment grep finds no such line, and the expected text then ends
    // with the title.
    const std::string home = std::getenv("HOME") ? std::string("HOME=") + std::getenv("HOME") + "\n" : "";
    for (int n = 1; n <= 2; ++n) {
        const std::string job = std::to_string(n);
        // The lines stand in sorted order, FORMAT to TITLE and then HOME. The A4 size is in
        // inches: 210 / 25.4 = 8.2677 and 297 / 25.4 = 11.6929. A title still reading "left from
        // before", or a second title line, would break the equality.
        const std::string expected = "DRAFTPEN_FORMAT=raw\nDRAFTPEN_JOB=" + job +
                                     "\nDRAFTPEN_MEDIA=iso_a4_210x297mm\nDRAFTPEN_PAPER=8.2677x11.6929\n"
                                     "DRAFTPEN_TITLE=draftpen LPT1 job " +
                                     job + "\n" + home;
        EXPECT_EQ(jobs.read("env" + job), expected) << "job " << n;
    }
}

// The spooler's jobs through lp to a CUPS queue of the test's own, with the
// print commands the README gives, quoted as a shell passes them on.
class SpoolToCups : public Spool {
protected:
    // A skip in the base SetUp returns from that function alone, so it has to be asked for here
    // before a scheduler is started for a test that will not run.
    void SetUp() override {
        Spool::SetUp();
        if (IsSkipped()) return;
        if (CupsScheduler::skippedHere()) return;
        cups = std::make_unique<CupsScheduler>();
        cups->addQueue("Office");
    }
    // Runs after a skipped SetUp as well; resetting a null pointer does nothing.
    void TearDown() override { cups.reset(); }
    // The job id lp said it was given, on standard output or in the log.
    int requestId() const {
        // Without --log the line from lp comes out on the spooler's standard output, with --log it
        // is in spool.log. Joining the two lets one search serve both cases, and a log that does
        // not exist counts as empty.
        const std::string out = spooler->out() + dir.read("spool.log").value_or("");
        const std::string head = "request id is Office-";
        const std::size_t at = out.find(head);
        // atoi stops at the first character that is not a digit, so "Office-12 (1 file(s))" gives
        // 12. Zero means that no id has been seen yet, which the callers test with > 0.
        return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + head.size());
    }
    // Null until SetUp has come past both skips.
    std::unique_ptr<CupsScheduler> cups;
};

TEST_F(SpoolToCups, TheReadmesCommandsNameTheJobAndItsPaper) {
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::optional<std::string> media;  // the job's option, when the command gives it
    };
    // The commands keep their quoted $DRAFTPEN variables, to be filled in by the shell that runs
    // them for the job. The raw command gives no media, so its case expects the option to be
    // absent and not merely empty.
    const std::vector<Case> cases{
        {"a PDF",
         {"--cpi", "17", "--paper", "8.5x5", "--log", "spool.log", "--command",
          "lp -d Office -t \"$DRAFTPEN_TITLE\" -o media=\"$DRAFTPEN_MEDIA\" -o print-scaling=none"},
         "custom_8.5x5in_8.5x5in"},
        {"raw", {"--raw", "--command", "lp -d Office -o raw -t \"$DRAFTPEN_TITLE\""}, std::nullopt},
    };
    forEachCase(
        cases, [](const Case& c) { return c.name; },
        [&](const Case& c) {
            // The cases share one directory, and requestId() reads this log. Left in place, the
            // first case's id would satisfy the wait in the raw case before its own job was
            // queued.
            std::filesystem::remove(dir.file("spool.log"));
            start(c.args);
            print(checkBytes);
            ASSERT_TRUE(eventually([&] { return requestId() > 0; })) << spooler->out() << spooler->err();
            stop();
            // Asked again once the spooler has stopped, because the poll above is content with any
            // id over 0 and may have read the line while it was still being written.
            const int id = requestId();
            ASSERT_GT(id, 0) << spooler->out() << spooler->err();
            const std::optional<CapturedJob> job = cups->waitForJob(id);
            ASSERT_TRUE(job) << cups->log();
            // Job 1 in both cases, since each starts a spooler of its own and the count begins
            // anew.
            EXPECT_EQ(job->title, "draftpen LPT1 job 1");
            EXPECT_EQ(job->option("media"), c.media) << job->options;
            // A media value marks the PDF case. The raw case instead compares the document with
            // the bytes printed, which must pass through the queue unchanged.
            if (c.media) {
                EXPECT_EQ(job->document.substr(0, 5), "%PDF-");
                EXPECT_EQ(job->option("print-scaling"), "none") << job->options;
            } else {
                EXPECT_EQ(visible(job->document), visible(checkBytes));
            }
        });
}

// Started in the register's terminal, it must write nothing there: with
// --log its lines and the command's output are appended to the log.
TEST_F(Spool, WithALogNothingReachesTheTerminal) {
    // A line from before, so that a log emptied at the start would show in the comparison at the
    // end.
    dir.write("spool.log", "yesterday\n");
    // The command writes one line to standard output and one to standard error, as both have to
    // land in the log.
    start({"--raw", "--log", "spool.log", "--command",
           "cat > /dev/null; echo request id is Office-1; echo a warning >&2"});
    print(checkBytes);
    const std::string taken =
        "draftpen spool: job 1 (" + std::to_string(checkBytes.size()) + " bytes) taken by the command\n";
    // The log is polled and not spooler->err(), which has to stay empty in this test.
    ASSERT_TRUE(eventually([&] { return dir.read("spool.log").value_or("").find(taken) != std::string::npos; }))
        << dir.read("spool.log").value_or("");
    stop();
    EXPECT_EQ(spooler->err(), "");
    EXPECT_EQ(spooler->out(), "");
    // The whole file is compared, which also fixes the order: the opening line, what the command
    // wrote, the report that the job was taken, and the stop.
    EXPECT_EQ(dir.read("spool.log"),
              "yesterday\n"
              "draftpen spool: each job written to LPT1 goes to: cat > /dev/null; echo request id "
              "is Office-1; echo a warning >&2 (raw)\n"
              "request id is Office-1\n"
              "a warning\n" +
                  taken + "draftpen spool: stopped; the pipe LPT1 is removed\n");

    // A log that cannot be opened is reported on standard error with status 1, and no LPT1 is left
    // behind by the failed start.
    const ProgramRun unwritable =
        runDraftpen({"spool", "--log", "no-such-dir/spool.log", "--command", "lp"}, dir.path());
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err, "draftpen spool: cannot open the log no-such-dir/spool.log: No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.file("LPT1"))));
}

TEST_F(Spool, ARefusedJobIsKeptAndTheSpoolerGoesOn) {
    struct Case {
        std::string command;
        std::string said;  // on standard error
    };
    // The three ways a command can fail: an exit status of its own, the shell's 127 for a program
    // it cannot find, and a signal. In the last, $$ is the shell itself, so it is the command and
    // not a child of it that dies.
    const std::vector<Case> cases{
        {"cat > /dev/null; echo out of paper >&2; exit 3", "the command exited with status 3"},
        {"/nonexistent/lp", "the command exited with status 127"},
        {"kill -9 $$", "the command was ended by signal 9"},
    };
    forEachCase(
        cases, [](const Case& c) { return c.command; },
        [&](const Case& c) {
            // All cases use the same directory, and the waits below count files. Those kept by the
            // case before would make the counts wrong.
            for (const std::string& f : namesIn(dir.path(), "LPT1-failed-")) std::filesystem::remove(dir.file(f));
            start({"--raw", "--command", c.command});
            print(checkBytes);
            // The second job is sent only after the first one's file is there, so that the order
            // of failing is known when the names are matched to their contents.
            ASSERT_TRUE(eventually([&] { return namesIn(dir.path(), "LPT1-failed-").size() == 1; })) << spooler->err();
            print("second");
            ASSERT_TRUE(eventually([&] { return namesIn(dir.path(), "LPT1-failed-").size() == 2; })) << spooler->err();
            // Seeing the second file does not prove that its message has arrived, and the names
            // are taken from the messages, so this waits for that text too.
            ASSERT_TRUE(eventually([&] { return spooler->err().find("job 2 ") != std::string::npos; }));
            EXPECT_TRUE(spooler->running());
            // The names in the order the jobs failed, from the spooler's messages.
            const std::string err = spooler->err();
            std::vector<std::string> kept;
            // Each find starts behind the last match. The 8 is the length of "kept in ", which
            // leaves the position at the name, and the name runs to the end of its line.
            for (std::size_t at = 0; (at = err.find("kept in ", at)) != std::string::npos;) {
                at += 8;
                kept.push_back(err.substr(at, err.find('\n', at) - at));
            }
            ASSERT_EQ(kept.size(), 2u) << err;
            EXPECT_EQ(visible(dir.read(kept[0]).value_or("")), visible(checkBytes));
            EXPECT_EQ(dir.read(kept[1]), "second");
            EXPECT_TRUE(isFailedName(kept[0], false)) << kept[0];
            EXPECT_TRUE(isFailedName(kept[1], true)) << kept[1];  // "-2" when both failed in one second
            EXPECT_NE(err.find(c.said), std::string::npos) << err;
            // One line has to carry the job's number, its size, the reason and the file's name, as
            // that is all the user has to find the job again by.
            EXPECT_NE(err.find("job 1 (" + std::to_string(checkBytes.size()) + " bytes) was not printed: " + c.said +
                               "; its printer bytes are kept in " + kept[0]),
                      std::string::npos)
                << err;
            // The spooler's opening line repeats the command, which holds the same words followed
            // by " >&2". The line end in the searched text makes it match the message the command
            // wrote and not the command.
            if (c.command.find("out of paper") != std::string::npos) {
                EXPECT_NE(err.find("out of paper\n"), std::string::npos) << err;  // the command's own message
            }
            stop();
        });
}

TEST_F(Spool, AJobCutShortByTheEndIsKept) {
    start({"--raw", "--command", recorder()});
    FilePrinterPort port(dir.file("LPT1"));
    // The && keeps sendWhole from being tried until the spooler has made the pipe; eventually()
    // repeats the pair until the bytes are sent.
    ASSERT_TRUE(eventually([&] { return isPipe(dir.file("LPT1")) && sendWhole(port, "half a ch").has_value(); }));
    std::this_thread::sleep_for(100ms);  // the spooler has read what there is
    stop();
    const std::vector<std::string> kept = namesIn(dir.path(), "LPT1-failed-");
    ASSERT_EQ(kept.size(), 1u) << spooler->err();
    EXPECT_EQ(dir.read(kept[0]), "half a ch");
    // The recorder has no job, so the cut-off bytes went to the kept file and not to the command
    // as though they were whole.
    EXPECT_TRUE(namesIn(jobs.path(), "job").empty());
}

TEST_F(Spool, APipeThatWasThereIsUsedAndLeft) {
    // Made before the spooler starts, so that it finds a pipe it did not make and has to leave in
    // place when it stops.
    ASSERT_EQ(::mkfifo(dir.file("LPT1").c_str(), 0600), 0);
    start({"--raw", "--command", recorder()});
    print("job");
    waitForJobs(1);
    stop();
    EXPECT_TRUE(isPipe(dir.file("LPT1")));
    EXPECT_EQ(job(1), "job");
    // The line end right after the word tells this message from "stopped; the pipe LPT1 is
    // removed", which would be untrue here.
    EXPECT_NE(spooler->err().find("stopped\n"), std::string::npos) << spooler->err();
}

// Three entries in turn stand where the pipe should be: a file, a directory and a link. Each has
// to stop the start with status 1; the file's message gives its size, 14 bytes for "earlier
// checks", and a way to print it.
TEST_F(Spool, AnEntryThatIsNotAPipeIsRefused) {
    dir.write("LPT1", "earlier checks");
    ProgramRun run = runDraftpen({"spool", "--command", recorder()}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.err,
        "draftpen spool: LPT1 is a file of 14 bytes, printed to while no spooler ran; print it with draftpen page "
        "LPT1 --pdf FILE, then remove it\n");
    // The refusal must not cost the user the checks already in the file, so its content is
    // compared and not just its presence.
    EXPECT_EQ(dir.read("LPT1"), "earlier checks");

    std::filesystem::remove(dir.file("LPT1"));
    std::filesystem::create_directory(dir.file("LPT1"));
    run = runDraftpen({"spool", "--command", recorder()}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "draftpen spool: LPT1 exists and is not a named pipe; move it away first, the spooler makes the pipe\n");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("LPT1")));

    std::filesystem::remove(dir.file("LPT1"));
    // The link is made first and its target written after, so by the time of the run it leads to a
    // real file. The message is nevertheless the one for something that is not a pipe, not the one
    // for a file.
    std::filesystem::create_symlink("earlier", dir.file("LPT1"));  // a link is never followed to a file
    dir.write("earlier", "checks");
    run = runDraftpen({"spool", "--command", recorder()}, dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("LPT1 exists and is not a named pipe"), std::string::npos) << run.err;
}

TEST_F(Spool, UsageErrors) {
    // The limits are tried just outside their ranges (0 and 86401 seconds, 0 and -1 bytes) and
    // with values that are not whole numbers, such as 1.5 and 16M. An option without its value and
    // an empty command are refused as well.
    const std::vector<std::vector<std::string>> cases{
        {},
        {"--raw"},
        {"--command"},
        {"--command", ""},
        {"--command", "lp", "--bogus"},
        {"--command", "lp", "--cpi", "0"},
        {"--command", "lp", "extra"},
        {"--command", "lp", "--time-limit"},
        {"--command", "lp", "--time-limit", "0"},
        {"--command", "lp", "--time-limit=1.5"},
        {"--command", "lp", "--time-limit", "86401"},
        {"--command", "lp", "--size-limit", "0"},
        {"--command", "lp", "--size-limit=16M"},
        {"--command", "lp", "--size-limit", "-1"},
        {"--command", "lp", "--log"},
        {"--command", "lp", "--log="},
    };
    forEachCase(
        cases, [](const std::vector<std::string>& a) { return std::to_string(a.size()) + " arguments"; },
        [&](const std::vector<std::string>& args) {
            std::vector<std::string> all{"spool"};
            all.insert(all.end(), args.begin(), args.end());
            const ProgramRun run = runDraftpen(all, dir.path());
            EXPECT_EQ(run.status, 2);
            // rfind with position 0 can match only at the start, so this asks whether the message
            // begins with the program's name.
            EXPECT_EQ(run.err.rfind("draftpen spool: ", 0), 0u) << run.err;
            EXPECT_NE(run.err.find("\nTry 'draftpen spool --help' for more information.\n"), std::string::npos)
                << run.err;
            // Arguments are refused before the pipe is made, or a mistyped command would leave one
            // behind.
            EXPECT_FALSE(std::filesystem::exists(dir.file("LPT1")));
        });
}

TEST_F(Spool, HelpIsTheUsage) {
    const ProgramRun run = runDraftpen({"spool", "--help"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("usage: draftpen spool [OPTION]...\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\n      --command CMD "), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("LPT1")));
}

TEST_F(Spool, HelpDescribesTheLimits) {
    const ProgramRun run = runDraftpen({"spool", "--help"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("\n      --time-limit SECONDS  end a command past this, its job kept (default 300)\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\n      --size-limit BYTES    keep a larger job as a file (default 16777216)\n"),
              std::string::npos)
        << run.out;
}

// Every variable the command is given is named in the help, with the README's command.
TEST(SpoolHelp, NamesWhatTheCommandFindsInItsEnvironment) {
    // Run inside the test process with its input, output and disk in memory, so the help text can
    // be searched without starting the program.
    MemoryCommandIo io;
    std::chrono::milliseconds clock{0};
    MemoryDisk disk(clock);
    ASSERT_EQ(runSubcommand("spool", {"--help"}, io, disk), 0);
    SpoolRequest any;
    // The names come from jobEnvironment itself, so a variable added there and not described in
    // the help fails this test. A default request and any job number will do, as the values are
    // not looked at.
    for (const auto& [name, value] : jobEnvironment(any, 3))
        EXPECT_NE(io.standardOutput.find(name + " ("), std::string::npos) << name << "\n" << io.standardOutput;
    EXPECT_NE(
        io.standardOutput.find("\n  --command 'lp -d Office -t \"$DRAFTPEN_TITLE\" -o media=\"$DRAFTPEN_MEDIA\"'\n"),
        std::string::npos)
        << io.standardOutput;
}

// The request the arguments make, read as the spool command reads them.
SpoolRequest request(const std::vector<std::string>& args) {
    // The options are taken from the program's own table of subcommands, so these tests parse with
    // the same list as the command line does.
    for (const Subcommand& c : subcommands()) {
        if (c.name != "spool") continue;
        const CommandLineParse p = parseCommandLine(c.options, args);
        // Errors of the parser are thrown as UsageError, so refusal() catches them in the same way
        // as those from spoolRequestFrom.
        if (!p.error.empty()) throw UsageError(p.error);
        std::chrono::milliseconds clock{0};
        MemoryDisk disk(clock);
        return spoolRequestFrom(p.line, disk);
    }
    throw std::logic_error("no spool command");
}

// Gives the message of the refusal, or an empty string when the arguments are accepted. Other
// exceptions pass through and fail the test.
std::string refusal(const std::vector<std::string>& args) {
    try {
        request(args);
    } catch (const UsageError& e) {
        return e.what();
    }
    return "";
}

TEST(SpoolRequest, TheLimitsAreTakenInEitherFormOrDefault) {
    struct Case {
        std::vector<std::string> args;
        int timeLimit;
        // The upper bound, 4294967296, is 2 to the 32nd and one more than 32 bits can hold, hence
        // the wider type.
        std::uint64_t sizeLimit;
    };
    // The third case takes both limits at their highest, 86400 seconds being one day. In the last,
    // --time-limit is used up as the command's value, so the time limit stays at 300 while
    // --size-limit still counts.
    const std::vector<Case> cases{
        {{"--command", "lp"}, 300, 16777216},
        {{"--time-limit", "30", "--size-limit=4096", "--command", "lp"}, 30, 4096},
        {{"--command", "lp", "--time-limit=86400", "--size-limit", "4294967296"}, 86400, 4294967296u},
        {{"--command", "--time-limit", "--size-limit", "1"}, 300, 1},  // the command is "--time-limit"
    };
    forEachCase(
        cases, [](const Case& c) { return std::to_string(c.args.size()) + " arguments"; },
        [](const Case& c) {
            const SpoolRequest r = request(c.args);
            EXPECT_EQ(r.timeLimit, c.timeLimit);
            EXPECT_EQ(r.sizeLimit, c.sizeLimit);
        });
    EXPECT_EQ(refusal({"--command", "lp", "--time-limit", "0"}),
              "--time-limit needs whole seconds from 1 to 86400, not '0'");
    EXPECT_EQ(refusal({"--command", "lp", "--size-limit", "1e6"}),
              "--size-limit needs whole bytes from 1 to 4294967296, not '1e6'");
}

TEST(SpoolRequest, TheCommandIsTakenWholeAndPageOptionsPassOn) {
    // The word after --command belongs to it even when it looks like an option: "--grid" becomes
    // the command and the grid stays off, while --raw behind it is read as an option again.
    const SpoolRequest r = request({"--cpi", "17", "--command", "--grid", "--raw", "--offset", "0.5,0.25"});
    EXPECT_EQ(r.command, "--grid");
    EXPECT_TRUE(r.raw);
    EXPECT_FALSE(r.options.grid);
    EXPECT_EQ(r.options.cpi, 17);
    EXPECT_EQ(r.options.offsetX, 0.5);
    EXPECT_EQ(r.options.offsetY, 0.25);
    // A job of several checks, a form feed between them, lies on the forms of one sheet.
    const SpoolRequest forms = request({"--checks-per-sheet", "3", "--form-height", "3.6", "--command", "lp"});
    EXPECT_EQ(forms.options.checksPerSheet, 3);
    EXPECT_EQ(forms.options.formHeightIn, 3.6);
}

// The job's name and paper for the print command, from the options given.
TEST(SpoolRequest, TheCommandIsToldTheJobAndItsPaper) {
    using Environment = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        std::vector<std::string> args;
        int job;
        std::string format, paper, media;
    };
    // A known size gets its standard media name, others a custom one. 8.5x3.667 is named in
    // millimetres, 8.5 * 25.4 = 215.9 and 3.667 * 25.4 = 93.14, while 8.5x5 keeps its inches. The
    // paper variable is in inches in every case.
    const std::vector<Case> cases{
        {{}, 1, "pdf", "8.5x11", "na_letter_8.5x11in"},
        {{"--raw"}, 2, "raw", "8.5x11", "na_letter_8.5x11in"},  // a raw queue is told its paper too
        {{"--paper", "legal"}, 3, "pdf", "8.5x14", "na_legal_8.5x14in"},
        {{"--paper", "a4", "--raw"}, 17, "raw", "8.2677x11.6929", "iso_a4_210x297mm"},
        {{"--paper", "8.5x3.667"}, 4, "pdf", "8.5x3.667", "custom_215.9x93.14mm_215.9x93.14mm"},
        {{"--paper=8.5x5", "--cpi", "17"}, 12, "pdf", "8.5x5", "custom_8.5x5in_8.5x5in"},
    };
    forEachCase(
        cases, [](const Case& c) { return c.paper + " " + c.format; },
        [](const Case& c) {
            std::vector<std::string> args{"--command", "lp"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const std::string n = std::to_string(c.job);
            // Whole vectors are compared, so the order of the variables counts and an extra one
            // fails the test.
            EXPECT_EQ(jobEnvironment(request(args), c.job), (Environment{{"DRAFTPEN_TITLE", "draftpen LPT1 job " + n},
                                                                         {"DRAFTPEN_JOB", n},
                                                                         {"DRAFTPEN_FORMAT", c.format},
                                                                         {"DRAFTPEN_PAPER", c.paper},
                                                                         {"DRAFTPEN_MEDIA", c.media}}));
        });
}

TEST(SpoolRequest, AFailedJobIsNamedByWhenItFailed) {
    // Month, day and time have single digits here where they can, so the name shows the zeros
    // filled in: 9:05:01 becomes 090501. The last argument adds nothing when it is 1 and "-2" when
    // it is 2, which keeps two names from the same second apart.
    const LocalTime when{{2026, 12, 3}, 9, 5, 1, 0};
    EXPECT_EQ(failedJobName("LPT1", when, 1), "LPT1-failed-20261203-090501.prn");
    EXPECT_EQ(failedJobName("LPT1", when, 2), "LPT1-failed-20261203-090501-2.prn");
}

}  // namespace
}  // namespace draftpen
