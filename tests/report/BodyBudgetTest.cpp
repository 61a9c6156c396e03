// The room of request bodies without a server: two documents that read at once never take the room
// the other needs to be read whole, a small body never waits for them, and room given back reaches
// a body waiting for it.
#include "report/BodyBudget.h"

#include <gtest/gtest.h>

#include <future>

using Clock = TBodyBudget::Clock;

// Each budget is of three connections, a share of 2 bytes each and a pool of 6: a document of 8
// bytes beside two data bodies of 2.

TEST(BodyBudgetTest, TwoDocumentsAtOnceNeverHoldWhatTheOtherNeedsToBeReadWhole)
{
    TBodyBudget budget(12, 2, 3);
    const auto now = Clock::now;
    TBodyBudget::TRoom a = budget.Open(8);
    TBodyBudget::TRoom b = budget.Open(8);
    // A holds 3 of the pool and needs 3 more; B's share is its own.
    ASSERT_TRUE(a.Grow(5, now()));
    ASSERT_TRUE(b.Grow(2, now()));
    // One byte of the pool more for B, and neither could be read whole.
    EXPECT_FALSE(b.Grow(1, now()));
    // A data body beside them never waits.
    TBodyBudget::TRoom line = budget.Open(2);
    EXPECT_TRUE(line.Grow(2, now()));
    // B waits for A, and is given room as soon as A is done.
    auto waiting = std::async(std::launch::async, [&] { return b.Grow(6, now() + std::chrono::seconds(30)); });
    ASSERT_TRUE(a.Grow(3, now()));
    a.Complete();
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    a = {};
    EXPECT_TRUE(waiting.get());
}

TEST(BodyBudgetTest, BodiesThatReadNothingHoldNothingAndACloseRefusesEveryWait)
{
    TBodyBudget budget(12, 2, 3);
    const auto now = Clock::now;
    // Two documents that never send a byte keep a third from nothing.
    TBodyBudget::TRoom silent1 = budget.Open(8);
    TBodyBudget::TRoom silent2 = budget.Open(8);
    TBodyBudget::TRoom document = budget.Open(8);
    EXPECT_TRUE(document.Grow(8, now()));
    // A body past the bound waits for room and is refused when the budget closes.
    auto waiting = std::async(std::launch::async, [&] { return silent1.Grow(8, now() + std::chrono::seconds(30)); });
    budget.Close();
    EXPECT_FALSE(waiting.get());
    EXPECT_FALSE(silent2.Grow(1, now() + std::chrono::seconds(30)));
}
