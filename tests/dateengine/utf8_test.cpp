// UTF-8 to and from code points, UTF-16 and wide strings.
#include "dateengine/utf8.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace orv {
namespace {

constexpr char32_t R = utf8::kReplacementCharacter;

// The wide form of a text: its UTF-16 where wchar_t has 16 bits, its code
// points where it has 32.
std::wstring WideOf(const std::u16string& utf16, const std::u32string& utf32) {
    if constexpr (sizeof(wchar_t) == 2) {
        return std::wstring(utf16.begin(), utf16.end());
    } else {
        return std::wstring(utf32.begin(), utf32.end());
    }
}

// Printable bytes for failure messages.
std::string Hex(std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
        out += ' ';
    }
    return out;
}

TEST(Utf8, WellFormedTextConvertsBothWaysInEveryForm) {
    const struct {
        std::string utf8;
        std::u16string utf16;
        std::u32string utf32;
    } cases[] = {
        {"", {}, {}},
        {"Orvanta 2005", u"Orvanta 2005", U"Orvanta 2005"},
        {std::string("a\0b", 3), {u'a', 0, u'b'}, {U'a', 0, U'b'}},
        // Cyrillic: two bytes each.
        {"\xD0\x94\xD0\xB0\xD1\x82\xD0\xB0", {0x0414, 0x0430, 0x0442, 0x0430},
         {0x0414, 0x0430, 0x0442, 0x0430}},
        {"\xE2\x84\x96 \xE2\x82\xAC", {0x2116, u' ', 0x20AC}, {0x2116, U' ', 0x20AC}},
        // Four bytes and a surrogate pair.
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}, {0x1F600}},
        {"\xF0\x90\x80\x80", {0xD800, 0xDC00}, {0x10000}},
        {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}, {0x10FFFF}},
        {"\xD0\x94\xF0\x9F\x98\x80x", {0x0414, 0xD83D, 0xDE00, u'x'}, {0x0414, 0x1F600, U'x'}},
        // The edges of each length, and around the surrogates.
        {"\x7F", {0x7F}, {0x7F}},
        {"\xC2\x80", {0x80}, {0x80}},
        {"\xDF\xBF", {0x7FF}, {0x7FF}},
        {"\xE0\xA0\x80", {0x800}, {0x800}},
        {"\xED\x9F\xBF", {0xD7FF}, {0xD7FF}},
        {"\xEE\x80\x80", {0xE000}, {0xE000}},
        {"\xEF\xBF\xBD", {0xFFFD}, {0xFFFD}},
        {"\xEF\xBF\xBF", {0xFFFF}, {0xFFFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.utf8));
        EXPECT_EQ(utf8::ToUtf32(c.utf8), c.utf32);
        EXPECT_EQ(utf8::ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(utf8::ToWide(c.utf8), WideOf(c.utf16, c.utf32));
        EXPECT_EQ(Hex(utf8::FromUtf32(c.utf32)), Hex(c.utf8));
        EXPECT_EQ(Hex(utf8::FromUtf16(c.utf16)), Hex(c.utf8));
        EXPECT_EQ(Hex(utf8::FromWide(WideOf(c.utf16, c.utf32))), Hex(c.utf8));
        EXPECT_TRUE(utf8::IsWellFormed(c.utf8));
    }
}

TEST(Utf8, EachBrokenPieceBecomesOneReplacementCharacter) {
    const struct {
        std::string utf8;
        std::u32string read;  // all in the Basic Multilingual Plane
    } cases[] = {
        // Stray continuation bytes and bytes that never start a sequence.
        {"\x80", {R}},
        {"a\xBF" "b", {U'a', R, U'b'}},
        {"\xFF\xFE", {R, R}},
        {"\xF5\x80", {R, R}},
        // Overlong forms.
        {"\xC0\xAF", {R, R}},
        {"\xC1\xBF", {R, R}},
        {"\xE0\x80\xAF", {R, R, R}},
        {"\xF0\x80\x80\xAF", {R, R, R, R}},
        // An encoded surrogate and a value past U+10FFFF.
        {"\xED\xA0\x80", {R, R, R}},
        {"\xED\xBF\xBF", {R, R, R}},
        {"\xF4\x90\x80\x80", {R, R, R, R}},
        // Cut short: the lead and the continuations it got are one piece,
        // and what follows is read on its own.
        {"\xD0", {R}},
        {"\xE2\x82", {R}},
        {"\xF0\x9F\x98", {R}},
        {"\xE2\x82" "a", {R, U'a'}},
        {"\xD0\xD0\x94", {R, 0x0414}},
        {"\xF0\x9F\x98\xD0\x94", {R, 0x0414}},
        {"\xE2\x28\xA1", {R, U'(', R}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.utf8));
        EXPECT_EQ(utf8::ToUtf32(c.utf8), c.read);
        EXPECT_EQ(utf8::ToUtf16(c.utf8), std::u16string(c.read.begin(), c.read.end()));
        EXPECT_EQ(utf8::ToWide(c.utf8), std::wstring(c.read.begin(), c.read.end()));
        EXPECT_FALSE(utf8::IsWellFormed(c.utf8));
        EXPECT_FALSE(utf8::IsWellFormed("ok" + c.utf8 + "\xEF\xBF\xBD"));
    }
}

TEST(Utf8, ReadingStopsAtTheEndOfTheView) {
    // The bytes after the view would complete the sequence; they are not read.
    const std::string_view euro = "\xE2\x82\xAC";
    const std::string_view smile = "\xF0\x9F\x98\x80";
    const struct {
        std::string_view view;
        std::u32string read;
    } cases[] = {
        {euro.substr(0, 1), {R}},
        {euro.substr(0, 2), {R}},
        {euro.substr(0, 3), {0x20AC}},
        {smile.substr(0, 3), {R}},
        {smile.substr(0, 0), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view.size());
        EXPECT_EQ(utf8::ToUtf32(c.view), c.read);
    }
}

TEST(Utf8, DecodeMovesPastOnePieceAtATime) {
    const std::string_view text = "a\xE2\x82\xD0\x94\x80";
    const struct {
        char32_t c;
        std::size_t next;
    } steps[] = {{U'a', 1}, {R, 3}, {0x0414, 5}, {R, 6}};
    std::size_t i = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(i);
        EXPECT_EQ(utf8::Decode(text, i), step.c);
        EXPECT_EQ(i, step.next);
    }
}

TEST(Utf8, LoneSurrogatesAndValuesPastTheLastCodePointWriteTheReplacementCharacter) {
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        std::u16string utf16;
        std::string utf8;
    } utf16_cases[] = {
        {{0xD800}, r},
        {{0xDC00}, r},
        {{0xD83D, u'a'}, r + "a"},
        {{u'a', 0xDE00}, "a" + r},
        {{0xDE00, 0xD83D}, r + r},                      // the pair in the wrong order
        {{0xD83D, 0xD83D, 0xDE00}, r + "\xF0\x9F\x98\x80"},
        {{u'x', 0xDBFF}, "x" + r},                      // a high surrogate at the end
    };
    for (const auto& c : utf16_cases) {
        SCOPED_TRACE(Hex(c.utf8));
        EXPECT_EQ(Hex(utf8::FromUtf16(c.utf16)), Hex(c.utf8));
        if constexpr (sizeof(wchar_t) == 2) {
            EXPECT_EQ(Hex(utf8::FromWide(std::wstring(c.utf16.begin(), c.utf16.end()))), Hex(c.utf8));
        }
    }
    const struct {
        std::u32string utf32;
        std::string utf8;
    } utf32_cases[] = {
        {{0xD800}, r},
        {{0xDFFF, U'x'}, r + "x"},
        {{0x110000}, r},
        {{0xFFFFFFFF}, r},
    };
    for (const auto& c : utf32_cases) {
        SCOPED_TRACE(Hex(c.utf8));
        EXPECT_EQ(Hex(utf8::FromUtf32(c.utf32)), Hex(c.utf8));
        std::string appended;
        for (const char32_t ch : c.utf32) {
            utf8::Append(appended, ch);
        }
        EXPECT_EQ(Hex(appended), Hex(c.utf8));
        if constexpr (sizeof(wchar_t) == 4) {
            std::wstring wide;
            for (const char32_t ch : c.utf32) {
                wide.push_back(static_cast<wchar_t>(ch));
            }
            EXPECT_EQ(Hex(utf8::FromWide(wide)), Hex(c.utf8));
        }
    }
}

}  // namespace
}  // namespace orv
