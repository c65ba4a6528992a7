/*
 * Runs one external command at a time: start launches it, writeInput feeds it, update notices its
 * exit or its deadline, and outcome says what came of it. `end_` holds the exit once reaped, while
 * `ended_` says the run was cut short here, so that `why_` is the answer. A command past its
 * deadline is signalled, and signalled again with `true` once killGrace has passed.
 */
#include "spool/PrintProcess.hpp"

#include <cerrno>
#include <cstring>

namespace draftpen {

PrintProcess::~PrintProcess() { abandon(); }

void PrintProcess::abandon() {
    // The blank end marks the command as dealt with, so a second call, such as the destructor's,
    // does not abandon it again.
    if (running_ && !end_) {
        system_.abandonCommand();
        end_.emplace();
        ended_ = true;
    }
    closeInput();
}

std::optional<std::string> PrintProcess::start(const CommandStart& command, std::string_view input,
                                               SpoolClock::time_point deadline, std::string why) {
    reset();
    if (const Result<void> started = system_.startCommand(command); !started)
        return std::string("could not be started: ") + std::strerror(started.error().error);
    running_ = true;
    inputOpen_ = true;
    // A view, not a copy: the caller's bytes have to outlive the writing.
    pending_ = input;
    deadline_ = deadline;
    why_ = std::move(why);
    if (pending_.empty()) closeInput();
    return std::nullopt;
}

void PrintProcess::endBy(SpoolClock::time_point deadline, std::string why) {
    // A deadline can only move earlier; an equal or later one leaves the old reason in place too.
    if (!running_ || ended_ || deadline >= deadline_) return;
    deadline_ = deadline;
    why_ = std::move(why);
}

void PrintProcess::writeInput() {
    while (inputOpen_ && !pending_.empty()) {
        const Result<std::size_t> n = system_.writeCommand(pending_);
        if (n && *n > 0) {
            pending_.remove_prefix(*n);
            continue;
        }
        // The command can take no more just now; the rest waits in `pending_` for the next call.
        if (!n && n.error().error == EAGAIN) return;
        // A command that stops reading early is judged by its exit status alone.
        break;
    }
    closeInput();
}

bool PrintProcess::update(SpoolClock::time_point now) {
    if (std::optional<CommandEnd> end = system_.reapCommand(); end && running_ && !end_) end_ = end;
    if (!running_) return false;
    if (end_) closeInput();
    // A command that ended by itself is done at once, without waiting for its group.
    if (end_ && !ended_) return true;
    if (!ended_ && now >= deadline_) {
        ended_ = true;
        closeInput();
        system_.signalCommand(false);
        killAt_ = now + killGrace;
    }
    if (ended_ && !killed_ && now >= killAt_) {
        killed_ = true;
        system_.signalCommand(true);
    }
    return ended_ && end_ && (killed_ || system_.commandGroupGone());
}

std::optional<SpoolClock::time_point> PrintProcess::nextDeadline(SpoolClock::time_point now) const {
    if (!running_ || (end_ && !ended_)) return std::nullopt;
    if (!ended_) return deadline_;
    if (killed_) return std::nullopt;  // the exit wakes the loop
    // Others of the group that outlive the command wake nobody: look again soon.
    if (end_) return std::min(killAt_, now + std::chrono::milliseconds(100));
    return killAt_;
}

std::optional<std::string> PrintProcess::outcome() const {
    // Comes first, or a command stopped at its deadline would be reported by the signal that ended
    // it.
    if (ended_) return why_;
    const CommandEnd end = end_.value_or(CommandEnd{});
    if (end.waitError != 0) return std::string("the command could not be waited for: ") + std::strerror(end.waitError);
    if (end.signal != 0) return "the command was ended by signal " + std::to_string(end.signal);
    if (end.status == 0) return std::nullopt;
    return "the command exited with status " + std::to_string(end.status);
}

void PrintProcess::reset() {
    closeInput();
    running_ = false;
    pending_ = {};
    end_.reset();
    why_.clear();
    ended_ = killed_ = false;
}

void PrintProcess::closeInput() {
    if (inputOpen_) system_.closeCommandInput();
    inputOpen_ = false;
    pending_ = {};
}

}  // namespace draftpen
