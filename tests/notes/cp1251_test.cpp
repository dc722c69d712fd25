// Windows-1251 by the program's own table, both ways, and its case folding.
#include "notes/cp1251.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "dateengine/utf8.h"

namespace orv {
namespace {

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

std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

TEST(Cp1251, CharactersAndTheirBytes) {
    const struct {
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"", ""},
        {"Orvanta 10.12.2026", "Orvanta 10.12.2026"},
        {std::string("a\0b\x7F", 4), std::string("a\0b\x7F", 4)},
        // Every capital and small letter, Ё and ё among them.
        {"\xC0\xC1\xC2\xC3\xC4\xC5\xA8\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"
         "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF",
         "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
        {"\xE0\xE1\xE2\xE3\xE4\xE5\xB8\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF"
         "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF",
         "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"},
        // The other Cyrillic letters of the code page.
        {"\x80\x90\x81\x83\x8A\x9A\x8C\x9C\x8D\x9D\x8E\x9E\x8F\x9F", "ЂђЃѓЉљЊњЌќЋћЏџ"},
        {"\xA1\xA2\xA3\xBC\xA5\xB4\xAA\xBA\xAF\xBF\xB2\xB3\xBD\xBE", "ЎўЈјҐґЄєЇїІіЅѕ"},
        // Signs.
        {"\xB9", "№"},
        {"\xAB\xBB", "«»"},
        {"\x88", "€"},
        {"\x89", "‰"},
        {"\xA0", "\u00A0"},  // no-break space
        {"\xAD", "\u00AD"},  // soft hyphen
        {"\x82\x84\x85\x86\x87\x8B\x9B", "‚„…†‡‹›"},
        {"\x91\x92\x93\x94\x95\x96\x97\x99", "‘’“”•–—™"},
        {"\xA4\xA6\xA7\xA9\xAC\xAE\xB0\xB1\xB5\xB6\xB7", "¤¦§©¬®°±µ¶·"},
        // The byte the code page leaves unassigned keeps its own code point.
        {"\x98", "\u0098"},
        {"\xC4\xE0\xF2\xE0 \xB9 1", "Дата № 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Hex(Cp1251ToUtf8(c.bytes)), Hex(c.utf8));
        const std::optional<std::string> bytes = Utf8ToCp1251(c.utf8);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(Hex(*bytes), Hex(c.bytes));
    }
}

TEST(Cp1251, EveryByteHasItsOwnCharacterAndComesBack) {
    std::set<std::u32string> seen;
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string text = Cp1251ToUtf8(Byte(b));
        const std::u32string code_points = utf8::ToUtf32(text);
        ASSERT_EQ(code_points.size(), 1u);
        EXPECT_NE(code_points[0], utf8::kReplacementCharacter);
        EXPECT_TRUE(seen.insert(code_points).second) << "a second byte for U+" << std::hex << static_cast<std::uint32_t>(code_points[0]);
        EXPECT_EQ(Utf8ToCp1251(text), Byte(b));
    }
}

TEST(Cp1251, TextTheCodePageCannotHoldHasNoBytes) {
    const std::string cases[] = {
        "✓",                // U+2713
        "😀",               // outside the Basic Multilingual Plane
        "Купить хлеб 😀",  // one such character spoils the text
        "\u00E9",           // é: Latin-1, not Windows-1251
        "\u0451\u0308",     // a combining mark
        "\uFFFD",           // the replacement character itself
        "\u0410\u0098\u20AD",
        // Broken UTF-8.
        "\xD0",              // a lead byte without its continuation
        "\x80",              // a stray continuation
        "\xC0\x80",          // an overlong NUL
        "\xED\xA0\x80",      // an encoded surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "ok\xE2\x84",        // cut short at the end
    };
    for (const std::string& text : cases) {
        EXPECT_EQ(Utf8ToCp1251(text), std::nullopt) << Hex(text);
    }
}

TEST(Cp1251, LowerCaseFoldsLatinAndCyrillicCapitalsOnly) {
    std::string capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string smalls = "abcdefghijklmnopqrstuvwxyz";
    capitals += *Utf8ToCp1251("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЂЃЉЊЌЋЏЎЈҐЄЇІЅ");
    smalls += *Utf8ToCp1251("абвгдеёжзийклмнопрстуфхцчшщъыьэюяђѓљњќћџўјґєїіѕ");
    ASSERT_EQ(capitals.size(), smalls.size());
    std::set<unsigned char> folded;
    for (std::size_t i = 0; i < capitals.size(); ++i) {
        SCOPED_TRACE(Cp1251ToUtf8(capitals.substr(i, 1)));
        EXPECT_EQ(Hex(Byte(Cp1251ToLower(capitals[i]))), Hex(smalls.substr(i, 1)));
        folded.insert(static_cast<unsigned char>(capitals[i]));
    }
    // Every other byte, small letters and signs alike, stays as it is.
    for (int b = 0; b < 256; ++b) {
        if (folded.count(static_cast<unsigned char>(b)) == 0) {
            EXPECT_EQ(static_cast<unsigned char>(Cp1251ToLower(static_cast<char>(b))), b) << b;
        }
    }
}

}  // namespace
}  // namespace orv
