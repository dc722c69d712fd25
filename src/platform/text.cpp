/*
 * Thin wrappers that pass Win32 text through the core's UTF-8 conversions.
 */
#include "platform/text.h"

#include "dateengine/utf8.h"

namespace orv::platform {

std::wstring Widen(std::string_view text) {
    return utf8::ToWide(text);
}

std::string Narrow(std::wstring_view text) {
    return utf8::FromWide(text);
}

}  // namespace orv::platform
