#include "platform/JobControl.hpp"

#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace draftpen::jobControl {
namespace {

volatile std::sig_atomic_t stopNoted = 0;
volatile std::sig_atomic_t continueNoted = 0;

extern "C" void onJobSignal(int sig) {
    if (sig == SIGTSTP)
        stopNoted = 1;
    else
        continueNoted = 1;
}

void handle(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    // Reads and writes go on; only the wait for input is to be woken.
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}

}  // namespace

void install() {
    handle(SIGTSTP, onJobSignal);
    handle(SIGCONT, onJobSignal);
}

Notes take() {
    Notes n;
    n.stop = stopNoted != 0;
    n.continued = continueNoted != 0;
    stopNoted = 0;
    continueNoted = 0;
    return n;
}

sigset_t watchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&set, sig);
    return set;
}

void stopHere() {
    handle(SIGTSTP, SIG_DFL);
    sigset_t tstp, before;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, &before);
    // The whole group, as the terminal stops it; the kernel stops this
    // process before kill returns, and lets it go on at SIGCONT.
    ::kill(0, SIGTSTP);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    handle(SIGTSTP, onJobSignal);
    stopNoted = 0;
}

}  // namespace draftpen::jobControl
