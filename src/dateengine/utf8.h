// Small helpers for UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::utf8 {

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

}  // namespace orv::utf8
