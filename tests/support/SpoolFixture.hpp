#pragma once

// The spooler through the built program: jobs written into its pipe as the
// program's printer port writes them, a stand-in print command that records
// or refuses them.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "platform/FilePrinterPort.hpp"
#include "support/ChildProgram.hpp"

namespace draftpen::test {

using namespace std::chrono_literals;

// Hands a port all the bytes, as the program's printer channel does: the
// port takes what the pipe has room for at a time.
inline Result<void> sendWhole(PrinterPort& port, std::string_view bytes) {
    for (int idle = 0; !bytes.empty();) {
        const Result<std::size_t> n = port.send(bytes, std::chrono::milliseconds(100));
        if (!n) return fail(n.error());
        bytes.remove_prefix(*n);
        if (*n > 0)
            idle = 0;
        else if (++idle > 100)
            return fail("the spooler took nothing for 10 seconds");
    }
    return {};
}

inline const std::string checkBytes = std::string("\x1b\x1e\x06\0\0\0\0\0", 8) + "\n\n" + std::string(98, ' ') +
                                      "03/15/90" + "\n\n\n\n\r\n" + std::string(53, ' ') + "CITY WATER DEPT" +
                                      "\n\n\n\n\n\n";

inline bool eventually(const std::function<bool()>& holds, std::chrono::milliseconds deadline = 10s) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

inline bool isPipe(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

inline std::vector<std::string> namesIn(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (n.rfind(prefix, 0) == 0) names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// LPT1-failed-YYYYMMDD-HHMMSS.prn, with "-2" before ".prn" where allowed.
inline bool isFailedName(const std::string& name, bool countAllowed) {
    const std::string head = "LPT1-failed-";
    std::string rest = name.rfind(head, 0) == 0 ? name.substr(head.size()) : "";
    if (countAllowed && rest.size() == 21 && rest.substr(15) == "-2.prn") rest = rest.substr(0, 15) + ".prn";
    if (rest.size() != 19 || rest[8] != '-' || rest.substr(15) != ".prn") return false;
    for (std::size_t i = 0; i < 15; ++i)
        if (i != 8 && !std::isdigit(static_cast<unsigned char>(rest[i]))) return false;
    return true;
}

class Spool : public ::testing::Test {
protected:
    void SetUp() override {
        if (builtBinary().empty()) GTEST_SKIP() << "DRAFTPEN_BINARY is not set";
    }
    // Records each job it is given as job1, job2, ... in the jobs directory.
    std::string recorder() const {
        return "n=$(ls '" + jobs.path() + "' | wc -l); cat > '" + jobs.path() + "/job'$((n + 1))";
    }
    void start(std::vector<std::string> args, bool fileModesBind = false) {
        args.insert(args.begin(), {builtBinary(), "spool"});
        spooler = std::make_unique<ChildProgram>(args, dir.path(), std::string_view{}, fileModesBind);
    }
    // Writes one job as the printer port does: open for appending, write,
    // close. The first waits until the spooler reads the pipe.
    void print(const std::string& bytes, const std::string& name = "LPT1") {
        FilePrinterPort port(dir.file(name));
        send(port, bytes, name);
        EXPECT_TRUE(port.flush());
    }
    // Writes one job as the program's printer does for a check: described
    // (its ticket beside the pipe), written, closed, then waited for until
    // the spooler has taken it.
    void printCheck(const std::string& bytes, const JobTicket& ticket) {
        FilePrinterPort port(dir.file("LPT1"));
        port.describeJob(ticket);
        send(port, bytes, "LPT1");
        EXPECT_TRUE(port.flush());
        ASSERT_TRUE(eventually([&] { return port.jobTaken(10ms).value(); })) << spooler->err();
    }
    // The first bytes of a job whose writer keeps the port open.
    std::unique_ptr<FilePrinterPort> printPart(const std::string& bytes) {
        auto port = std::make_unique<FilePrinterPort>(dir.file("LPT1"));
        send(*port, bytes, "LPT1");
        return port;
    }
    void send(FilePrinterPort& port, const std::string& bytes, const std::string& name) {
        ASSERT_TRUE(eventually([&] {
            if (!isPipe(dir.file(name))) return false;
            return sendWhole(port, bytes).has_value();  // else not ready yet: nobody reads the pipe
        })) << spooler->err();
    }
    std::optional<std::string> job(int n) const { return jobs.read("job" + std::to_string(n)); }
    void waitForJobs(std::size_t n) {
        ASSERT_TRUE(eventually([&] { return namesIn(jobs.path(), "job").size() >= n; })) << spooler->err();
        // the command has finished writing it once the spooler says so
        waitForSaid("job " + std::to_string(n) + " (", " taken by the command\n");
    }
    // Waits for a line of the spooler's that begins with `head` and ends with `tail`.
    void waitForSaid(const std::string& head, const std::string& tail = "") {
        ASSERT_TRUE(eventually([&] { return said(head, tail).has_value(); })) << spooler->err();
    }
    // The first such line, from after `head` up to `tail`.
    std::optional<std::string> said(const std::string& head, const std::string& tail = "") const {
        const std::string err = spooler->err();
        for (std::size_t at = 0; (at = err.find("draftpen spool: " + head, at)) != std::string::npos;) {
            at += 16 + head.size();
            const std::size_t end = err.find('\n', at);
            if (end == std::string::npos) break;
            const std::string rest = err.substr(at, end + 1 - at);
            const std::string ending = tail.empty() ? "\n" : tail;
            if (rest.size() >= ending.size() && rest.compare(rest.size() - ending.size(), ending.size(), ending) == 0)
                return rest.substr(0, rest.size() - ending.size());
        }
        return std::nullopt;
    }
    // The file the spooler says job n is kept in.
    std::string keptName(int n) const {
        const std::string err = spooler->err();
        const std::string head = "draftpen spool: job " + std::to_string(n) + " (";
        const std::string marker = "; its printer bytes are kept in ";
        for (std::size_t at = 0; (at = err.find(head, at)) != std::string::npos; at += head.size()) {
            const std::string line = err.substr(at, err.find('\n', at) - at);
            if (const std::size_t kept = line.find(marker); kept != std::string::npos)
                return line.substr(kept + marker.size());
        }
        return "";
    }
    void stop(int sig = SIGTERM) {
        spooler->signal(sig);
        EXPECT_EQ(spooler->wait(), 0) << spooler->err();
    }

    ScratchDir dir, jobs;
    std::unique_ptr<ChildProgram> spooler;
};

}  // namespace draftpen::test
