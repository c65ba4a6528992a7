#include "model/RegisterFile.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "support/Cases.hpp"

namespace draftpen {
namespace {

using namespace test;

// 11 bytes, the unit from which the offsets and sizes below are worked out.
const std::string emptyLine = "\"\",\"\",0,0\r\n";

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A register whose every field differs from what any file below holds, so a
// test sees exactly which fields a read replaced.
CheckRegister oldRegister() {
    CheckRegister reg;
    for (int n = 1; n <= 72; ++n) {
        reg.setPayTo(n, "old pay " + std::to_string(n));
        reg.setForReference(n, "old ref " + std::to_string(n));
        reg.setDue(n, static_cast<float>(1000 + n));
        reg.setPaid(n, static_cast<float>(n));
    }
    reg.setBeginningBalance(777.0f);
    return reg;
}

// The file of a register in which record n holds "P<n>", "R<n>", n, n / 2.
std::string numberedFile(const std::string& lineEnd, int records = 72, bool balance = true) {
    std::string out;
    // The trailing /2 checks that what follows a number is passed over up to the separator. If it
    // were left as an item of its own, the next record's payTo would become /2 and every later
    // item would shift.
    for (int n = 1; n <= records; ++n)
        out += "\"P" + std::to_string(n) + "\",\"R" + std::to_string(n) + "\"," + std::to_string(n) + "," +
               std::to_string(n) + "/2" + lineEnd;
    // Without the balance the data stops after the last record, which a read must report as false
    // even when records is 72.
    if (balance) out += "1000" + lineEnd;
    return out;
}

// Both ends of the range are included, as in expectOld, so a test can split the register at record
// 40 into 1 to 40 and 41 to 72.
void expectNumbered(const CheckRegister& reg, int from, int to) {
    for (int n = from; n <= to; ++n) {
        SCOPED_TRACE("record " + std::to_string(n));
        EXPECT_EQ(reg.record(n).payTo, std::string("P").append(std::to_string(n)));
        EXPECT_EQ(reg.record(n).forReference, std::string("R").append(std::to_string(n)));
        EXPECT_EQ(reg.record(n).due, static_cast<float>(n));
        EXPECT_EQ(reg.record(n).paid, static_cast<float>(n));  // "/2" ends the number
    }
}

void expectOld(const CheckRegister& reg, int from, int to) {
    const CheckRegister old = oldRegister();
    for (int n = from; n <= to; ++n) {
        SCOPED_TRACE("record " + std::to_string(n));
        EXPECT_EQ(reg.record(n).payTo, old.record(n).payTo);
        EXPECT_EQ(reg.record(n).forReference, old.record(n).forReference);
        EXPECT_EQ(reg.record(n).due, old.record(n).due);
        EXPECT_EQ(reg.record(n).paid, old.record(n).paid);
    }
}

TEST(RegisterFileWrite, EmptyRegisterIs896Bytes) {
    // 72 lines of 11 bytes are 792, the balance line makes 795 and the 1A byte 796; 100 zero bytes
    // then reach 896, which is 7 blocks of 128.
    const std::string expected = repeat(emptyLine, 72) + "0\r\n" + "\x1A" + std::string(100, '\0');
    const std::string bytes = registerFileBytes(CheckRegister{});
    EXPECT_EQ(bytes.size(), 896u);
    EXPECT_EQ(visible(bytes), visible(expected));
}

TEST(RegisterFileWrite, AcmeExampleIs896Bytes) {
    CheckRegister reg;
    reg.setPayTo(1, "ACME" + std::string(24, ' '));
    reg.setForReference(1, "RENT" + std::string(15, ' '));
    reg.setDue(1, 125.5f);
    reg.setPaid(1, 100.0f);
    reg.setBeginningBalance(1000.0f);
    const std::string line1 = "\"ACME                        \",\"RENT               \",125.5,100\r\n";
    ASSERT_EQ(line1.size(), 64u);
    const std::string expected = line1 + repeat(emptyLine, 71) + "1000\r\n" + "\x1A" + std::string(44, '\0');
    const std::string bytes = registerFileBytes(reg);
    EXPECT_EQ(bytes.size(), 896u);
    EXPECT_EQ(visible(bytes), visible(expected));
}

struct NumberCase {
    float value;
    const char* text;
};

TEST(RegisterFileWrite, NumbersWithoutTheSignPosition) {
    const std::vector<NumberCase> cases = {
        {125.5f, "125.5"},
        {-12.0f, "-12"},
        {0.5f, ".5"},
        {0.0f, "0"},
        {-0.25f, "-.25"},
        {123456.8f, "123456.8"},
        {12345680.0f, "1.234568E+07"},
        {1e-9f, "1E-09"},
    };
    forEachCase(
        cases, [](const NumberCase& c) { return c.text; },
        [](const NumberCase& c) {
            CheckRegister reg;
            reg.setDue(2, c.value);
            reg.setPaid(2, c.value);
            reg.setBeginningBalance(c.value);
            const std::string bytes = registerFileBytes(reg);
            const std::string line2 = "\"\",\"\"," + std::string(c.text) + "," + c.text + "\r\n";
            EXPECT_EQ(bytes.substr(emptyLine.size(), line2.size()), line2);
            EXPECT_EQ(bytes.substr(emptyLine.size() * 71 + line2.size(), std::string(c.text).size() + 3),
                      std::string(c.text) + "\r\n\x1A");
        });
}

// A file's amount that single precision holds with other cents is written
// as the file gave it, so that reading it back holds the same amount with
// the same mark; every other amount is written to seven digits as above.
TEST(RegisterFileWrite, AnAmountHeldWithOtherCentsIsWrittenAsGiven) {
    struct Given {
        const char* read;
        const char* written;
    };
    const std::vector<Given> cases = {
        {"262144.99", "262144.99"},   {"100000.01", "100000.01"},       {"12345678", "12345678"},
        {"-100000.01", "-100000.01"}, {"12.525000001", "12.525000001"}, {"1E+20", "1e+20"},
        {"123456.8", "123456.8"},  // held: to seven digits, as always
    };
    forEachCase(
        cases, [](const Given& c) { return c.read; },
        [](const Given& c) {
            CheckRegister reg;
            // The file ends after record 2; what was read stays.
            EXPECT_FALSE(readRegisterFile(emptyLine + "\"\",\"\"," + c.read + "," + c.read + "\r\n", reg));
            ASSERT_EQ(reg.record(2).paid, textToNumber(c.read));
            const std::string bytes = registerFileBytes(reg);
            const std::string line2 = "\"\",\"\"," + std::string(c.written) + "," + c.written + "\r\n";
            EXPECT_EQ(bytes.substr(emptyLine.size(), line2.size()), line2);
            CheckRegister back;
            ASSERT_TRUE(readRegisterFile(bytes, back));
            EXPECT_EQ(back.record(2).paid, reg.record(2).paid);
            EXPECT_EQ(back.record(2).paidGiven, reg.record(2).paidGiven);
            EXPECT_EQ(registerFileBytes(back), bytes);
        });
}

TEST(RegisterFileWrite, FillerReachesTheNextBlockOnly) {
    // The empty register's data and 1A take 796 bytes; a pay-to of 228
    // characters makes exactly 1024, which needs no filler.
    for (std::size_t extra : {0u, 227u, 228u, 229u}) {
        SCOPED_TRACE(extra);
        CheckRegister reg;
        reg.setPayTo(1, std::string(extra, 'x'));
        const std::string bytes = registerFileBytes(reg);
        const std::size_t end = bytes.find('\x1A');
        ASSERT_EQ(end, 795 + extra);
        EXPECT_EQ(bytes.size() % 128, 0u);
        EXPECT_LT(bytes.size() - end - 1, 128u);
        EXPECT_EQ(bytes.substr(end + 1), std::string(bytes.size() - end - 1, '\0'));
    }
    CheckRegister reg;
    reg.setPayTo(1, std::string(228, 'x'));
    EXPECT_EQ(registerFileBytes(reg).size(), 1024u);
}

TEST(RegisterFileRoundTrip, TextsComeBackExactlyAndAmountsToSevenDigits) {
    CheckRegister reg;
    reg.setPayTo(1, "SMITH, JOHN" + std::string(17, ' '));
    reg.setForReference(1, "  lead, trail  ");
    reg.setDue(1, 123456.78f);
    reg.setPayTo(2, "");
    reg.setForReference(2, "x");
    reg.setPaid(2, -12.0f);
    reg.setPayTo(72, "last");
    reg.setDue(72, 12345678.0f);
    reg.setBeginningBalance(0.5f);

    CheckRegister back = oldRegister();
    ASSERT_TRUE(readRegisterFile(registerFileBytes(reg), back));
    for (int n = 1; n <= 72; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(back.record(n).payTo, reg.record(n).payTo);
        EXPECT_EQ(back.record(n).forReference, reg.record(n).forReference);
    }
    EXPECT_EQ(back.record(1).due, 123456.78f);  // written as given, 123456.78125
    EXPECT_EQ(back.record(1).dueGiven, 123456.78125);
    EXPECT_EQ(back.record(2).paid, -12.0f);
    EXPECT_EQ(back.record(72).due, 12345678.0f);
    EXPECT_EQ(back.record(3).due, 0.0f);
    EXPECT_EQ(back.beginningBalance(), 0.5f);
}

TEST(RegisterFileRoundTrip, DoubleQuoteInATextDoesNotShiftLaterItems) {
    CheckRegister reg;
    reg.setPayTo(1, "the \"best\" shop");
    reg.setDue(1, 5.0f);
    reg.setPayTo(2, "next");
    reg.setBeginningBalance(9.0f);
    CheckRegister back;
    ASSERT_TRUE(readRegisterFile(registerFileBytes(reg), back));
    EXPECT_EQ(back.record(1).payTo, "the 'best' shop");
    EXPECT_EQ(back.record(1).due, 5.0f);
    EXPECT_EQ(back.record(2).payTo, "next");
    EXPECT_EQ(back.beginningBalance(), 9.0f);
}

TEST(RegisterFileRead, ItemsNotLines) {
    // Several records on one line, lines without CR, blanks around items:
    // all read as the written form does.
    const std::vector<std::string> files = {
        numberedFile("\r\n"),
        numberedFile(","),
        numberedFile("\r"),
        numberedFile(" ,  "),
        numberedFile("\r\n", 72, true) + "trailing items, never read\r\n",
    };
    forEachCase(
        files, [](const std::string& f) { return visible(f.substr(0, 40)); },
        [](const std::string& f) {
            CheckRegister reg = oldRegister();
            ASSERT_TRUE(readRegisterFile(f, reg));
            expectNumbered(reg, 1, 72);
            EXPECT_EQ(reg.beginningBalance(), 1000.0f);
        });
}

struct TextItemCase {
    const char* bytes;
    const char* first;   // the text item read
    const char* second;  // the text item after it
};

TEST(RegisterFileRead, TextItems) {
    // Quotes protect commas, line ends and outer blanks. An unquoted text loses its outer blanks
    // and ends at a comma or line end. A closing quote ends the item even with no separator after
    // it.
    const std::vector<TextItemCase> cases = {
        {"\"SMITH, JOHN\",\"x\"", "SMITH, JOHN", "x"},
        {"\"two\r\nlines\",b", "two\r\nlines", "b"},
        {"   \"  kept  \"  ,b", "  kept  ", "b"},
        {"\"\",\"\"", "", ""},
        {"\"a\"\r\nb", "a", "b"},
        {"\"a\"b,c", "a", "b"},  // no comma after the quote: b begins the next item
        {"ACME CO   ,RENT\r\n", "ACME CO", "RENT"},
        {"   bare\r\n\"q\"", "bare", "q"},
        {",b", "", "b"},
        {"ab\"cd\",e", "ab\"cd\"", "e"},  // a quote inside an unquoted text is kept
    };
    forEachCase(
        cases, [](const TextItemCase& c) { return visible(c.bytes); },
        [](const TextItemCase& c) {
            RegisterFileReader in(c.bytes);
            // The optional tells an empty item from the end of the data: ,b yields an empty text
            // first, not nullopt.
            EXPECT_EQ(in.readText(), std::optional<std::string>(c.first));
            EXPECT_EQ(in.readText(), std::optional<std::string>(c.second));
        });
}

struct NumberItemCase {
    const char* bytes;
    float first;
    float second;
};

TEST(RegisterFileRead, NumberItems) {
    // An item that does not start as a number counts as zero and is still used up, so the next
    // item stays in place: \"9\",4 gives 0 and then 4. The &H prefix is read as hexadecimal,
    // making &H10 the value 16.
    const std::vector<NumberItemCase> cases = {
        {"125.5,100", 125.5f, 100.0f},
        {"  -12 , .5\r\n", -12.0f, 0.5f},
        {"1 2,3", 1.0f, 2.0f},  // a blank ends the number; 2 is the next item
        {"1.234568E+07\r\n7", 12345680.0f, 7.0f},
        {"$5,abc", 0.0f, 0.0f},  // not a number: zero, and no failure
        {",,", 0.0f, 0.0f},
        {"\"9\",4", 0.0f, 4.0f},
        {"&H10\r\n1e2", 16.0f, 100.0f},
    };
    forEachCase(
        cases, [](const NumberItemCase& c) { return visible(c.bytes); },
        [](const NumberItemCase& c) {
            RegisterFileReader in(c.bytes);
            EXPECT_EQ(in.readNumber(), std::optional<float>(c.first));
            EXPECT_EQ(in.readNumber(), std::optional<float>(c.second));
        });
}

TEST(RegisterFileRead, LongTextsKeepEveryLaterItemInPlace) {
    // The cut at 255 falls inside the letters, after E, so a limit off by one would change the
    // last character kept.
    const std::string longText = std::string(250, 'X') + "ABCDEFGHIJ" + std::string(40, 'Y');  // 300
    // Quoted: the first 255 characters, the rest passed over to the quote.
    const std::string quotedFile = "\"" + longText + "\",next, 12.5\r\n";
    RegisterFileReader quoted(quotedFile);
    EXPECT_EQ(quoted.readText(), longText.substr(0, 255));
    EXPECT_EQ(quoted.readText(), "next");
    EXPECT_EQ(quoted.readNumber(), std::optional<float>(12.5f));
    // Unquoted: kept whole, however long.
    const std::string bare = std::string(5000, 'Z') + " a b";
    const std::string bareFile = bare + "   ,next,7\r\n";
    RegisterFileReader unquoted(bareFile);
    EXPECT_EQ(unquoted.readText(), bare);
    EXPECT_EQ(unquoted.readText(), "next");
    EXPECT_EQ(unquoted.readNumber(), std::optional<float>(7.0f));
}

// A hand-made file with a long text in record 1 loads every later record in
// its place.
TEST(RegisterFileRead, ALongTextInAHandMadeFile) {
    for (const std::string& item : {std::string(400, 'L'), "\"" + std::string(400, 'Q') + "\""}) {
        std::string file = item + ",\"R1\",1.5,2.5\r\n";
        for (int n = 2; n <= 72; ++n) file += "\"P" + std::to_string(n) + "\",\"R\"," + std::to_string(n) + ",0\r\n";
        file += "99.5\r\n\x1A";
        CheckRegister reg;
        ASSERT_TRUE(readRegisterFile(file, reg));
        EXPECT_EQ(reg.record(1).payTo.size(), item[0] == '"' ? 255u : 400u);
        EXPECT_EQ(reg.record(1).forReference, "R1");
        EXPECT_EQ(reg.record(1).paid, 2.5f);
        EXPECT_EQ(reg.record(72).payTo, "P72");
        EXPECT_EQ(reg.record(72).due, 72.0f);
        EXPECT_EQ(reg.beginningBalance(), 99.5f);
    }
}

TEST(RegisterFileRead, DataEndAtThe1AByteOrTheFileEnd) {
    // The end mark closes even an open quoted text, giving AB, and nothing behind it can be
    // reached by either kind of read. The literal is split because C and D are hex digits and
    // would join the escape.
    RegisterFileReader in(
        "\"AB\x1A"
        "CD\",5");
    EXPECT_EQ(in.readText(), "AB");
    EXPECT_EQ(in.readText(), std::nullopt);
    EXPECT_EQ(in.readNumber(), std::nullopt);

    // Blanks alone after the last item are not another item, so the second read reports the end
    // rather than zero.
    RegisterFileReader blanks("7   ");
    EXPECT_EQ(blanks.readNumber(), 7.0f);
    EXPECT_EQ(blanks.readNumber(), std::nullopt);
    EXPECT_EQ(RegisterFileReader("").readText(), std::nullopt);
}

TEST(RegisterFileRead, FileEndingAfterLine40KeepsTheRest) {
    CheckRegister reg = oldRegister();
    EXPECT_FALSE(readRegisterFile(numberedFile("\r\n", 40, false) + "\x1A" + std::string(50, '\0'), reg));
    expectNumbered(reg, 1, 40);
    expectOld(reg, 41, 72);
    EXPECT_EQ(reg.beginningBalance(), 777.0f);
}

TEST(RegisterFileRead, FailureMidRecordKeepsTheFieldsReadSoFar) {
    CheckRegister reg = oldRegister();
    // The data ends before the third item of record 3. Its two texts are already stored and stay,
    // while due keeps the old 1003; a caller that gets false holds a mix of new and old fields.
    EXPECT_FALSE(readRegisterFile(numberedFile("\r\n", 2, false) + "\"P3\",\"R3\"", reg));
    expectNumbered(reg, 1, 2);
    EXPECT_EQ(reg.record(3).payTo, "P3");
    EXPECT_EQ(reg.record(3).forReference, "R3");
    EXPECT_EQ(reg.record(3).due, 1003.0f);
    expectOld(reg, 4, 72);
}

TEST(RegisterFileRead, NumberBeyondSinglePrecisionEndsTheData) {
    for (const char* huge : {"1E39", "-4D40",
                             "1"
                             "000000000000000000000000000000000000000000"}) {
        SCOPED_TRACE(huge);
        CheckRegister reg = oldRegister();
        EXPECT_FALSE(readRegisterFile("\"a\",\"b\",5," + std::string(huge) + "\r\n\"c\",\"d\",1,2\r\n", reg));
        EXPECT_EQ(reg.record(1).payTo, "a");
        EXPECT_EQ(reg.record(1).due, 5.0f);
        EXPECT_EQ(reg.record(1).paid, 1.0f);  // kept
        expectOld(reg, 2, 72);
    }
    CheckRegister reg;
    EXPECT_FALSE(readRegisterFile(repeat(emptyLine, 72) + "4E38\r\n", reg));
    EXPECT_EQ(reg.beginningBalance(), 0.0f);
}

TEST(RegisterFileRead, GarbageAndBinaryEndWithoutHarm) {
    std::vector<std::string> inputs = {
        "",
        " ",
        std::string(5000, ','),
        std::string(5000, '\r'),
        std::string(5000, '"'),
        std::string(5000, '\n'),
        std::string(5000, ' '),
        std::string(100000, 'x'),
        std::string(5000, '\0'),
        std::string(200, '9') + ",",
        "\"unterminated",
    };
    std::mt19937 random(4);
    for (int i = 0; i < 200; ++i) {
        std::string bytes(random() % 3000, '\0');
        for (char& c : bytes) c = static_cast<char>(random() % 256);
        inputs.push_back(bytes);
    }
    const std::string alphabet =
        "\",\r\n 0123.-E&H\x1A"
        "ab";
    for (int i = 0; i < 200; ++i) {
        std::string bytes(random() % 3000, '\0');
        for (char& c : bytes) c = alphabet[random() % alphabet.size()];
        inputs.push_back(bytes);
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        CheckRegister reg;
        // Whole or not, what it stores is harmless.
        (void)readRegisterFile(inputs[i], reg);
        for (int n = 1; n <= 72; ++n) {
            const RegisterRecord& r = reg.record(n);
            ASSERT_TRUE(std::isfinite(r.due) && std::isfinite(r.paid)) << "input " << i;
            ASSERT_LE(r.payTo.size(), inputs[i].size()) << "input " << i;
            ASSERT_LE(r.forReference.size(), inputs[i].size()) << "input " << i;
            ASSERT_EQ(r.payTo.find('\x1A'), std::string::npos) << "input " << i;
        }
        ASSERT_TRUE(std::isfinite(reg.beginningBalance())) << "input " << i;
    }
    // 289 commas are 289 empty items: a complete, empty register.
    CheckRegister commas = oldRegister();
    EXPECT_TRUE(readRegisterFile(std::string(289, ','), commas));
    EXPECT_EQ(commas.record(72).payTo, "");
    EXPECT_EQ(commas.beginningBalance(), 0.0f);
    CheckRegister short1 = oldRegister();
    EXPECT_FALSE(readRegisterFile(std::string(288, ','), short1));
    EXPECT_EQ(short1.beginningBalance(), 777.0f);
}

}  // namespace
}  // namespace draftpen
