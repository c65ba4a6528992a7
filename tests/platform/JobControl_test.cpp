#include "platform/JobControl.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

namespace draftpen {
namespace {

// Exit codes of the child, each a check that failed there.
enum : int { ok = 0, notNoted = 10, notedTwice = 11, notContinued = 12 };

// A child in a process group of its own, as a shell with job control
// starts the program: stopping its group stops nothing else. A child a
// failed check leaves behind is killed.
class Child {
public:
    Child(bool ownSession, int (*body)()) : pid_(::fork()) {
        if (pid_ == 0) {
            if (ownSession)
                ::setsid();
            else
                ::setpgid(0, 0);
            ::_exit(body());
        }
    }
    ~Child() {
        if (pid_ <= 0 || ended_) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // The next change of state: stopped or ended.
    int next() {
        int status = 0;
        if (::waitpid(pid_, &status, WUNTRACED) != pid_) ADD_FAILURE() << "waitpid failed";
        if (!WIFSTOPPED(status)) ended_ = true;
        return status;
    }

private:
    pid_t pid_;
    bool ended_ = false;
};

int stopAndGoOn() {
    jobControl::install();
    std::raise(SIGTSTP);  // noted, not acted on
    if (!jobControl::take().stop) return notNoted;
    if (jobControl::take().stop) return notedTwice;
    jobControl::stopHere();
    if (!jobControl::take().continued) return notContinued;
    return ok;
}

TEST(JobControl, ASuspendIsNotedAndTheGroupStopsOnlyWhenTheProgramSaysSo) {
    Child child(false, stopAndGoOn);
    ASSERT_GT(child.pid(), 0);
    int status = child.next();
    ASSERT_TRUE(WIFSTOPPED(status)) << "the child did not stop; status " << status;
    EXPECT_EQ(WSTOPSIG(status), SIGTSTP);  // as the shell's job table expects of Ctrl-Z
    ASSERT_EQ(::kill(child.pid(), SIGCONT), 0);
    status = child.next();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), ok);
}

// Without a shell that could let it go on, a stop would last for ever: in
// a session of its own the group is orphaned, and stays running.
TEST(JobControl, AGroupNoShellCouldContinueIsNotStopped) {
    Child child(true, [] {
        jobControl::install();
        jobControl::stopHere();
        return static_cast<int>(ok);
    });
    ASSERT_GT(child.pid(), 0);
    const int status = child.next();
    ASSERT_TRUE(WIFEXITED(status)) << "the child stopped";
    EXPECT_EQ(WEXITSTATUS(status), ok);
}

}  // namespace
}  // namespace draftpen
