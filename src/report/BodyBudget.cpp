#include "report/BodyBudget.h"

#include <algorithm>
#include <utility>
#include <vector>

TBodyBudget::TRoom::TRoom(TRoom&& other) noexcept
    : budget(std::exchange(other.budget, nullptr)), body(other.body)
{
}

TBodyBudget::TRoom& TBodyBudget::TRoom::operator=(TRoom&& other) noexcept
{
    if (this != &other) {
        GiveBack();
        budget = std::exchange(other.budget, nullptr);
        body = other.body;
    }
    return *this;
}

TBodyBudget::TRoom::~TRoom()
{
    GiveBack();
}

bool TBodyBudget::TRoom::Grow(std::uint64_t bytes, Clock::time_point giveUp)
{
    return budget && budget->Grow(*body, bytes, giveUp);
}

void TBodyBudget::TRoom::Complete()
{
    if (budget)
        budget->Complete(*body);
}

void TBodyBudget::TRoom::GiveBack()
{
    if (budget)
        budget->GiveBack(body);
    budget = nullptr;
}

TBodyBudget::TBodyBudget(std::uint64_t bound, std::uint64_t share, std::size_t bodies)
    : bound(bound), share(share), pool(bound - std::min(bound, share * bodies))
{
}

TBodyBudget::TRoom TBodyBudget::Open(std::uint64_t most)
{
    std::lock_guard guard(lock);
    bodies.push_back({0, most});
    return TRoom(this, std::prev(bodies.end()));
}

void TBodyBudget::Close()
{
    std::lock_guard guard(lock);
    closed = true;
    changed.notify_all();
}

bool TBodyBudget::Fits(const TBody& growing, std::uint64_t bytes) const
{
    if (held + bytes > bound)
        return false;
    // Within its share the body takes nothing of the pool, which stays as it was.
    if (PastShare(growing.held + bytes) == PastShare(growing.held))
        return true;
    // What each body holds in the pool and still needs of it to be read whole.
    struct TPart {
        std::uint64_t held;
        std::uint64_t needs;
    };
    std::vector<TPart> parts;
    std::uint64_t free = pool;
    for (const TBody& body : bodies) {
        const std::uint64_t holds = body.held + (&body == &growing ? bytes : 0);
        const std::uint64_t inPool = PastShare(holds);
        const std::uint64_t mayNeed = PastShare(std::max(body.most, holds)) - inPool;
        if (inPool > free)
            return false;
        free -= inPool;
        // One that holds nothing of the pool waits for none of it.
        if (inPool > 0)
            parts.push_back({inPool, mayNeed});
    }
    // The body that needs least is read whole first and gives its part back; and so on.
    std::sort(parts.begin(), parts.end(), [](const TPart& a, const TPart& b) { return a.needs < b.needs; });
    for (const TPart& part : parts) {
        if (part.needs > free)
            return false;
        free += part.held;
    }
    return true;
}

bool TBodyBudget::Grow(TBody& body, std::uint64_t bytes, Clock::time_point giveUp)
{
    std::unique_lock guard(lock);
    while (!closed) {
        if (Fits(body, bytes)) {
            body.held += bytes;
            held += bytes;
            return true;
        }
        if (changed.wait_until(guard, giveUp) == std::cv_status::timeout && !Fits(body, bytes))
            return false;
    }
    return false;
}

void TBodyBudget::Complete(TBody& body)
{
    std::lock_guard guard(lock);
    body.most = body.held;
    changed.notify_all();
}

void TBodyBudget::GiveBack(std::list<TBody>::iterator body)
{
    std::lock_guard guard(lock);
    held -= body->held;
    bodies.erase(body);
    changed.notify_all();
}
