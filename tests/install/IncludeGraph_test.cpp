// The sources' includes, read where they are written: no component's
// header or source includes, through any chain, a component that includes
// it back. (Which layer may see which is the build's own probe.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A component is a header and its source: "print/PrintTarget".
using Graph = std::map<std::string, std::set<std::string>>;

// The component a line includes: "print/PrintTarget" of
// `#include "print/PrintTarget.hpp"`; empty for any other line.
std::string includedBy(const std::string& line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return "";
    at = line.find_first_not_of(" \t", at + 1);
    const std::string_view directive = "include";
    if (at == std::string::npos || line.compare(at, directive.size(), directive) != 0) return "";
    at = line.find_first_not_of(" \t", at + directive.size());
    if (at == std::string::npos || line[at] != '"') return "";
    const std::size_t end = line.find('"', at + 1);
    const std::string_view header = ".hpp";
    if (end == std::string::npos || end - at - 1 < header.size()) return "";
    const std::string name = line.substr(at + 1, end - at - 1);
    if (name.compare(name.size() - header.size(), header.size(), header) != 0) return "";
    return name.substr(0, name.size() - header.size());
}

Graph includesOf(const fs::path& src) {
    Graph graph;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& file = entry.path();
        if (file.extension() != ".hpp" && file.extension() != ".cpp") continue;
        const std::string component = fs::relative(file, src).replace_extension().generic_string();
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            if (const std::string included = includedBy(line); !included.empty() && included != component)
                graph[component].insert(included);
    }
    return graph;
}

// The first cycle found, as the components along it; empty when none.
std::vector<std::string> firstCycle(const Graph& graph) {
    std::map<std::string, int> state;  // 1 on the path walked, 2 done
    std::vector<std::string> path, cycle;
    auto walk = [&](auto&& self, const std::string& at) -> void {
        state[at] = 1;
        path.push_back(at);
        if (const auto edges = graph.find(at); edges != graph.end())
            for (const std::string& next : edges->second) {
                if (!cycle.empty()) break;
                if (state[next] == 1) {
                    cycle.assign(std::find(path.begin(), path.end(), next), path.end());
                    cycle.push_back(next);
                } else if (state[next] == 0) {
                    self(self, next);
                }
            }
        path.pop_back();
        state[at] = 2;
    };
    for (const auto& [component, edges] : graph)
        if (cycle.empty() && state[component] == 0) walk(walk, component);
    return cycle;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& p : parts) text += (text.empty() ? "" : " -> ") + p;
    return text;
}

TEST(IncludeGraph, ReadsTheComponentAnIncludeNames) {
    EXPECT_EQ(includedBy("#include \"print/PrintTarget.hpp\""), "print/PrintTarget");
    EXPECT_EQ(includedBy("  #  include \"base/Result.hpp\"  // why"), "base/Result");
    EXPECT_EQ(includedBy("#include <string>"), "");
    EXPECT_EQ(includedBy("// #include \"a/B.hpp\""), "");
    EXPECT_EQ(includedBy("#include \"a/B.h\""), "");
}

TEST(IncludeGraph, FindsACycleWhereOneIs) {
    const Graph loop{{"cli/Subcommands", {"cli/pageCommand"}}, {"cli/pageCommand", {"cli/Subcommands"}}};
    EXPECT_EQ(joined(firstCycle(loop)), "cli/Subcommands -> cli/pageCommand -> cli/Subcommands");
    const Graph chain{{"a/A", {"b/B"}}, {"b/B", {"c/C"}}, {"a/D", {"c/C"}}};
    EXPECT_TRUE(firstCycle(chain).empty());
}

TEST(IncludeGraph, NoComponentIncludesBackWhatIncludesIt) {
    const Graph graph = includesOf(fs::path(DRAFTPEN_SOURCE_DIR) / "src");
    ASSERT_GT(graph.size(), 50u);  // the whole tree was read
    EXPECT_TRUE(graph.at("cli/Subcommands").count("cli/Subcommand"));
    EXPECT_EQ(joined(firstCycle(graph)), "");
}

}  // namespace
