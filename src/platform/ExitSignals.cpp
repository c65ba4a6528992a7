#include "platform/ExitSignals.hpp"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace draftpen {
namespace {

// A save has at most two at once: the new file and a second name of the old.
constexpr int slotCount = 4;
constexpr std::size_t pathRoom = 4096;
char paths[slotCount][pathRoom];
volatile std::sig_atomic_t inUse[slotCount];

void (*volatile restoreTerminal)() = nullptr;

extern "C" void onExitSignal(int sig) {
    temporaryFiles::removeAll();
    if (void (*restore)() = restoreTerminal) restore();
    std::signal(sig, SIG_DFL);
    std::raise(sig);  // delivered as the handler returns: the default action
}

}  // namespace

namespace temporaryFiles {

int note(const std::string& path) {
    if (path.size() >= pathRoom) return -1;
    for (int i = 0; i < slotCount; ++i) {
        if (inUse[i]) continue;
        std::memcpy(paths[i], path.c_str(), path.size() + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);  // the name is whole before it counts
        inUse[i] = 1;
        return i;
    }
    return -1;
}

void forget(int slot) {
    if (slot >= 0 && slot < slotCount) inUse[slot] = 0;
}

void removeAll() {
    for (int i = 0; i < slotCount; ++i)
        if (inUse[i]) ::unlink(paths[i]);
}

}  // namespace temporaryFiles

void installExitSignals(void (*restore)()) {
    restoreTerminal = restore;
    struct sigaction sa {};
    sa.sa_handler = onExitSignal;
    sigemptyset(&sa.sa_mask);
    // While one runs, the others wait: the terminal is restored once.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) sigaddset(&sa.sa_mask, sig);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) sigaction(sig, &sa, nullptr);
}

}  // namespace draftpen
