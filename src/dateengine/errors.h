// Exceptions raised by the date engine and the layers above it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "dateengine/utf8.h"

namespace orv {

// Base of every exception the program raises on purpose; what() is the text
// the application's error box shows.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A text that is no date, time or whole number, or calendar parts that make
// no date or time.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A checked 32-bit integer operation overflowed.
class EIntOverflow : public Exception {
public:
    EIntOverflow() : Exception("Integer overflow") {}
};

// "'<text>'<rest>", the form of the conversion messages.
inline std::string QuotedMessage(std::string_view text, std::string_view rest) {
    std::string message;
    message.reserve(text.size() + rest.size() + 2);
    message += '\'';
    message.append(text);
    message += '\'';
    message.append(rest);
    return message;
}

// The text the application's error box shows for an exception's message: a
// full stop is appended when the last character sorts after the full stop.
inline std::string ErrorBoxText(std::string message) {
    if (!message.empty()) {
        // The last character's code point, from its UTF-8 bytes.
        std::size_t start = message.size() - 1;
        while (start > 0 && utf8::IsContinuation(message[start])) {
            --start;
        }
        if (utf8::Decode(message, start) > U'.') {
            message += '.';
        }
    }
    return message;
}

}  // namespace orv
