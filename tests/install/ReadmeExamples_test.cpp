// The README's examples, run as a newcomer runs them: each command of its
// code blocks that starts with "draftpen" (or "printf", for an input file),
// in the README's order, in one working folder of their own, with the built
// program on the PATH.
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/ChildProgram.hpp"

namespace draftpen::test {
namespace {

// The lines of the README's indented code blocks that run draftpen, or
// make its input with printf.
std::vector<std::string> readmeExamples() {
    std::ifstream in(std::string(DRAFTPEN_SOURCE_DIR) + "/README.md");
    std::vector<std::string> examples;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start < 4 || start == std::string::npos) continue;
        // draftpen, and printf making a small input file for the next one.
        if (line.compare(start, 9, "draftpen ") != 0 && line.compare(start, 7, "printf ") != 0) continue;
        std::string example = line.substr(start);
        // A line ended by a backslash goes on in the next.
        while (!example.empty() && example.back() == '\\' && std::getline(in, line)) example.append("\n").append(line);
        examples.push_back(example);
    }
    return examples;
}

bool isNamedPipe(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

TEST(ReadmeExamples, EachRunsAsWrittenInOrder) {
    const std::string binary = builtBinary();
    ASSERT_FALSE(binary.empty()) << "DRAFTPEN_BINARY must name the built draftpen (CTest sets it)";
    const std::vector<std::string> examples = readmeExamples();
    // At least the test print and the spooler.
    ASSERT_GE(examples.size(), 2u);
    ScratchDir checks;
    const std::string path = "PATH='" + std::filesystem::path(binary).parent_path().string() + "':\"$PATH\"";
    for (std::string example : examples) {
        SCOPED_TRACE(example);
        if (example.size() > 2 && example.substr(example.size() - 2) == " &") {
            // A server started in the background: it comes up and ends
            // cleanly when stopped.
            example.resize(example.size() - 2);
            ChildProgram server({"/bin/sh", "-c", "export " + path + "; exec " + example}, checks.path());
            bool up = false;
            for (int i = 0; i < 200 && !up && server.running(); ++i) {
                up = isNamedPipe(checks.file("LPT1"));
                if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            EXPECT_TRUE(up) << server.err();
            server.signal(SIGTERM);
            EXPECT_EQ(server.wait(), 0) << server.err();
            continue;
        }
        const std::string command =
            "cd '" + checks.path() + "' && export " + path + " && (" + example + ") </dev/null >out 2>err";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << "\n"
            << checks.read("err").value_or("");
    }
    // The test print was made where the README says.
    EXPECT_EQ(checks.read("test.pdf").value_or("").substr(0, 5), "%PDF-");
}

}  // namespace
}  // namespace draftpen::test
