#include "notes/cp1251.h"

#include <cstddef>

#include "dateengine/utf8.h"

namespace orv {
namespace {

// Bytes 0x80 to 0xBF. From 0xC0 on the code page holds А to я in order
// (U+0410 to U+044F); below 0x80 it is ASCII.
constexpr char16_t kHighHalf[64] = {
    // 0x80: Ђ Ѓ ‚ ѓ „ … † ‡ € ‰ Љ ‹ Њ Ќ Ћ Џ
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    // 0x90: ђ ‘ ’ “ ” • – — (unassigned) ™ љ › њ ќ ћ џ
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    // 0xA0: no-break space Ў ў Ј ¤ Ґ ¦ § Ё © Є « ¬ soft hyphen ® Ї
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    // 0xB0: ° ± І і ґ µ ¶ · ё № є » ј Ѕ ѕ ї
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

constexpr unsigned char kFirstLetter = 0xC0;  // А
constexpr char32_t kFirstLetterCodePoint = 0x0410;
constexpr char32_t kLastLetterCodePoint = 0x044F;  // я

// The byte of a code point from 0x80 on, or -1.
int HighByteOf(char32_t c) {
    if (c >= kFirstLetterCodePoint && c <= kLastLetterCodePoint) {
        return static_cast<int>(c - kFirstLetterCodePoint) + kFirstLetter;
    }
    for (std::size_t i = 0; i < std::size(kHighHalf); ++i) {
        if (kHighHalf[i] == c) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

constexpr std::array<unsigned char, 256> MakeLowerTable() {
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b) {
        table[b] = static_cast<unsigned char>(b);
    }
    for (int b = 'A'; b <= 'Z'; ++b) {
        table[b] = static_cast<unsigned char>(b + ('a' - 'A'));
    }
    for (int b = 0xC0; b <= 0xDF; ++b) {  // А to Я
        table[b] = static_cast<unsigned char>(b + 0x20);
    }
    // The capitals of the upper half and their small letters.
    constexpr unsigned char kPairs[][2] = {
        {0x80, 0x90},  // Ђ ђ
        {0x81, 0x83},  // Ѓ ѓ
        {0x8A, 0x9A},  // Љ љ
        {0x8C, 0x9C},  // Њ њ
        {0x8D, 0x9D},  // Ќ ќ
        {0x8E, 0x9E},  // Ћ ћ
        {0x8F, 0x9F},  // Џ џ
        {0xA1, 0xA2},  // Ў ў
        {0xA3, 0xBC},  // Ј ј
        {0xA5, 0xB4},  // Ґ ґ
        {0xA8, 0xB8},  // Ё ё
        {0xAA, 0xBA},  // Є є
        {0xAF, 0xBF},  // Ї ї
        {0xB2, 0xB3},  // І і
        {0xBD, 0xBE},  // Ѕ ѕ
    };
    for (const auto& pair : kPairs) {
        table[pair[0]] = pair[1];
    }
    return table;
}

}  // namespace

const std::array<unsigned char, 256> kCp1251Lower = MakeLowerTable();

std::string Cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            // ASCII is the same in both: the whole run at once.
            std::size_t run = i + 1;
            while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80) ++run;
            out.append(bytes.substr(i, run - i));
            i = run - 1;
        } else if (b >= kFirstLetter) {
            utf8::Append(out, kFirstLetterCodePoint + (b - kFirstLetter));
        } else {
            utf8::Append(out, kHighHalf[b - 0x80]);
        }
    }
    return out;
}

std::optional<std::string> Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            std::size_t run = i + 1;
            while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80) ++run;
            out.append(utf8.substr(i, run - i));
            i = run;
            continue;
        }
        // A broken sequence decodes to U+FFFD, which has no byte either.
        const int b = HighByteOf(utf8::Decode(utf8, i));
        if (b < 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(b));
    }
    return out;
}

}  // namespace orv
