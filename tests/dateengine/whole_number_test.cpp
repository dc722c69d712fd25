// Whole numbers as text: FormatWholeNumber and ParseWholeNumber.
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "dateengine/datetime.h"
#include "dateengine/errors.h"
#include "support/expect_error.h"

namespace orv {
namespace {

// FormatWholeNumber writes plain base-ten digits with a minus sign only for negatives and no
// grouping or padding. The two int32 extremes check the ends of the range, including the minimum,
// whose magnitude has no positive int32 of its own.
TEST(FormatWholeNumber, PlainDecimalDigits) {
    EXPECT_EQ(FormatWholeNumber(0), "0");
    EXPECT_EQ(FormatWholeNumber(7), "7");
    EXPECT_EQ(FormatWholeNumber(-7), "-7");
    EXPECT_EQ(FormatWholeNumber(1000000), "1000000");
    EXPECT_EQ(FormatWholeNumber(std::numeric_limits<std::int32_t>::max()), "2147483647");
    EXPECT_EQ(FormatWholeNumber(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

// One accepted text and the exact value ParseWholeNumber must return for it; the decimal and
// hexadecimal instantiations below share this pair type.
struct Accepted {
    const char* text;
    std::int32_t value;
};

class ParseWholeNumberAccepts : public testing::TestWithParam<Accepted> {};

// Each parameter is parsed on its own, so a failure names the one text that read wrongly.
TEST_P(ParseWholeNumberAccepts, Reads) {
    EXPECT_EQ(ParseWholeNumber(GetParam().text), GetParam().value);
}

// Decimal texts taken: spaces before the sign, either sign, any number of leading zeros, and "-0"
// as zero. "-2147483648" reads to the minimum, while "2147483648" without the sign is refused
// below.
INSTANTIATE_TEST_SUITE_P(
    Decimal, ParseWholeNumberAccepts,
    testing::Values(Accepted{"15", 15}, Accepted{"   +15", 15}, Accepted{"-7", -7},
                    Accepted{"0", 0}, Accepted{"-0", 0}, Accepted{"007", 7},
                    Accepted{"2147483647", 2147483647},
                    Accepted{"-2147483648", std::numeric_limits<std::int32_t>::min()},
                    Accepted{"+0000000000000000012", 12}));

// Hex is marked by "$", "0x", "0X", "x" or "X", with either letter case in the digits and an
// optional sign before the mark. Eight digits are taken as raw 32 bits, so "$FFFFFFFF" is -1, and
// the minus applied to it gives 1.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, ParseWholeNumberAccepts,
    testing::Values(Accepted{"$1F", 31}, Accepted{"0x1F", 31}, Accepted{"0X1f", 31},
                    Accepted{"x1F", 31}, Accepted{"X1f", 31}, Accepted{"$abcdef", 0xABCDEF},
                    Accepted{"-$1F", -31}, Accepted{"+$1F", 31}, Accepted{"  -0x10", -16},
                    Accepted{"$10", 16},
                    // The 32 bits are taken as they stand.
                    Accepted{"$FFFFFFFF", -1}, Accepted{"-$FFFFFFFF", 1},
                    Accepted{"$7FFFFFFF", 2147483647},
                    Accepted{"$80000000", std::numeric_limits<std::int32_t>::min()},
                    // Leading zeros do not count against the eight digits.
                    Accepted{"$0000000001", 1}, Accepted{"$000FFFFFFFF", -1},
                    Accepted{"$10000000", 0x10000000}));

// Each text must throw a conversion error whose message quotes the whole text, blanks included,
// between single quotes.
class ParseWholeNumberRejects : public testing::TestWithParam<const char*> {};

TEST_P(ParseWholeNumberRejects, WithTheWholeTextInTheMessage) {
    const std::string text = GetParam();
    EXPECT_CONVERT_ERROR(ParseWholeNumber(text), "'" + text + "' is not a valid integer value");
}

// Refused decimals: a trailing space, a leading tab (only spaces may lead), one past either end of
// the range, separators, an exponent, a sign with no digits, doubled or spaced signs, and a
// non-ASCII digit.
INSTANTIATE_TEST_SUITE_P(
    Decimal, ParseWholeNumberRejects,
    testing::Values("15 ", "2147483648", "-2147483649", "99999999999", "1,5", "1.5", "", " ",
                    "-", "+", "+-1", "--1", "- 5", "\t15", "1e3", "15x", "٣"));

// Refused hex: a mark with no digits, a non-hex digit, hex digits with no mark, a sign or space
// after the mark, and a trailing space.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, ParseWholeNumberRejects,
    testing::Values("$", "0x", "x", "X", "$G", "1F", "$1F ", "0x-1", "$-1", "$ 1F",
                    // A ninth significant digit arrives while the value already
                    // exceeds 0FFFFFFF.
                    "$100000000", "$FFFFFFFF0", "0x123456789"));

}  // namespace
}  // namespace orv
