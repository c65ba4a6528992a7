// The commands through a real terminal, each step compared cell by cell
// with the same keys on the in-memory platform.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "support/Cases.hpp"
#include "terminal/Journey.hpp"

namespace draftpen::terminal {
namespace {

using namespace test;

class CommandJourney : public TerminalJourney {
protected:
    std::string rowShown(int row) { return pane->capture().rowText(row); }
};

TEST_F(CommandJourney, AltKeysStartNoCommand) {
    press(' ');
    pane->sendKeys({"M-e", "M-q", "M-z"});  // extended keys on the PC: nothing happens
    press(down);                            // and the next key is taken as usual
    EXPECT_EQ(rowShown(25).substr(0, 7), "E)dit  ");
    quit();
}

TEST_F(CommandJourney, EditBeginningBalanceAndZeroOut) {
    press(' ');
    editRecord("CITY WATER DEPT", "ACCT 2231", "40.25", "12.5");
    EXPECT_EQ(rowShown(3).substr(0, 79),
              " 1 CITY WATER DEPT               ACCT 2231              40.25    12.50    27.75");
    // The last row of the window, in insert mode.
    for (int i = 0; i < 17; ++i) send(down);
    press('E');
    press(ins);
    line("LAST");
    line("");
    line("5");     // inserted before the 0 that was there: 50
    line("1E39");  // beyond single precision: a beep, the amount stays 0
    press('b');
    line("5000");  // still inserting: 50000
    EXPECT_EQ(rowShown(22).substr(0, 79),
              "Beg Bank Bal   50000.00   End Bank Bal   49987.50       90.25    12.50    77.75");
    press('z');
    line("n");
    press('Z');
    line("y");
    EXPECT_EQ(rowShown(22).substr(0, 79),
              "Beg Bank Bal       0.00   End Bank Bal       0.00        0.00     0.00     0.00");
    quit();
}

TEST_F(CommandJourney, SaveQuitStartAgainAndRetrieve) {
    press(' ');
    editRecord("SMITH, JOHN", "RENT", "500", "450.5");
    press('b');
    line("1000");
    press('s');
    line("HOME.REG");
    const std::optional<std::string> saved = dir.read("HOME.REG");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->size(), 896u);
    const std::string firstLine = "\"SMITH, JOHN                 \",\"RENT               \",500,450.5\r\n";
    EXPECT_EQ(saved->substr(0, firstLine.size()), firstLine);
    quit();

    restart();
    press(' ');
    press('r');
    EXPECT_EQ(rowShown(1).substr(0, 12), "HOME    .REG");
    line("HOME.REG");
    EXPECT_EQ(rowShown(3).substr(0, 79),
              " 1 SMITH, JOHN                   RENT                  500.00   450.50    49.50");
    EXPECT_EQ(rowShown(22).substr(0, 49), "Beg Bank Bal    1000.00   End Bank Bal     549.50");
    quit();
}

TEST_F(CommandJourney, InstallWritesTheSettingsThatTheNextStartReads) {
    press(' ');
    press('i');
    line("1");
    line("10.6");
    line("");
    EXPECT_EQ(rowShown(4).substr(49, 3), " 11");
    line("0");
    line("Y");
    const std::optional<std::string> settings = dir.read("DRAFTPEN.INS");
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->size(), 128u);
    EXPECT_EQ(settings->substr(0, 8), "10.6,2\r\n");
    quit();

    restart();
    press(' ');
    press('i');
    EXPECT_EQ(rowShown(4).substr(49, 3), " 11");
    line("0");
    line("n");
    quit();
}

TEST_F(CommandJourney, ChecksPrintTwoAndSkipOne) {
    press(' ');
    editRecord("CITY WATER DEPT", "ACCT 2231", "", "1234.50");
    press(down);
    editRecord("GAS CO", "", "", "10");
    press(down);
    editRecord("PHONE", "MAY", "", "20");
    press('b');
    line("5000");
    startCheckRun();
    press('P');
    EXPECT_EQ(rowShown(1).substr(0, 40), "Position check number  1002  in printer.");
    press('S');
    press('p');
    const std::string expected = model().printerBytes;
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(dir.read("LPT1"), expected);
    EXPECT_EQ(expected.substr(0, 8), std::string("\x1b\x1e\x06\0\0\0\0\0", 8));
    EXPECT_NE(expected.find("  3745.50"), std::string::npos);  // the balance after the second printed check
    quit();
}

TEST_F(CommandJourney, ColumnEightyIsRedrawnAfterAnOverflow) {
    press(' ');
    editRecord("", "", "1E7", "");
    ASSERT_NE(rowShown(3)[79], ' ');  // the overflowing row reaches column 80
    // Every step compared cell by cell, column 80 too.
    press('e');
    line("");
    line("");
    type("5");
    for (int i = 0; i < 12; ++i) send(del);  // what is left of the old amount
    press(enter);
    line("");
    EXPECT_EQ(rowShown(3).substr(53), "    5.00     0.00     5.00 ");
    EXPECT_EQ(rowShown(22)[79], ' ');
    quit();
}

TEST_F(CommandJourney, TheMenuCoversALongDeclinedAnswer) {
    press(' ');
    press('q');
    line("NOT YET I AM STILL WORKING");
    EXPECT_EQ(rowShown(25), "E)dit  S)ave  R)etrieve  L)ist  C)hecks  B)eginBal  Z)eroOut  I)nstall  Q)uit   ");
    quit();
}

TEST_F(CommandJourney, FileNamesOutsideAsciiAreTheLocalesOwn) {
    // The journey's locale is C.UTF-8: names on disk are UTF-8.
    pane.reset();
    dir.write(
        "n\xC3\xA9"
        "e.REG",
        "made in the shell");  // née.REG
    restart();
    press(' ');
    editRecord("CAFE", "", "", "12");
    press('s');
    line("caf\x82.REG");                                                         // typed: café.REG
    EXPECT_EQ(dir.read("caf\xC3\xA9.REG").value_or("").substr(0, 5), "\"CAFE");  // the file is café.REG
    EXPECT_FALSE(dir.read("caf\x82.REG").has_value());
    press('z');
    line("y");
    press('r');
    const ShownScreen listing = pane->capture();
    EXPECT_TRUE(listing.contains("caf\x82    .REG")) << listing.picture();
    EXPECT_TRUE(
        listing.contains("n\x82"
                         "e     .REG"))
        << listing.picture();
    line("caf\x82.REG");  // typed as shown
    EXPECT_EQ(rowShown(3).substr(0, 7), " 1 CAFE");
    press('r');
    line(
        "n\x82"
        "e.REG");  // found: its first item is read before the beep
    EXPECT_EQ(rowShown(3).substr(0, 20), " 1 made in the shell");
    quit();
}

// Reads what a pipe holds now, waiting at most `ms` for the first byte.
std::string drain(int fd, int ms) {
    std::string got;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, got.empty() ? ms : 50) <= 0) return got;
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return got;
        got.append(buf, static_cast<std::size_t>(n));
    }
}

TEST_F(CommandJourney, ListStopsAtEscape) {
    press(' ');
    // A spooler that has not read yet: the pipe fills during the listing
    // and the program waits on it while ESC is typed, as on a slow printer.
    const std::string port = dir.file("LPT1");
    ASSERT_EQ(::mkfifo(port.c_str(), 0600), 0);
    const int reader = ::open(port.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    press('l');
    type("72");
    send(enter);
    waitUntil("the listing runs",
              [](const ShownScreen& s) { return s.rowText(25).substr(0, 29) == "Press ESC to stop printing..."; });
    send(esc);
    std::string printed;
    const ShownScreen after = waitUntil("the menu is back", [&](const ShownScreen& s) {
        printed += drain(reader, 20);
        return s.rowText(25).substr(0, 7) == "E)dit  ";
    });
    printed += drain(reader, 200);
    ::close(reader);
    const std::string heading = model().printerBytes;  // the model took ESC at once: heading and rule
    ASSERT_EQ(std::count(heading.begin(), heading.end(), '\n'), 2);
    EXPECT_EQ(printed.substr(0, heading.size()), heading);
    const std::string records = printed.substr(std::min(heading.size(), printed.size()));
    EXPECT_EQ(records.size() % 81, 0u) << "whole record lines only";
    EXPECT_GT(records.size() / 81, 0u);                          // some records went out before ESC was read
    EXPECT_LT(records.size() / 81, 72u);                         // and not all of them
    EXPECT_EQ(printed.find("Beg Bank Bal"), std::string::npos);  // nor the totals
    EXPECT_EQ(after.rowText(3).substr(0, 2), " 1");
    quit();  // the program still takes keys
}

TEST_F(CommandJourney, ListOfFiveRecordsSendsTenLines) {
    press(' ');
    press('l');
    line("5");
    const std::optional<std::string> printed = dir.read("LPT1");
    ASSERT_TRUE(printed.has_value());
    EXPECT_EQ(*printed, model().printerBytes);
    EXPECT_EQ(std::count(printed->begin(), printed->end(), '\n'), 10);
    quit();
}

// A spooler that stopped reading: the pipe is full and takes nothing more.
class StalledPrinterJourney : public CommandJourney {
protected:
    void SetUp() override {
        CommandJourney::SetUp();
        const std::string port = dir.file("LPT1");
        ASSERT_EQ(::mkfifo(port.c_str(), 0600), 0);
        reader = ::open(port.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    }
    void TearDown() override {
        if (reader >= 0) ::close(reader);
        CommandJourney::TearDown();
    }
    // Starts a listing of every record and waits until the pipe is full: a
    // line that does not fit whole is not taken at all (pipes write lines of
    // up to 4 KB at once), so it is full once less than a line is free.
    void listIntoTheFullPipe() {
        press(' ');
        press('l');
        type("72");
        send(enter);
        waitUntil("the listing runs",
                  [](const ShownScreen& s) { return s.rowText(25).substr(0, 29) == "Press ESC to stop printing..."; });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int queued = 0;
        while (std::chrono::steady_clock::now() < deadline &&
               (::ioctl(reader, FIONREAD, &queued) != 0 || queued <= 4096 - 81))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GT(queued, 4096 - 81) << "the listing never filled the pipe";
        full = queued;
    }
    void quitFromTheMenu() {
        for (char c : std::string_view("qy")) send(Key::character(static_cast<unsigned char>(c)));
        send(enter);
        expectExitedRestored(0);
    }
    int reader = -1;
    int full = 0;  // the bytes in the full pipe
};

TEST_F(StalledPrinterJourney, EscapeStopsTheListingWithinHalfASecond) {
    listIntoTheFullPipe();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the program is waiting on the printer
    const auto t0 = std::chrono::steady_clock::now();
    send(esc);
    waitUntil("the menu is back", [](const ShownScreen& s) { return s.rowText(25).substr(0, 7) == "E)dit  "; });
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_LT(took, std::chrono::milliseconds(500));
    int queued = 0;
    ASSERT_EQ(::ioctl(reader, FIONREAD, &queued), 0);
    EXPECT_EQ(queued, full);  // the printer never took another byte
    quitFromTheMenu();
}

TEST_F(StalledPrinterJourney, TenSecondsWithoutAByteTakenIsAPrinterFailure) {
    const std::string log = dir.file("../" + std::filesystem::path(dir.path()).filename().string() + ".out");
    pane->pipeOutputTo(log);
    listIntoTheFullPipe();
    const auto t0 = std::chrono::steady_clock::now();
    auto [back, shown] = pane->waitFor([](const ShownScreen& s) { return s.rowText(25).substr(0, 7) == "E)dit  "; },
                                       std::chrono::seconds(15));
    const auto took = std::chrono::steady_clock::now() - t0;
    ASSERT_TRUE(back) << shown.picture();
    EXPECT_GE(took, std::chrono::milliseconds(9500));
    EXPECT_LT(took, std::chrono::milliseconds(12000));
    EXPECT_EQ(shown.rowText(1).substr(0, 9), "R# Pay To");  // the register screen again
    std::ifstream in(log, std::ios::binary);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(log);
    EXPECT_EQ(std::count(output.begin(), output.end(), '\a'), 1) << "one beep";
    quitFromTheMenu();
}

}  // namespace
}  // namespace draftpen::terminal
