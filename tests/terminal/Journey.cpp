/*
 * Drives the built program in a tmux pane and checks it against a model that replays the same keys
 * in memory. Each key sent is appended to script_ and passed to the pane. The model keeps nothing
 * between steps: every comparison reruns the whole script from start-up on the files in files_. An
 * empty entry in the script marks a point where the pane had matched the model. start() must have
 * made the pane before a key is sent, and restart() begins a new script on the files left on disk.
 */
#include "terminal/Journey.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/CommandLoop.hpp"
#include "platform/Cp437.hpp"

namespace draftpen::terminal {

ModelRun replay(const std::vector<std::optional<Key>>& keys,
                const std::vector<std::pair<std::string, std::string>>& files) {
    // On the real disk: names and file sizes are the disk's to judge.
    test::RealDiskPlatform platform;
    for (const auto& [name, bytes] : files) platform.dir().write(name, bytes);
    for (const std::optional<Key>& k : keys) {
        if (k)
            platform.key(*k);
        else
            platform.settled();
    }
    // The whole script is queued by now. A normal return means the program quit; running out of
    // keys is the usual end of a replay, leaving ended false and the screen as the last key left
    // it.
    ModelRun run;
    try {
        runProgram(platform);
        run.ended = true;
    } catch (const test::ScriptExhausted&) {
        // waiting for the next key, as the real program is
    }
    run.screen = platform.screen();
    run.printerBytes = platform.capturedPrinter().bytes;
    return run;
}

void TerminalJourney::SetUp() {
    // A skip returns from here with no pane made. The test body is then not run but TearDown() is,
    // so it has to cope with a null pane.
    if (!findTmux()) GTEST_SKIP() << "tmux is not installed: the terminal journeys need it (tools/deps.sh installs it)";
    if (startOnSetUp) start();
}

void TerminalJourney::TearDown() {
    pane.reset();
    if (!outputLog_.empty()) std::filesystem::remove(outputLog_);
}

void TerminalJourney::recordOutput() {
    // For a scratch directory /tmp/abc the log is /tmp/abc.out. Inside the directory, restart()
    // would take it for one of the program's files.
    outputLog_ = dir.file("../" + std::filesystem::path(dir.path()).filename().string() + ".out");
    pane->pipeOutputTo(outputLog_);
}

std::string TerminalJourney::written(const std::string& last) {
    std::string bytes;
    // 200 tries 50 ms apart give about ten seconds. The file is read afresh each time because it
    // may still be growing.
    for (int tries = 0; tries < 200; ++tries) {
        std::ifstream in(outputLog_, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.find(last) != std::string::npos) return bytes;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "the output never held " << last;
    return bytes;
}

void TerminalJourney::start() {
    const char* binary = std::getenv("DRAFTPEN_BINARY");
    ASSERT_NE(binary, nullptr) << "DRAFTPEN_BINARY must name the built draftpen (CTest sets it)";
    for (const auto& [name, bytes] : files_) dir.write(name, bytes);
    TmuxPane::Options options;
    options.binary = binary;
    options.directory = dir.path();
    options.environment = environment;
    options.term = term;
    options.unset = unset;
    options.jobControlShell = jobControlShell;
    // A TERM= entry in environment overrides term here, and the last such entry wins.
    std::string type = term;
    for (const std::string& e : environment)
        if (e.rfind("TERM=", 0) == 0) type = e.substr(5);
    cursorHides_ = canHideCursor(type);
    pane = std::make_unique<TmuxPane>(options);
    const ShownScreen first = pane->capture();
    ASSERT_EQ(first.width, 80);
    ASSERT_EQ(first.height, 25);
    if (jobControlShell) {
        waitUntil("the shell's prompt", [](const ShownScreen& s) { return s.contains(TmuxPane::shellPrompt); });
        pane->startInShell();
        // Keys typed before the program reads them would be the shell's.
        waitUntil("the title screen", [](const ShownScreen& s) { return s.contains("Strike any key to continue."); });
    }
}

void TerminalJourney::restart() {
    // The old pane goes before the directory is read. files_ is then rebuilt from the disk, so the
    // model sees what the program saved; anything but a regular file, such as a pipe, is left out.
    pane.reset();
    script_.clear();
    files_.clear();
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.is_regular_file()) files_.emplace_back(e.path().filename().string(), *dir.read(e.path().filename()));
    start();
}

void TerminalJourney::seedFile(const std::string& name, const std::string& bytes) { files_.emplace_back(name, bytes); }

void TerminalJourney::send(const Key& k) {
    script_.push_back(k);
    if (auto name = tmuxKeyName(k.code)) {
        pane->sendKeys({*name});
    } else if (k.text.size() == 1 && static_cast<unsigned char>(k.text[0]) >= 0x80) {
        // A code page 437 character is typed as its glyph, in UTF-8.
        const char32_t cp = cp437::toUnicode(static_cast<unsigned char>(k.text[0]));
        std::string utf8;
        // Two bytes reach up to U+07FF: 0x82 is é, U+00E9, sent as C3 A9. The rest of the code
        // page needs three: 0xB3 is U+2502, sent as E2 94 82.
        if (cp < 0x800) {
            utf8 = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
        } else {
            utf8 = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (cp & 0x3F))};
        }
        pane->sendText(utf8);
    } else {
        pane->sendText(k.text);
    }
}

void TerminalJourney::sendAs(const std::string& tmuxKey, const Key& k) {
    script_.push_back(k);
    pane->sendKeys({tmuxKey});
}

void TerminalJourney::sendBytesAs(std::string_view bytes, std::optional<Key> k) {
    // With no key the script stays untouched; an empty entry would be replayed as a settled mark.
    if (k) script_.push_back(*k);
    pane->sendBytes(bytes);
}

void TerminalJourney::press(const Key& k) {
    send(k);
    expectModelScreen();
}

void TerminalJourney::type(std::string_view text) {
    for (char c : text) send(Key::character(static_cast<unsigned char>(c)));
    expectModelScreen();
}

// The text and Enter get one comparison, after Enter, so a mismatch while typing shows only if it
// lasts.
void TerminalJourney::line(std::string_view text) {
    for (char c : text) send(Key::character(static_cast<unsigned char>(c)));
    press(test::enter);
}

void TerminalJourney::expectModelScreen() {
    // The model is run once; only the pane is polled until it matches.
    const ModelRun want = model();
    ASSERT_FALSE(want.ended) << "the journey quit; use expectExitedRestored";
    auto [held, shown] =
        pane->waitFor([&](const ShownScreen& s) { return !differences(s, want.screen, cursorHides_); }, deadline);
    // Keys from now on come after the program settled: a listing's
    // non-waiting read cannot see them in the replay either.
    if (held) script_.push_back(std::nullopt);
    if (!held) {
        FAIL() << "after " << std::count_if(script_.begin(), script_.end(), [](const auto& k) { return k.has_value(); })
               << " keys the pane does not show the in-memory screen:\n"
               << *differences(shown, want.screen, cursorHides_) << "the pane:\n"
               << shown.picture();
    }
}

// Adds no settled mark to the script, unlike expectModelScreen(). A timeout does not stop the
// test: the last screen seen is still returned.
ShownScreen TerminalJourney::waitUntil(const std::string& what, const std::function<bool(const ShownScreen&)>& holds) {
    auto [held, shown] = pane->waitFor(holds, deadline);
    EXPECT_TRUE(held) << "timed out waiting until " << what << "; the pane:\n" << shown.picture();
    return shown;
}

void TerminalJourney::expectExitedRestored(int status) {
    if (jobControlShell) {
        waitUntil("the program ends", [&](const ShownScreen&) { return !pane->programPid(); });
        pane->reportExit();
    }
    const std::string exitLine = pane->exitLine(status);
    // The second text also ends the wait when the status is a different one, so the check below
    // fails at once instead of after the full deadline.
    const ShownScreen s = waitUntil("the program ends with " + exitLine, [&](const ShownScreen& s) {
        return s.contains(exitLine) || s.contains("[draftpen exited");
    });
    EXPECT_TRUE(s.contains(exitLine)) << s.picture();
    EXPECT_FALSE(s.alternateScreen) << s.picture();
    EXPECT_TRUE(s.cursorShown) << s.picture();
    EXPECT_FALSE(s.keypadCursorKeys) << s.picture();
    EXPECT_FALSE(s.contains("R# Pay To")) << "the register is still on the screen:\n" << s.picture();
    EXPECT_FALSE(pane->programPid().has_value());
}

}  // namespace draftpen::terminal
