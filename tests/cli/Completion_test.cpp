#include "cli/Completion.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "cli/Subcommands.hpp"
#include "support/Cases.hpp"
#include "support/ChildProgram.hpp"
#include "support/MemoryCommandIo.hpp"
#include "support/MemoryDisk.hpp"

namespace draftpen {
namespace {

using test::ChildProgram;
using test::ScratchDir;

// What bash offers for each command line, the last word being completed:
// the script sourced in a non-interactive bash, the function that
// `complete -p draftpen` names called as a TAB would call it.
std::vector<std::string> completions(const ScratchDir& dir, const std::vector<std::vector<std::string>>& lines) {
    dir.write("draftpen.bash", bashCompletion());
    // A print server of two queues: lpstat -e lists them, any other use is wrong.
    std::filesystem::create_directory(dir.file("bin"));
    dir.write("bin/lpstat", "#!/bin/sh\n[ \"$*\" = -e ] && printf 'Office\\nHome_Laser\\n' && exit 0\nexit 9\n");
    ::chmod(dir.file("bin/lpstat").c_str(), 0755);
    std::string script =
        "PATH=\"$PWD/bin:$PATH\"\n"
        "source ./draftpen.bash\n"
        "spec=$(complete -p draftpen) || exit 3\n"
        "fn=${spec#*-F }; fn=${fn%% *}\n"
        "offer() {\n"
        "    COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
        "    COMP_LINE=\"$*\"; COMP_POINT=${#COMP_LINE}; COMPREPLY=()\n"
        "    \"$fn\" draftpen \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD - 1]}\"\n"
        "    local IFS='|'; echo \"${COMPREPLY[*]}\"\n"
        "}\n";
    for (const auto& words : lines) {
        script += "offer";
        for (const std::string& w : words) script += " '" + w + "'";
        script += "\n";
    }
    dir.write("run.sh", script);
    ChildProgram bash({"/bin/bash", "--norc", "--noprofile", dir.file("run.sh")}, dir.path());
    EXPECT_EQ(bash.wait(), 0) << bash.err();
    EXPECT_EQ(bash.err(), "");
    std::vector<std::string> out;
    std::istringstream in(bash.out());
    // Sorted: file names come in the directory's order.
    for (std::string l; std::getline(in, l);) {
        std::istringstream words(l);
        std::vector<std::string> offered;
        for (std::string w; std::getline(words, w, '|');) offered.push_back(w);
        std::sort(offered.begin(), offered.end());
        std::string line;
        for (const std::string& w : offered) line.append(line.empty() ? "" : " ").append(w);
        out.push_back(line);
    }
    return out;
}

struct Offer {
    std::vector<std::string> words;  // draftpen and what follows, the last being typed
    std::string offered;             // what bash offers, sorted
};

TEST(BashCompletion, CompletesCommandsOptionsAndTheirValues) {
    ScratchDir dir;
    dir.write("test.pdf", "");
    dir.write("test.png", "");
    dir.write("tally.csv", "");
    dir.write("my bills.csv", "");
    const std::vector<Offer> cases = {
        {{"draftpen", "pa"}, "page"},
        {{"draftpen", "s"}, "sample spool"},
        {{"draftpen", ""}, "export import page sample spool void"},
        {{"draftpen", "page", "--c"}, "--checks-per-sheet --cpi"},
        {{"draftpen", "page", "--p"}, "--paper --pdf --plain --png"},
        {{"draftpen", "sample", "--c"}, "--checks --checks-per-sheet --cpi"},
        {{"draftpen", "export", "--o"}, "--output"},
        {{"draftpen", "import", "--"}, "--help --replace --version"},
        {{"draftpen", "--p"}, "--paper --printer"},
        // The register program takes no file: a word that is no option is a command.
        {{"draftpen", "--cpi", "17", "pa"}, ""},
        // File names where an option or an operand is a file.
        {{"draftpen", "page", "--pdf", "te"}, "test.pdf test.png"},
        {{"draftpen", "page", "--pdf", "=", "te"}, "test.pdf test.png"},
        {{"draftpen", "page", "--pdf=te"}, "test.pdf test.png"},
        {{"draftpen", "page", "t"}, "tally.csv test.pdf test.png"},
        {{"draftpen", "export", "-o", "ta"}, "tally.csv"},
        {{"draftpen", "import", "my"}, "my bills.csv"},
        {{"draftpen", "--journal", "ta"}, "tally.csv"},
        {{"draftpen", "page", "--", "--"}, ""},
        // No file where none is taken, nor for a number.
        {{"draftpen", "sample", "t"}, ""},
        {{"draftpen", "page", "--cpi", "t"}, ""},
        {{"draftpen", "frobnicate", "--"}, ""},
        // The printer: the port, or a queue of the print server.
        {{"draftpen", "--printer", ""}, "Home_Laser LPT1 Office"},
        {{"draftpen", "--printer", "H"}, "Home_Laser"},
        {{"draftpen", "--printer", "=", "O"}, "Office"},
        // Named choices.
        {{"draftpen", "--feed", "p"}, "pages"},
        {{"draftpen", "sample", "--feed", ""}, "continuous pages"},
        {{"draftpen", "page", "--paper", "l"}, "legal letter"},
        {{"draftpen", "--date-order", "d"}, "dmy"},
    };
    std::vector<std::vector<std::string>> lines;
    for (const Offer& c : cases) lines.push_back(c.words);
    const std::vector<std::string> got = completions(dir, lines);
    ASSERT_EQ(got.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::string typed;
        for (const std::string& w : cases[i].words) typed += w + " ";
        EXPECT_EQ(got[i], cases[i].offered) << "after: " << typed;
    }
}

// Every option of the table is offered, to the command that takes it.
TEST(BashCompletion, OffersEveryOptionOfEachCommand) {
    ScratchDir dir;
    std::vector<std::vector<std::string>> lines = {{"draftpen", "-"}};
    std::vector<std::string> expected;
    auto names = [](std::span<const OptionSpec> options) {
        std::vector<std::string> all;
        for (const OptionSpec& o : withCommonOptions(options)) {
            all.push_back("--" + std::string(o.name));
            if (o.letter) all.push_back("-" + std::string(1, o.letter));
        }
        std::sort(all.begin(), all.end());
        std::string out;
        for (const std::string& n : all) out.append(out.empty() ? "" : " ").append(n);
        return out;
    };
    expected.push_back(names(programOptions()));
    for (const Subcommand& c : subcommands()) {
        lines.push_back({"draftpen", std::string(c.name), "-"});
        expected.push_back(names(c.options));
    }
    EXPECT_EQ(completions(dir, lines), expected);
}

// Each choice offered is one the command takes; a word beside them is not.
TEST(BashCompletion, OffersOnlyValuesTheCommandTakes) {
    auto status = [](std::vector<std::string> args) {
        std::chrono::milliseconds clock{0};
        test::MemoryDisk disk(clock);
        test::MemoryCommandIo io;
        CommandContext context{io, disk, [](const ProgramSettings&) { return 0; }};
        return std::pair{runCommandLine(args, context), io.standardError};
    };
    int offered = 0;
    auto check = [&](const std::vector<std::string>& command, std::span<const OptionSpec> options) {
        for (const OptionSpec& o : options) {
            const ValueCompletion v = valueCompletion(o.name, o.valueName);
            if (v.kind != ValueKind::choice) continue;
            std::istringstream words{std::string(v.words)};
            for (std::string w; words >> w; ++offered) {
                std::vector<std::string> args = command;
                args.insert(args.end(), {"--" + std::string(o.name), w});
                const auto [rc, err] = status(args);
                EXPECT_EQ(rc, 0) << "--" << o.name << " " << w << ": " << err;
            }
            std::vector<std::string> args = command;
            args.insert(args.end(), {"--" + std::string(o.name), "sideways"});
            EXPECT_EQ(status(args).first, 2) << "--" << o.name << " sideways";
        }
    };
    check({}, programOptions());
    for (const Subcommand& c : subcommands())
        if (c.name == "sample") check({"sample", "--pdf", "sample.pdf"}, c.options);
    EXPECT_GE(offered, 7);  // feed, paper and date-order of the program, sample's feed
}

}  // namespace
}  // namespace draftpen
