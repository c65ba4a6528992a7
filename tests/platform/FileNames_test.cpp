/*
 * Checks the conversion of file names between code page 437, as typed and shown, and the encoding
 * of the current locale, as on disk. diskFileName can refuse a name, while shownFileName puts a
 * question mark where nothing typed would fit. The last two tests go through PosixDisk on a
 * scratch directory. The locale is set before any conversion, since the same bytes give other
 * results under another one.
 */
#include "platform/FileNames.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/PosixDisk.hpp"
#include "support/Cases.hpp"
#include "support/Locale.hpp"
#include "support/MemoryPlatform.hpp"

namespace draftpen {
namespace {

using namespace test;

struct NameCase {
    std::string typed;                // code page 437, as typed and shown
    // Optional so that it compares directly with diskFileName's result. The test dereferences it,
    // so a case added here needs a value.
    std::optional<std::string> disk;  // UTF-8
};

TEST(FileNames, TypedNamesAreSpelledInTheLocalesEncoding) {
    CharacterLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.ok());
    // Some literals are split because a hex escape swallows every hex digit after it: \x82
    // followed by e would read as one escape, \x82e. A full stop ends the escape by itself, so the
    // caf names need no split.
    const std::vector<NameCase> cases{
        {"HOME.REG", "HOME.REG"},
        {"caf\x82.REG", "caf\xC3\xA9.REG"},  // é
        {"n\x82"
         "e.REG",
         "n\xC3\xA9"
         "e.REG"},
        {"\x9C\x9D\xE1", "\xC2\xA3\xC2\xA5\xC3\x9F"},  // £ ¥ ß
        {"\xC4\xC4", "\xE2\x94\x80\xE2\x94\x80"},      // the line character
        {"\x80"
         "A.REG",
         "\xC3\x87"
         "A.REG"},  // Ç, the first byte past ASCII
        {"A\xFF"
         "B",
         "A\xC2\xA0"
         "B"},  // the no-break space, the last byte
    };
    forEachCase(
        cases, [](const NameCase& c) { return c.typed; },
        [](const NameCase& c) {
            EXPECT_EQ(diskFileName(c.typed), c.disk);
            EXPECT_EQ(shownFileName(*c.disk), c.typed);  // shown as typed, so typing it finds it
        });
}

TEST(FileNames, WhatCodePage437LacksShowsAsAQuestionMark) {
    CharacterLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.ok());
    // One mark for a character, not for a byte: the six bytes before the full stop make two marks.
    EXPECT_EQ(shownFileName("\xE6\x97\xA5\xE6\x9C\xAC.REG"), "??.REG");  // two CJK characters
    EXPECT_EQ(shownFileName("\xC5\x9D"), "?");                           // ŝ
    // FF can't begin a UTF-8 character and the final C3 lacks its second byte. Both turn into one
    // mark, and the b between them survives.
    EXPECT_EQ(shownFileName("a\xFF"
                            "b\xC3"),
              "a?b?");                                  // not UTF-8 at all
    EXPECT_EQ(shownFileName("tab\there"), "tab?here");  // cannot be typed
    EXPECT_EQ(shownFileName("\xE2\x98\xBA"), "?");      // ☺ is a control byte in code page 437
}

TEST(FileNames, AnAsciiLocaleTakesAsciiOnly) {
    CharacterLocale plain("C");
    EXPECT_EQ(diskFileName("HOME.REG"), "HOME.REG");
    EXPECT_FALSE(diskFileName("caf\x82.REG"));
    // Here the two bytes of é count separately, hence two marks.
    EXPECT_EQ(shownFileName("caf\xC3\xA9.REG"), "caf??.REG");
}

TEST(FileNames, TheDiskTakesAndListsNamesInTheLocalesEncoding) {
    CharacterLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.ok());
    ScratchDir dir;
    dir.write(
        "n\xC3\xA9"
        "e.REG",
        "made in the shell");
    dir.write("\xE6\x97\xA5.REG", "x");
    PosixDisk disk(dir.path());
    EXPECT_TRUE(disk.replaceFile("caf\x82.REG", "saved"));
    EXPECT_EQ(dir.read("caf\xC3\xA9.REG"), "saved");
    const std::vector<std::string> shown = disk.listFiles().value();
    for (const std::string& name : {std::string("caf\x82.REG"),
                                    std::string("n\x82"
                                                "e.REG"),
                                    std::string("?.REG")})
        EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end()) << name;
    EXPECT_EQ(disk.readFile("n\x82"
                            "e.REG"),
              "made in the shell");  // typed as shown
    EXPECT_EQ(disk.readFile("caf\x82.REG"), "saved");
}

TEST(FileNames, ANameTheLocaleCannotSpellIsRefused) {
    CharacterLocale plain("C");
    ScratchDir dir;
    PosixDisk disk(dir.path());
    EXPECT_FALSE(disk.replaceFile("caf\x82.REG", "saved"));
    EXPECT_FALSE(disk.readFile("caf\x82.REG"));
    // A refused save must leave nothing at all, not even a temporary file.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace draftpen
