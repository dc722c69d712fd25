// Text at the Win32 boundary: UTF-8 inside the program, UTF-16 for the W API.
// The conversions are the core's utf8::ToWide and utf8::FromWide: broken
// input becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace orv::platform {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace orv::platform
