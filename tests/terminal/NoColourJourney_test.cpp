// The real program with NO_COLOR: the same screens in the terminal's own
// colours, reverse video where the highlight and the edited field are.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/Cases.hpp"
#include "terminal/Journey.hpp"

namespace draftpen::terminal {
namespace {

using namespace test;

// Every SGR parameter in the bytes, in order.
std::vector<int> sgrParameters(const std::string& bytes) {
    std::vector<int> found;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != '\x1b' || bytes[i + 1] != '[') continue;
        std::size_t j = i + 2;
        while (j < bytes.size() && !(bytes[j] >= '@' && bytes[j] <= '~')) ++j;
        if (j >= bytes.size() || bytes[j] != 'm') continue;
        std::stringstream in(bytes.substr(i + 2, j - i - 2));
        std::string item;
        bool any = false;
        while (std::getline(in, item, ';')) {
            found.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
            any = true;
        }
        if (!any) found.push_back(0);
    }
    return found;
}

bool setsColour(int p) { return (p >= 30 && p <= 49) || (p >= 90 && p <= 107); }

struct NoColourCase {
    const char* name;
    const char* value;  // NO_COLOR's
    bool colours;       // whether colours are still sent
};

class NoColourJourney : public TerminalJourney, public ::testing::WithParamInterface<NoColourCase> {
protected:
    void SetUp() override {
        startOnSetUp = false;
        TerminalJourney::SetUp();
        if (IsSkipped()) return;
        environment = {std::string("NO_COLOR=") + GetParam().value};
        start();
        waitUntil("the title screen", [](const ShownScreen& s) { return s.contains("Strike any key to continue."); });
        recordOutput();
    }
};

TEST_P(NoColourJourney, TheScreensAreTheSameAndOnlyTheirPensDiffer) {
    press(' ');
    // The highlight on record 1, then the field being edited.
    press('e');
    type("ACME WIDGETS");
    expectModelScreen();
    const ShownScreen editing = pane->capture();
    EXPECT_EQ(editing.at(3, 4).bg, 7) << editing.picture();  // the edited field in reverse video
    EXPECT_EQ(editing.at(3, 1).bg, 7);                       // and the highlighted record number
    line("");
    line("");
    line("12.50");
    line("10");
    const std::string bytes = written("10.00");
    const std::vector<int> params = sgrParameters(bytes);
    const bool colours = std::any_of(params.begin(), params.end(), setsColour);
    const bool reverse = std::find(params.begin(), params.end(), 7) != params.end();
    EXPECT_EQ(colours, GetParam().colours) << visible(bytes);
    EXPECT_EQ(reverse, !GetParam().colours) << visible(bytes);
    quit();
}

INSTANTIATE_TEST_SUITE_P(Values, NoColourJourney,
                         ::testing::Values(NoColourCase{"set", "1", false}, NoColourCase{"empty", "", true}),
                         [](const ::testing::TestParamInfo<NoColourCase>& info) { return info.param.name; });

}  // namespace
}  // namespace draftpen::terminal
