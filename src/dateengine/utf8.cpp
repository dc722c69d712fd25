/*
 * Converts text between UTF-8 and UTF-32, UTF-16 and wchar_t strings, replacing each piece that is
 * not a valid code point with kReplacementCharacter instead of failing. Decode reads one code
 * point of UTF-8 and Append writes one; FromUtf8 pairs Decode with AppendUnits, and ToUtf8 pairs
 * NextCodePoint with Append. The width of the unit type decides the other side: two-byte units are
 * read and written as UTF-16 with surrogate pairs, wider ones as plain code points, and that is
 * how wchar_t follows the platform.
 */
#include "dateengine/utf8.h"

namespace orv::utf8 {
namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
constexpr bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Code units of 16 bits are UTF-16; wider ones hold code points.
template <class Unit>
void AppendUnits(std::basic_string<Unit>& out, char32_t c) {
    // Surrogates and values past U+10FFFF are not code points that can be written, so they become
    // the replacement character.
    if (IsSurrogate(c) || c > kLastCodePoint) {
        c = kReplacementCharacter;
    }
    if constexpr (sizeof(Unit) == 2) {
        if (c >= 0x10000) {
            // Splits into ten high and ten low bits: U+1F600 less 0x10000 is 0xF600, giving 0xD83D
            // and 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<Unit>(0xD800 + (c >> 10)));
            out.push_back(static_cast<Unit>(0xDC00 + (c & 0x3FF)));
            return;
        }
    }
    out.push_back(static_cast<Unit>(c));
}

// The code point that starts at s[i]; i moves past it.
template <class Unit>
char32_t NextCodePoint(std::basic_string_view<Unit> s, std::size_t& i) {
    char32_t c = static_cast<char32_t>(s[i++]);
    if constexpr (sizeof(Unit) == 2) {
        // Keeps only the unit's 16 bits, whatever the signedness of the unit type.
        c &= 0xFFFF;
        // A high surrogate followed by a low one joins into one code point. Any other surrogate
        // uses only its own unit and comes out as the replacement from the last line.
        if (IsHighSurrogate(c) && i < s.size()) {
            const char32_t low = static_cast<char32_t>(s[i]) & 0xFFFF;
            if (IsLowSurrogate(low)) {
                ++i;
                return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            }
        }
    }
    return IsSurrogate(c) || c > kLastCodePoint ? kReplacementCharacter : c;
}

template <class Unit>
std::basic_string<Unit> FromUtf8(std::string_view s) {
    std::basic_string<Unit> out;
    // Each code point takes no more units than it took bytes, so the result never outgrows this
    // reserve.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        AppendUnits(out, Decode(s, i));
    }
    return out;
}

template <class Unit>
std::string ToUtf8(std::basic_string_view<Unit> s) {
    std::string out;
    // Only a lower bound: a code point past U+007F needs more bytes than units.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        Append(out, NextCodePoint(s, i));
    }
    return out;
}

}  // namespace

char32_t Decode(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80) {
        return lead;
    }
    // The continuations a lead byte needs, and the range its first one must
    // fall in so that the form is the shortest and no surrogate or value past
    // U+10FFFF comes out.
    int needed = 0;
    char32_t c = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        c = lead & 0x0F;
        // E0 needs at least A0 and ED at most 9F: E0 80 would spell a value below U+0800 in three
        // bytes, and ED A0 would start a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        c = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        // Likewise for four bytes: after F0 a byte below 90 would be overlong, and after F4 one
        // above 8F would pass U+10FFFF.
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return kReplacementCharacter;  // a continuation byte, C0, C1 or F5 to FF
    }
    for (; needed > 0; --needed) {
        if (i >= s.size()) {
            // Truncated input: the lead and any continuations read so far are consumed, and the
            // missing bytes are not.
            return kReplacementCharacter;
        }
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < low || b > high) {
            return kReplacementCharacter;  // b starts the next piece
        }
        c = (c << 6) | (b & 0x3F);
        ++i;
        // Only the first continuation has a narrowed range; the later ones may be anything from 80
        // to BF.
        low = 0x80;
        high = 0xBF;
    }
    return c;
}

void Append(std::string& out, char32_t c) {
    if (IsSurrogate(c) || c > kLastCodePoint) {
        c = kReplacementCharacter;
    }
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // U+00E9 gives C3 A9: 0xE9 >> 6 is 3, and 0xE9 & 0x3F is 0x29.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool IsWellFormed(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t start = i;
        // A replacement result counts as an error unless the bytes just consumed are exactly the
        // sequence compared here, so input that holds that sequence itself stays well formed.
        if (Decode(s, i) == kReplacementCharacter && s.substr(start, i - start) != "\xEF\xBF\xBD") {
            return false;
        }
    }
    return true;
}

std::u32string ToUtf32(std::string_view s) { return FromUtf8<char32_t>(s); }
std::string FromUtf32(std::u32string_view s) { return ToUtf8(s); }

std::u16string ToUtf16(std::string_view s) { return FromUtf8<char16_t>(s); }
std::string FromUtf16(std::u16string_view s) { return ToUtf8(s); }

std::wstring ToWide(std::string_view s) { return FromUtf8<wchar_t>(s); }
std::string FromWide(std::wstring_view s) { return ToUtf8(s); }

}  // namespace orv::utf8
