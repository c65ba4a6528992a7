#include "platform/FilePrinterPort.hpp"

#include <gtest/gtest.h>

#include "support/MemoryPlatform.hpp"

namespace draftpen {
namespace {

using namespace test;

TEST(FilePrinterPort, AppendsToThePortFileAsBytesAreSent) {
    ScratchDir dir;
    dir.write("LPT1", "earlier\r\n");
    FilePrinterPort port(dir.file("LPT1"));
    port.send(std::string("\x1b\x1e\x06\0", 4));
    EXPECT_EQ(dir.read("LPT1"), std::string("earlier\r\n\x1b\x1e\x06\0", 13));  // no flush needed
    port.send("more");
    port.flush();
    EXPECT_EQ(dir.read("LPT1"), std::string("earlier\r\n\x1b\x1e\x06\0more", 17));
}

TEST(FilePrinterPort, CreatesAMissingPortFile) {
    ScratchDir dir;
    {
        FilePrinterPort port(dir.file("LPT1"));
        EXPECT_EQ(dir.read("LPT1"), std::nullopt);  // nothing is created before output
        port.send("x");
    }
    EXPECT_EQ(dir.read("LPT1"), "x");
}

TEST(FilePrinterPort, APortThatCannotBeOpenedThrowsEachTime) {
    ScratchDir dir;
    dir.write("plain", "");
    FilePrinterPort port(dir.file("plain/LPT1"));  // under a file: fails for root too
    EXPECT_THROW(port.send("a"), PlatformError);
    EXPECT_THROW(port.send("b"), PlatformError);
    EXPECT_NO_THROW(port.send(""));
}

TEST(FilePrinterPort, AFullDeviceIsAFailure) {
    FilePrinterPort port("/dev/full");
    EXPECT_THROW(port.send("check"), PlatformError);
}

}  // namespace
}  // namespace draftpen
