// The game client's command line: values that would make the program misbehave are refused
// with a message instead.
#include <gtest/gtest.h>

#include "app/Options.hpp"

namespace arena {
namespace {

// Covers values that a plain number parser may let through: "nan" and "inf" are not finite,
// "1e999" is beyond the range of a double, and "3x" has text left after the number. Zero is the
// lowest value accepted.
TEST(ClientOptions, SecondsMustBeAFiniteNonNegativeNumber) {
    struct Case {
        const char* value;
        bool accepted;
    };
    const Case cases[] = {{"2.5", true}, {"0", true},  {"nan", false}, {"NaN", false}, {"inf", false},
                          {"-1", false}, {"1e999", false}, {"3x", false}, {"", false}};
    for (const Case& c : cases) {
        std::string error;
        const auto options = ParseClientOptions({"--seconds", c.value}, error);
        EXPECT_EQ(options.has_value(), c.accepted) << c.value << ": " << error;
        // A refusal must name the option, so that the user can tell which argument was wrong.
        if (!c.accepted) {
            EXPECT_NE(error.find("--seconds"), std::string::npos) << c.value;
        }
    }
}

TEST(ClientOptions, HelpNamesEveryExitStatus) {
    const std::string help = ClientUsage();
    for (const char* status : {"0 after a normal end", "1 when the game cannot start", "2 for bad arguments",
                               "3 when the saved data fails its integrity check"}) {
        EXPECT_NE(help.find(status), std::string::npos) << status;
    }
}

}  // namespace
}  // namespace arena
