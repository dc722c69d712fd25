// File bytes compared with their line breaks and NULs shown, so that a
// failing comparison says where the lines break.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace orv::test {

inline std::string Shown(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n\n";
        else if (c == '\0') out += "\\0";
        else out += c;
    }
    return out;
}

}  // namespace orv::test

#define EXPECT_BYTES(actual, expected) EXPECT_EQ(::orv::test::Shown(actual), ::orv::test::Shown(expected))
