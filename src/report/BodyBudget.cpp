#include "report/BodyBudget.h"

#include <utility>

TBodyBudget::TGrant::TGrant(TGrant&& other) noexcept
    : budget(std::exchange(other.budget, nullptr)), bytes(std::exchange(other.bytes, 0))
{
}

TBodyBudget::TGrant& TBodyBudget::TGrant::operator=(TGrant&& other) noexcept
{
    if (this != &other) {
        GiveBack();
        budget = std::exchange(other.budget, nullptr);
        bytes = std::exchange(other.bytes, 0);
    }
    return *this;
}

TBodyBudget::TGrant::~TGrant()
{
    GiveBack();
}

void TBodyBudget::TGrant::GiveBack()
{
    if (budget)
        budget->GiveBack(bytes);
    budget = nullptr;
    bytes = 0;
}

std::optional<TBodyBudget::TGrant> TBodyBudget::Take(std::uint64_t bytes, Clock::time_point giveUp)
{
    if (bytes == 0)
        return TGrant();
    std::unique_lock guard(lock);
    const std::uint64_t ticket = ++asked;
    waiting.insert(ticket);
    for (;;) {
        const bool first = *waiting.begin() == ticket;
        const bool fits = first && !closed && granted + bytes <= bound;
        if (fits || closed || Clock::now() >= giveUp) {
            waiting.erase(ticket);
            // The next in line may fit beside this one, or now be first.
            changed.notify_all();
            if (!fits)
                return std::nullopt;
            granted += bytes;
            return TGrant(this, bytes);
        }
        changed.wait_until(guard, giveUp);
    }
}

void TBodyBudget::Close()
{
    std::lock_guard guard(lock);
    closed = true;
    changed.notify_all();
}

void TBodyBudget::GiveBack(std::uint64_t bytes)
{
    std::lock_guard guard(lock);
    granted -= bytes;
    changed.notify_all();
}
