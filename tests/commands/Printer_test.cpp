#include "commands/Printer.hpp"

#include <gtest/gtest.h>

#include "support/MemoryPlatform.hpp"

namespace draftpen {
namespace {

using namespace test;

TEST(Printer, AFailingPortLeavesTheColumnWhereItWas) {
    MemoryPlatform platform;
    Program program{platform};
    PrinterBytes abc(program.printerColumn);
    abc.send("abc");
    print(program, abc);
    EXPECT_EQ(program.printerColumn, 3);
    platform.capturedPrinter().failAfter = 3;
    PrinterBytes more(program.printerColumn);
    more.send("defg");
    EXPECT_THROW(print(program, more), PlatformError);
    EXPECT_EQ(program.printerColumn, 3);
    EXPECT_EQ(platform.capturedPrinter().bytes, "abc");
}

}  // namespace
}  // namespace draftpen
