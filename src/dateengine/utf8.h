// UTF-8 text: the program keeps all its text in UTF-8, and every conversion
// to and from code points, UTF-16 and wide strings is made here.
//
// Ill-formed input never fails and is never read past its end: each
// maximal piece of a broken sequence (a stray continuation byte, a lead byte
// without its continuations, an overlong form, an encoded surrogate, a value
// past U+10FFFF, a lone UTF-16 surrogate) becomes one U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::utf8 {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

inline bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Number of code points (continuation bytes are not counted).
inline std::size_t Length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) {
        n += IsContinuation(c) ? 0 : 1;
    }
    return n;
}

// Cuts s after max_chars code points.
inline void Truncate(std::string& s, std::size_t max_chars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!IsContinuation(s[i]) && chars++ == max_chars) {
            s.resize(i);
            return;
        }
    }
}

// Byte length of the code point that starts at s[i] (1 for a stray byte).
inline std::size_t SequenceLength(std::string_view s, std::size_t i) {
    std::size_t j = i + 1;
    while (j < s.size() && IsContinuation(s[j])) {
        ++j;
    }
    return j - i;
}

// The code point that starts at s[i] (i < s.size()); i moves past it, by at
// least one byte. A broken sequence gives kReplacementCharacter.
char32_t Decode(std::string_view s, std::size_t& i);

// Appends the UTF-8 bytes of c; a surrogate or a value past U+10FFFF
// appends those of kReplacementCharacter.
void Append(std::string& out, char32_t c);

// Whether s is well-formed UTF-8: no piece of it would read as
// kReplacementCharacter but that character itself.
bool IsWellFormed(std::string_view s);

std::u32string ToUtf32(std::string_view s);
std::string FromUtf32(std::u32string_view s);

std::u16string ToUtf16(std::string_view s);
std::string FromUtf16(std::u16string_view s);

// Wide strings hold UTF-16 where wchar_t has 16 bits (Windows) and code
// points where it has 32.
std::wstring ToWide(std::string_view s);
std::string FromWide(std::wstring_view s);

}  // namespace orv::utf8
