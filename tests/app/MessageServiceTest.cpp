// The message service without a window, and the guard that shows an exception instead of ending
// the program.
#include "app/ScriptedMessageService.h"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {

TEST(MessageService, GuardShowsWhatWentWrongAndCarriesOn)
{
    ScriptedMessageService messages;
    EXPECT_FALSE(RunGuarded([] { throw std::runtime_error("Disk full"); }));
    EXPECT_FALSE(RunGuarded([] { throw 42; }));
    EXPECT_TRUE(RunGuarded([] {}));
    EXPECT_EQ(messages.messages, (QStringList{"Disk full", "An unexpected error occurred."}));
}

TEST(MessageService, WithoutAWindowQuestionsAreAnsweredNo)
{
    std::optional<bool> answer;
    MessageService().Confirm("Delete the area?", [&](bool yes) { answer = yes; });
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
    MessageService().ShowMessage("Saved");  // only traced
}

}
