// Checks for the engine's exceptions: the exact type and the exact message.
#pragma once

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "dateengine/errors.h"

namespace orv::test {

// Runs the action and describes what it raised: the message of an exception
// of type E, or a marker for anything else.
template <class E, class Action>
std::string MessageOf(Action&& action) {
    try {
        std::forward<Action>(action)();
    } catch (const E& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("<other exception: ") + e.what() + ">";
    } catch (...) {
        return "<unknown exception>";
    }
    return "<nothing raised>";
}

}  // namespace orv::test

// Expects the statement to raise orv::EConvertError with exactly this message.
#define EXPECT_CONVERT_ERROR(statement, message) \
    EXPECT_EQ(::orv::test::MessageOf<::orv::EConvertError>([&] { (void)(statement); }), \
              std::string(message))
