// The keyboard half of the terminal platform: curses hands over bytes and
// the keys of the entry it still reads; decodeKeyBytes makes keys of the
// bytes.
#include <curses.h>
#include <sys/select.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/JobControl.hpp"
#include "platform/KeyDecoder.hpp"
#include "platform/Terminal.hpp"

namespace draftpen {
namespace {

// How long the rest of a key may take: after ESC the time that tells the
// ESC key from a sequence, as curses has it; once a sequence or a character
// has begun, long enough for bytes split on a slow line.
constexpr int escapeDelay = 25;
constexpr int sequenceDelay = 100;

// Curses' own codes for its keys lie above every byte.
bool isByte(int input) { return input >= 0 && input < KEY_MIN; }

}  // namespace

// Every key string of the entry that decodeKeyBytes reads whole is left to
// it: the same sequence reads the same whatever TERM says, and a sequence
// the entry does not list is not half read by curses.
void Terminal::takeKeysRaw() {
    // Curses numbers the entry's extended keys on from KEY_MAX.
    constexpr int lastCode = KEY_MAX + 2048;
    for (int code = KEY_MIN; code <= lastCode; ++code) {
        bool ours = false, theirs = false;
        for (int n = 0;; ++n) {
            char* seq = keybound(code, n);
            if (!seq) break;
            (readsWhole(seq, keyBytes_) ? ours : theirs) = true;
            std::free(seq);
        }
        if (ours && !theirs) keyok(code, FALSE);
    }
}

// A byte, a curses key code, or ERR when nothing came within the time.
int Terminal::readInput(int milliseconds) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        wtimeout(stdscr, left > 0 ? static_cast<int>(left) : 0);
        const int in = wgetch(stdscr);
        // A signal cuts the wait short; the time is waited out.
        if (in != ERR || left <= 0) return in;
    }
}

// Blocks until input comes, without CPU. A stop or continue noted meanwhile
// is acted on at once: the signals are held back from the look at the
// notes until the wait itself lets them through.
int Terminal::waitForInput() {
    const sigset_t watched = jobControl::watchedSignals();
    for (;;) {
        sigset_t before;
        sigprocmask(SIG_BLOCK, &watched, &before);
        const jobControl::Notes notes = jobControl::take();
        int in = ERR;
        if (!notes.stop && !notes.continued) {
            in = readInput(0);
            if (in == ERR) {
                fd_set readable;
                FD_ZERO(&readable);
                FD_SET(STDIN_FILENO, &readable);
                ::pselect(STDIN_FILENO + 1, &readable, nullptr, nullptr, nullptr, &before);
            }
        }
        sigprocmask(SIG_SETMASK, &before, nullptr);
        actOn(notes.stop, notes.continued);
        if (in != ERR) return in;
    }
}

// The first key of the pending bytes, reading on while it is unfinished.
KeyBytes Terminal::decodePending() {
    std::string bytes;
    for (int in : pending_) {
        if (!isByte(in)) break;
        bytes.push_back(static_cast<char>(in));
    }
    bool complete = bytes.size() < pending_.size();  // a curses key comes next
    for (;;) {
        KeyBytes read = decodeKeyBytes(bytes, complete, keyBytes_);
        if (read.kind != KeyBytes::Kind::unfinished) return read;
        const int in = readInput(bytes == "\x1b" ? escapeDelay : sequenceDelay);
        if (in != ERR) pending_.push_back(in);
        if (in == ERR || !isByte(in))
            complete = true;
        else
            bytes.push_back(static_cast<char>(in));
    }
}

std::optional<Key> Terminal::readKey(bool wait) {
    const jobControl::Notes notes = jobControl::take();
    actOn(notes.stop, notes.continued);
    for (;;) {
        if (pending_.empty()) {
            const int in = wait ? waitForInput() : readInput(0);
            if (in == ERR) return std::nullopt;
            pending_.push_back(in);
        }
        if (!isByte(pending_.front())) {
            const int code = pending_.front();
            pending_.pop_front();
            if (code == KEY_RESIZE) {
                handOver();
                clearok(curscr, TRUE);
                present();
                continue;
            }
            if (tooSmall_) continue;  // nothing can be seen to act on
            if (std::optional<Key> key = decodeKey(true, static_cast<unsigned int>(code))) return key;
            continue;
        }
        const KeyBytes read = decodePending();
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(read.length));
        switch (read.kind) {
        case KeyBytes::Kind::key:
            if (!tooSmall_) return read.key;
            break;
        case KeyBytes::Kind::redraw: redraw(); break;
        case KeyBytes::Kind::suspend: suspend(); break;
        case KeyBytes::Kind::foreign:
            if (!tooSmall_) beep();  // as a key that cannot be typed
            break;
        case KeyBytes::Kind::dropped:
        case KeyBytes::Kind::unfinished: break;
        }
    }
}

}  // namespace draftpen
