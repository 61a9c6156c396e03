// The bytes of request bodies that a server holds at once, over all its connections: a body is
// read only once its bytes are granted, first come first served, and gives them back when its
// request is done with them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>

class TBodyBudget {
public:
    using Clock = std::chrono::steady_clock;

    // Bytes granted to one body, given back when the grant ends; an empty grant holds none.
    class TGrant {
    public:
        TGrant() = default;
        TGrant(TGrant&& other) noexcept;
        TGrant& operator=(TGrant&& other) noexcept;
        ~TGrant();
        std::uint64_t Bytes() const { return bytes; }

    private:
        friend class TBodyBudget;
        TGrant(TBodyBudget* budget, std::uint64_t bytes) : budget(budget), bytes(bytes) {}
        void GiveBack();
        TBodyBudget* budget = nullptr;
        std::uint64_t bytes = 0;
    };

    explicit TBodyBudget(std::uint64_t bound) : bound(bound) {}

    // Waits until the bytes fit beside those granted and every body that asked earlier has its
    // grant, at most until `giveUp`; nothing when they do not fit by then or the budget closes
    // meanwhile. No bytes need no wait.
    std::optional<TGrant> Take(std::uint64_t bytes, Clock::time_point giveUp);
    // Every body waiting, and every one that asks later, is refused at once: the server stops.
    void Close();

private:
    void GiveBack(std::uint64_t bytes);

    const std::uint64_t bound;
    std::mutex lock;
    std::condition_variable changed;
    std::uint64_t granted = 0;
    std::uint64_t asked = 0;          // the last ticket given to a body that asked
    std::set<std::uint64_t> waiting;  // tickets of the bodies waiting, the first first
    bool closed = false;
};
