// Windows-1251, the code page of the notes file, by our own table: the
// result does not depend on the code page of the machine the program runs
// on.
//
// Every one of the 256 bytes has its own code point, so bytes read from a
// file come back unchanged when written again. 0x98, which the code page
// leaves unassigned, stands for U+0098 (as in Windows' own table) rather
// than U+FFFD: nothing is lost, and U+FFFD has no byte.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

// The text of Windows-1251 bytes, in UTF-8. Never fails.
std::string Cp1251ToUtf8(std::string_view bytes);

// The Windows-1251 bytes of a UTF-8 text; nullopt when a character has no
// byte in the code page or the UTF-8 is broken.
std::optional<std::string> Utf8ToCp1251(std::string_view utf8);

// The lower-case byte of a Windows-1251 byte: the Latin and the Cyrillic
// capitals (Ё, Ђ, Ѓ, Є, Ѕ, І, Ї, Ј, Љ, Њ, Ћ, Ќ, Ў, Џ, Ґ included) map to
// their small letters, every other byte to itself. Names in the notes file
// are compared through it.
extern const std::array<unsigned char, 256> kCp1251Lower;

inline char Cp1251ToLower(char c) {
    return static_cast<char>(kCp1251Lower[static_cast<unsigned char>(c)]);
}

}  // namespace orv
