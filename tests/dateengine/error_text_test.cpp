// The text of the application's error box.
#include <gtest/gtest.h>

#include "dateengine/errors.h"

namespace orv {
namespace {

TEST(ErrorBoxText, AppendsAFullStopOnlyAfterCharactersThatSortAfterIt) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"'31.02.2024' is not a valid date", "'31.02.2024' is not a valid date."},
        {"Unable to write to C:\\main.ini", "Unable to write to C:\\main.ini."},
        {"Already ends.", "Already ends."},
        {"Ends in a comma,", "Ends in a comma,"},     // ',' sorts before '.'
        {"Ends in a bang!", "Ends in a bang!"},       // so does '!'
        {"Ends in a digit 7", "Ends in a digit 7."},  // '7' sorts after '.'
        {"Ошибка записи", "Ошибка записи."},          // any letter beyond ASCII
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ErrorBoxText(c.message), c.shown);
    }
}

}  // namespace
}  // namespace orv
