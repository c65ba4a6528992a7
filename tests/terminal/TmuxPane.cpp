/*
 * Runs a program in a pane of a private tmux server, types into it and reads back what the pane
 * shows. The constructor writes a configuration to a temporary directory, builds a shell script
 * around the program and starts a detached session with it; the destructor kills the server and
 * removes the directory. Methods that talk to tmux go through run(), which starts one tmux client
 * with runCommand() and throws when it fails. capture() turns tmux's text and colour sequences
 * into a ShownScreen in PC colours, which waitFor() polls and differences() compares with a
 * TextScreen.
 */
#include "terminal/TmuxPane.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/Cp437.hpp"
#include "platform/Key.hpp"

namespace draftpen::terminal {
namespace {

// Inside single quotes the shell leaves everything alone but the quote itself, which is written as
// close, escaped quote, reopen: it's becomes 'it'\''s'. The result can be quoted again, as the
// constructor does when a script with quoted parts goes to sh -c.
std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out.push_back(c);
    }
    return out + "'";
}

// Reads one UTF-8 sequence; a broken one counts as one '?'.
char32_t nextCodePoint(const std::string& s, std::size_t& i) {
    // At least one byte is taken on every call, so a caller's loop moves on even over broken
    // input.
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    // The lead byte tells how many bytes follow; 0x80 to 0xBF cannot lead, and gives -1.
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (more < 0) return U'?';
    // Keeps the lead byte's payload bits. For E2 94 80 two bytes follow, so the mask is 0x0F and
    // leaves 2; adding 0x14 and then 0 gives U+2500.
    char32_t cp = b & (0x3F >> more);
    for (; more > 0 && i < s.size(); --more) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

// ANSI colour numbers to the PC's: the two orders differ in red and blue.
constexpr std::array<int, 8> pcColor{0, 4, 2, 6, 1, 5, 3, 7};

// The defaults, 7 on 0, are also what SGR 0, 39 and 49 go back to. Bold and reverse are kept apart
// from the colours and applied cell by cell, so that 22 and 27 can take them off again without
// having to recover a colour.
struct Pen {
    int fg = 7;
    int bg = 0;
    bool bold = false;
    bool reverse = false;  // how curses shows the highlight where there are no colours
};

void applySgr(const std::string& params, Pen& pen) {
    std::vector<int> p;
    std::stringstream in(params);
    std::string item;
    while (std::getline(in, item, ';')) p.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
    // A sequence with no parameters, ESC [ m, means reset.
    if (p.empty()) p.push_back(0);
    for (std::size_t i = 0; i < p.size(); ++i) {
        const int v = p[i];
        if (v == 0)
            pen = Pen{};
        else if (v == 1)
            pen.bold = true;
        else if (v == 22)
            pen.bold = false;
        else if (v == 7)
            pen.reverse = true;
        else if (v == 27)
            pen.reverse = false;
        else if (v >= 30 && v <= 37)
            pen.fg = pcColor[static_cast<std::size_t>(v - 30)];
        else if (v == 39)
            pen.fg = 7;
        else if (v >= 40 && v <= 47)
            pen.bg = pcColor[static_cast<std::size_t>(v - 40)];
        else if (v == 49)
            pen.bg = 0;
        else if (v >= 90 && v <= 97)
            pen.fg = pcColor[static_cast<std::size_t>(v - 90)] + 8;
        else if (v >= 100 && v <= 107)
            pen.bg = pcColor[static_cast<std::size_t>(v - 100)] + 8;
        else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
            // The indexed form 38;5;n or 48;5;n. 38;5;9 is the bright form of ANSI 1, so it
            // becomes pcColor[1] + 8, which is 12. Indexes from 16 up have no PC colour and are
            // kept as -1.
            const int n = p[i + 2];
            const int c = n < 8    ? pcColor[static_cast<std::size_t>(n)]
                          : n < 16 ? pcColor[static_cast<std::size_t>(n - 8)] + 8
                                   : -1;
            (v == 38 ? pen.fg : pen.bg) = c;
            // Steps over the 5 and the index; otherwise the 7 of 38;5;7 would be read again as
            // reverse video.
            i += 2;
        }
    }
}

// Parses `capture-pane -e -p -N` output: text with SGR sequences, the pen
// carried from one line to the next.
std::vector<ShownCell> parseCapture(const std::string& text, int width, int height) {
    // Cells the text does not reach keep ShownCell's defaults.
    std::vector<ShownCell> cells(static_cast<std::size_t>(width * height));
    Pen pen;
    int row = 0;
    int col = 0;
    for (std::size_t i = 0; i < text.size() && row < height;) {
        const char c = text[i];
        if (c == '\n') {
            ++row;
            col = 0;
            ++i;
            continue;
        }
        if (c == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
            // A control sequence ends at the first byte from @ to ~. Only those ending in m change
            // the pen; the others are dropped. One cut off by the end of the text puts i past the
            // end and so ends the loop.
            std::size_t j = i + 2;
            while (j < text.size() && !(text[j] >= '@' && text[j] <= '~')) ++j;
            if (j < text.size() && text[j] == 'm') applySgr(text.substr(i + 2, j - i - 2), pen);
            i = j + 1;
            continue;
        }
        const char32_t cp = nextCodePoint(text, i);
        if (col < width) {
            int fg = pen.fg;
            int bg = pen.bg;
            // Bold shows as the bright colour, and that must come before the swap: bold reverse on
            // the default pen gives 0 on 15, the brightness going with the text colour to the
            // background.
            if (pen.bold && fg < 8) fg += 8;
            if (pen.reverse) std::swap(fg, bg);
            cells[static_cast<std::size_t>(row * width + col)] = ShownCell{cp, fg, bg};
        }
        // Counts past the width too, so surplus characters on a line are dropped instead of
        // running into the next row.
        ++col;
    }
    return cells;
}

// Gives nothing when the file cannot be opened, which programPid() relies on: a process may end
// between the listing of /proc and the reading of its entry.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The terminal type inside the pane: tmux's own where terminfo has it.
std::string paneTerm() {
    // Terminfo directories file each entry under its first letter, hence the t.
    for (const char* dir : {"/usr/share/terminfo", "/lib/terminfo", "/etc/terminfo", "/usr/lib/terminfo"}) {
        if (::access((std::string(dir) + "/t/tmux-256color").c_str(), R_OK) == 0) return "tmux-256color";
    }
    return "xterm-256color";
}

std::string makeTempDir() {
    // mkdtemp() writes the chosen name over the six X's, so the string must be writable and holds
    // the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "draftpen-tmux-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a directory for tmux");
    return pattern;
}

}  // namespace

// Runs a command to its end and returns stdout and stderr together, in the order written, with the
// exit status. A command that cannot be started shows as status 127, not as an exception; only a
// failing pipe or fork throws.
CommandResult runCommand(const std::vector<std::string>& argv) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        // With no input but /dev/null, the command cannot take keys from the terminal the tests
        // run in.
        const int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0) ::dup2(devnull, STDIN_FILENO);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        ::unsetenv("TMUX");
        // The pointers refer to the strings in argv, which stay alive in the child until execvp()
        // replaces it.
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);
    CommandResult result;
    char buf[4096];
    // End of file comes only when no process holds the write end any more, which is why the parent
    // closed its own copy first.
    for (;;) {
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.output.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    // The wait comes after the pipe is drained. The other way round, a command with more output
    // than the pipe holds would block on writing while this process blocked on waiting.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A command ended by a signal has no exit status and counts as -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::optional<std::string> findTmux() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty entry in PATH stands for the current directory, so it becomes ./tmux.
        const std::string candidate = (dir.empty() ? "." : dir) + "/tmux";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// Rows and columns count from 1. The text is given as CP437 bytes, one per cell, so that it
// compares directly with TextScreen's rows; a character outside CP437 shows as a question mark.
std::string ShownScreen::rowText(int row) const {
    std::string out;
    for (int c = 1; c <= width; ++c) {
        const char32_t cp = at(row, c).ch;
        auto byte = cp437::fromUnicode(cp);
        out.push_back(byte ? static_cast<char>(*byte) : '?');
    }
    return out;
}

// Draws the screen as UTF-8 for failure messages, with numbered rows, a bar at the right edge that
// makes trailing blanks visible, and the cursor's state.
std::string ShownScreen::picture() const {
    std::string out;
    char label[16];
    for (int r = 1; r <= height; ++r) {
        std::snprintf(label, sizeof label, "%2d|", r);
        out += label;
        for (int c = 1; c <= width; ++c) cp437::appendUtf8(out, at(r, c).ch);
        out += "|\n";
    }
    std::snprintf(label, sizeof label, "%d,%d", cursorRow, cursorCol);
    out += std::string("cursor ") + (cursorShown ? "shown" : "hidden") + " at " + label +
           (alternateScreen ? ", alternate screen" : ", normal screen") + "\n";
    return out;
}

// Searches each row by itself, so a text that wraps onto the next row is not found.
bool ShownScreen::contains(std::string_view cp437Text) const {
    for (int r = 1; r <= height; ++r)
        if (rowText(r).find(cp437Text) != std::string::npos) return true;
    return false;
}

// Returns nothing when the screens agree, otherwise a report. The row loop stops after eight
// findings to keep it readable, a wrong pane size counting as one; the cursor is checked in any
// case.
std::optional<std::string> differences(const ShownScreen& shown, const TextScreen& expected, bool cursorHides) {
    std::ostringstream out;
    int count = 0;
    if (shown.width != TextScreen::cols || shown.height != TextScreen::rows) {
        out << "the pane is " << shown.width << "x" << shown.height << ", not 80x25\n";
        ++count;
    }
    for (int r = 1; r <= std::min(shown.height, TextScreen::rows) && count < 8; ++r) {
        const std::string want = expected.rowText(r);
        const std::string got = shown.rowText(r);
        if (got.substr(0, 80) != want) {
            out << "row " << r << " text\n  want |" << want << "|\n  got  |" << got << "|\n";
            ++count;
            // Where the text already differs the colours are not compared, so a row gives one
            // finding at most.
            continue;
        }
        for (int c = 1; c <= std::min(shown.width, TextScreen::cols); ++c) {
            const Cell& w = expected.cell(r, c);
            const ShownCell& g = shown.at(r, c);
            if (w.fg != g.fg || w.bg != g.bg) {
                out << "row " << r << " column " << c << " colours: want " << int(w.fg) << " on " << int(w.bg)
                    << ", got " << g.fg << " on " << g.bg << "\n";
                ++count;
                // The first wrong colour stands for the whole row.
                break;
            }
        }
    }
    // On a terminal that cannot hide its cursor, a cursor the model wants hidden is bound to show,
    // so neither its state nor its place is checked.
    if (!cursorHides && !expected.cursorShown()) {
        // wherever it is, it cannot be hidden
    } else if (shown.cursorShown != expected.cursorShown()) {
        out << "cursor " << (shown.cursorShown ? "shown" : "hidden") << ", want it "
            << (expected.cursorShown() ? "shown" : "hidden") << "\n";
        ++count;
    } else if (expected.cursorShown() &&
               (shown.cursorRow != expected.cursorRow() || shown.cursorCol != expected.cursorCol())) {
        out << "cursor at " << shown.cursorRow << "," << shown.cursorCol << ", want " << expected.cursorRow() << ","
            << expected.cursorCol() << "\n";
        ++count;
    }
    if (count == 0) return std::nullopt;
    return out.str();
}

TmuxPane::TmuxPane(Options options) : options_(std::move(options)) {
    auto tmux = findTmux();
    if (!tmux) throw std::runtime_error("tmux is not installed");
    tmuxPath_ = *tmux;
    static std::atomic<int> serial{0};
    // The process id keeps test programs running side by side apart, and the serial number keeps
    // apart the panes of one process.
    socket_ = "draftpen-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    configDir_ = makeTempDir();
    // The status line off before the session exists, so the pane is the
    // whole window from its first moment.
    std::ofstream(configDir_ + "/tmux.conf")
        << "set -g status off\n"
        << "set -g default-size " << options_.width << "x" << options_.height << "\n"
        << "set -g history-limit 100\n";
    // When TERM is to be unset, the setting must be left out as well, because it is applied after
    // the unsets and would bring TERM back.
    const bool keepTerm = std::find(options_.unset.begin(), options_.unset.end(), "TERM") == options_.unset.end();
    const std::string termSetting = "TERM=" + (options_.term.empty() ? paneTerm() : options_.term);
    std::string script;
    if (options_.jobControlShell) {
        // The shell's own start-up files may set anything; this one comes last.
        std::ofstream rc(configDir_ + "/bashrc");
        rc << "PS1=" << shellQuoted(std::string(shellPrompt)) << "\nunset PROMPT_COMMAND\nset +o history\n";
        // The order decides who wins: unsets, then TERM, then the locale, then the caller's
        // environment. An entry such as TERM=vt100 there thus overrides the setting before it.
        for (const std::string& name : options_.unset) rc << "unset " << shellQuoted(name) << "\n";
        if (keepTerm) rc << "export " << shellQuoted(termSetting) << "\n";
        rc << "export LANG=C.UTF-8 LC_ALL=C.UTF-8\n";
        for (const std::string& e : options_.environment) rc << "export " << shellQuoted(e) << "\n";
        // The terminal modes are noted before the program first runs. The function must save $? in
        // its first command, since the stty that follows replaces it.
        rc << "before=$(stty -g)\n"
           << "draftpen_exited() { rc=$?; after=$(stty -g); "
              "if [ \"$before\" = \"$after\" ]; then t=same; else t=changed; fi; "
              "printf '[draftpen exited %d, tty %s]\\n' $rc $t; }\n";
        // With exec, bash takes over the process of sh instead of adding one between the pane and
        // the program, which programPid() looks for as a direct child of the pane's process.
        script = "cd " + shellQuoted(options_.directory) + " || exit 1; exec bash --rcfile " +
                 shellQuoted(configDir_ + "/bashrc") + " --noprofile -i";
    } else {
        std::string env;
        // env takes its -u options only ahead of the assignments. Among the assignments the last
        // one for a name counts, so the caller's entries come at the end.
        for (const std::string& name : options_.unset) env.append("-u ").append(shellQuoted(name)).append(" ");
        if (keepTerm) env.append(termSetting).append(" ");
        env += "LANG=C.UTF-8 LC_ALL=C.UTF-8";
        for (const std::string& e : options_.environment) env.append(" ").append(shellQuoted(e));
        // The shell stays behind the program to compare the modes and print the exit line, then
        // sleeps so that the pane lives on to be captured. When held, it first waits in read for
        // release(), with echo off so that the Enter leaves no mark, and notes the modes only
        // after echo is back on.
        script = "cd " + shellQuoted(options_.directory) + " || exit 1; " +
                 (options_.holdUntilRelease ? "stty -echo; read go; stty echo; " : "") + "before=$(stty -g); env " +
                 env + " " + shellQuoted(options_.binary) +
                 "; rc=$?; after=$(stty -g); "
                 "if [ \"$before\" = \"$after\" ]; then t=same; else t=changed; fi; "
                 "printf '[draftpen exited %d, tty %s]\\n' $rc $t; exec sleep 3600";
    }
    run({"-f", configDir_ + "/tmux.conf", "new-session", "-d", "-s", "journey", "-x", std::to_string(options_.width),
         "-y", std::to_string(options_.height), "sh -c " + shellQuoted(script)});
    panePid_ = static_cast<pid_t>(std::stol(run({"display", "-p", "-t", "journey", "#{pane_pid}"})));
}

TmuxPane::~TmuxPane() {
    // Goes past run(), which would throw if the server were already gone. The directory's removal
    // ignores errors for the same reason.
    runCommand(tmux({"kill-server"}));
    std::error_code ec;
    std::filesystem::remove_all(configDir_, ec);
}

std::vector<std::string> TmuxPane::tmux(std::vector<std::string> args) const {
    // The private socket keeps these commands away from any tmux server the user has. Global
    // options stand before the command, which lets the constructor begin its arguments with -f.
    args.insert(args.begin(), {tmuxPath_, "-L", socket_});
    return args;
}

std::string TmuxPane::run(std::vector<std::string> args) const {
    const CommandResult r = runCommand(tmux(args));
    if (r.status != 0) {
        std::string all;
        for (const std::string& a : args) all += " " + a;
        throw std::runtime_error("tmux" + all + " failed: " + r.output);
    }
    return r.output;
}

// Meant for a pane started with holdUntilRelease, where this Enter ends the script's read. Without
// that option it would reach the program as a key.
void TmuxPane::release() { run({"send-keys", "-t", "journey", "Enter"}); }

// Takes tmux's key names, such as Enter or C-z; text to be typed as it stands goes through
// sendText().
void TmuxPane::sendKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> args{"send-keys", "-t", "journey"};
    args.insert(args.end(), keys.begin(), keys.end());
    run(args);
}

// The -l makes tmux type the characters literally, so the word Enter arrives as five letters and
// not as the key.
void TmuxPane::sendText(const std::string& text) { run({"send-keys", "-t", "journey", "-l", text}); }

void TmuxPane::sendBytes(std::string_view bytes) {
    // With -H each argument is one byte in hexadecimal, 0x1B as 1b, so bytes that are no valid
    // text or key name get through too.
    std::vector<std::string> args{"send-keys", "-t", "journey", "-H"};
    char hex[4];
    for (unsigned char b : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        args.emplace_back(hex);
    }
    run(args);
}

// Writes to the pane's terminal device from outside, as another program's output would arrive:
// tmux draws it and the program under test is not told.
void TmuxPane::writeToTerminal(std::string_view bytes) const {
    std::string tty = run({"display", "-p", "-t", "journey", "#{pane_tty}"});
    while (!tty.empty() && (tty.back() == '\n' || tty.back() == '\r')) tty.pop_back();
    // O_NOCTTY keeps the pane's terminal from becoming the controlling terminal of the test
    // process.
    const int fd = ::open(tty.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open the pane's terminal " + tty);
    // A terminal may take only part of a write, so the rest is offered again from where it
    // stopped.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

// For a pane with jobControlShell: the program is typed at the prompt, which makes it a job that
// Ctrl-Z stops and fg continues.
void TmuxPane::startInShell() {
    sendText(shellQuoted(options_.binary));
    sendKeys({"Enter"});
}

// Must be the first command after the program ends, because the function reports the $? it finds.
// It is defined only in the job-control shell's start-up file.
void TmuxPane::reportExit() {
    sendText("draftpen_exited");
    sendKeys({"Enter"});
}

void TmuxPane::resize(int width, int height) {
    run({"resize-window", "-t", "journey", "-x", std::to_string(width), "-y", std::to_string(height)});
}

ShownScreen TmuxPane::capture() const {
    // The modes and the cells come from one tmux command list, which the
    // server runs without reading the pane in between, so both describe the
    // same moment; the modes are read again after the cells as a check.
    static const std::string modesFormat =
        "modes #{pane_width} #{pane_height} #{cursor_x} #{cursor_y} #{cursor_flag} "
        "#{alternate_on} #{keypad_cursor_flag}";
    for (;;) {
        // The output is a line of modes, the rows of the pane, and the same line of modes again.
        const std::string out = run({"display", "-p", "-t", "journey", modesFormat, ";", "capture-pane", "-p", "-e",
                                     "-N", "-t", "journey", ";", "display", "-p", "-t", "journey", modesFormat});
        const auto firstEnd = out.find('\n');
        // Searched from the end, so that the same word shown on the screen is not taken for the
        // closing line.
        const auto lastStart = out.rfind("modes ");
        if (firstEnd == std::string::npos || lastStart == std::string::npos || lastStart <= firstEnd)
            throw std::runtime_error("unexpected tmux capture output: " + out);
        const std::string before = out.substr(0, firstEnd);
        const std::string after = out.substr(lastStart, out.find('\n', lastStart) - lastStart);
        // A size, cursor or mode that changed in between means the cells may belong to either
        // state, so everything is read again.
        if (before != after) continue;
        ShownScreen s;
        int x = 0, y = 0, shown = 0, alt = 0, keypad = 0;
        if (std::sscanf(before.c_str(), "modes %d %d %d %d %d %d %d", &s.width, &s.height, &x, &y, &shown, &alt,
                        &keypad) != 7)
            throw std::runtime_error("unexpected tmux display output: " + before);
        // tmux counts the cursor's place from 0, ShownScreen from 1.
        s.cursorCol = x + 1;
        s.cursorRow = y + 1;
        s.cursorShown = shown != 0;
        s.alternateScreen = alt != 0;
        s.keypadCursorKeys = keypad != 0;
        s.cells = parseCapture(out.substr(firstEnd + 1, lastStart - firstEnd - 1), s.width, s.height);
        return s;
    }
}

void TmuxPane::pipeOutputTo(const std::string& file) {
    // Appends only what the pane puts out from now on. The bytes pass through a cat of their own,
    // so the file may lag behind the screen and a reader has to wait for what it expects.
    run({"pipe-pane", "-t", "journey", "-O", "cat >> " + shellQuoted(file)});
}

// Finds the program by its command name and its parent, the pane's process, so a program of the
// same name in another pane is not taken for it. Gives nothing when it is not running or /proc
// cannot be read.
std::optional<pid_t> TmuxPane::programPid() const {
    DIR* proc = ::opendir("/proc");
    if (!proc) return std::nullopt;
    // The kernel keeps the first 15 bytes of a command's name.
    const std::string command = std::filesystem::path(options_.binary).filename().string().substr(0, 15);
    std::optional<pid_t> found;
    while (dirent* e = ::readdir(proc)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        auto stat = readFile(std::string("/proc/") + e->d_name + "/stat");
        if (!stat) continue;
        // pid (comm) state ppid ...
        const auto open = stat->find('(');
        // The name may itself contain parentheses, so it ends at the last one in the line.
        const auto close = stat->rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        if (stat->substr(open + 1, close - open - 1) != command) continue;
        int ppid = 0;
        char state = 0;
        if (std::sscanf(stat->c_str() + close + 1, " %c %d", &state, &ppid) != 2) continue;
        // A zombie has already ended and only waits for its parent, so it does not count as
        // running.
        if (ppid == panePid_ && state != 'Z') {
            found = static_cast<pid_t>(std::atoi(e->d_name));
            break;
        }
    }
    ::closedir(proc);
    return found;
}

// The line expected after a proper exit: besides the status it demands tty same, so terminal modes
// left changed fail the match.
std::string TmuxPane::exitLine(int status) const {
    return "[draftpen exited " + std::to_string(status) + ", tty same]";
}

// Returns whether the condition held, with the last screen seen, so that a failure can show it.
// The clock is read after the test, so even a limit of zero looks once.
std::pair<bool, ShownScreen> TmuxPane::waitFor(const std::function<bool(const ShownScreen&)>& holds,
                                               std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        ShownScreen s = capture();
        if (holds(s)) return {true, s};
        if (std::chrono::steady_clock::now() >= deadline) return {false, s};
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Gives nothing for a key not in the table, a plain character for instance, which leaves the
// caller to send it another way.
std::optional<std::string> tmuxKeyName(int keyCode) {
    struct Name {
        int code;
        const char* name;
    };
    static constexpr std::array names{
        Name{keycode::Up, "Up"},
        Name{keycode::Down, "Down"},
        Name{keycode::PgUp, "PPage"},
        Name{keycode::PgDn, "NPage"},
        Name{keycode::Left, "Left"},
        Name{keycode::Right, "Right"},
        Name{keycode::Ins, "IC"},
        Name{keycode::Del, "DC"},
        Name{-scan::Home, "Home"},
        Name{-scan::End, "End"},
        Name{keycode::Enter, "Enter"},
        Name{keycode::Esc, "Escape"},
        Name{keycode::Backspace, "BSpace"},
        Name{9, "Tab"},
        Name{-scan::F1, "F1"},
        Name{-scan::F10, "F10"},
    };
    for (const Name& n : names)
        if (n.code == keyCode) return n.name;
    return std::nullopt;
}

}  // namespace draftpen::terminal
