// Reading whole numbers. The input is the text. ParseWholeNumber is held
// against the rules worked out a second way (the digits taken in 64 bits
// and checked once at the end, the hexadecimal limit checked per digit as
// the rules say), a refusal must carry the exact message, and every number
// read must be written by FormatWholeNumber in plain decimal that reads back
// as the same number.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dateengine/datetime.h"
#include "dateengine/errors.h"
#include "fuzz_support.h"

namespace orv::fuzz {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::int32_t> ReadByTheRules(std::string_view text) {
    std::string_view rest = text;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    const auto x = [](char c) { return c == 'x' || c == 'X'; };
    if (!rest.empty() && (rest.front() == '$' || x(rest.front()) ||
                          (rest.size() >= 2 && rest[0] == '0' && x(rest[1])))) {
        rest.remove_prefix(rest.front() == '0' ? 2 : 1);
        if (rest.empty()) return std::nullopt;
        std::uint64_t value = 0;
        for (const char c : rest) {
            const int d = HexDigit(c);
            if (d < 0) return std::nullopt;            // only hexadecimal digits
            if (value > 0x0FFFFFFF) return std::nullopt;  // a digit past the limit
            value = value * 16 + static_cast<std::uint64_t>(d);
        }
        std::uint32_t bits = static_cast<std::uint32_t>(value);
        if (negative) bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }
    if (rest.empty()) return std::nullopt;
    std::string_view digits = rest;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    if (digits.size() > 10) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> Parse(std::string_view text) {
    try {
        return ParseWholeNumber(text);
    } catch (const EConvertError& e) {
        const std::string expected = "'" + std::string(text) + "' is not a valid integer value";
        // what() ends at a NUL byte of the text.
        FUZZ_CHECK(e.what() == expected.substr(0, expected.find('\0')), "message " + Shown(e.what()));
        return std::nullopt;
    }
}

// Plain decimal: an optional minus sign, then digits without a leading zero.
bool IsPlainDecimal(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    if (s.empty() || (s.size() > 1 && s.front() == '0')) return false;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace
}  // namespace orv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orv::fuzz;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> read = Parse(text);
    const std::optional<std::int32_t> expected = ReadByTheRules(text);
    FUZZ_CHECK(read == expected, Shown(text) + ": read " + (read ? std::to_string(*read) : "nothing") +
                                     ", the rules give " + (expected ? std::to_string(*expected) : "nothing"));
    if (read) {
        const std::string written = orv::FormatWholeNumber(*read);
        FUZZ_CHECK(IsPlainDecimal(written) && written != "-0", Shown(written));
        FUZZ_CHECK(Parse(written) == read, Shown(written) + " reads back otherwise");
    }
    return 0;
}
