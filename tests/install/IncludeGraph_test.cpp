// The sources' includes, read where they are written: no component's
// header or source includes, through any chain, a component that includes
// it back. (Which layer may see which is the build's own probe.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A component is a header and its source: "print/PrintTarget".
using Graph = std::map<std::string, std::set<std::string>>;

Graph includesOf(const fs::path& src) {
    Graph graph;
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)\.hpp")re");
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& file = entry.path();
        if (file.extension() != ".hpp" && file.extension() != ".cpp") continue;
        const std::string component = fs::relative(file, src).replace_extension().generic_string();
        std::ifstream in(file);
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, include) && m[1] != component) graph[component].insert(m[1]);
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
