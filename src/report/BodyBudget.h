// The bytes of request bodies that a server holds at once, over all its connections: a body holds
// room for the bytes it has read, and its room grows as they arrive. Each body's first bytes, up
// to a share, come from room kept for every connection; what a larger body reads past its share
// comes from one pool, and only while every body in it can still be read whole.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>

class TBodyBudget {
public:
    using Clock = std::chrono::steady_clock;

private:
    struct TBody {
        std::uint64_t held = 0;
        std::uint64_t most = 0;  // the most it may still come to
    };

public:
    // The room one body holds, given back when it ends; a room never opened holds none.
    class TRoom {
    public:
        TRoom() = default;
        TRoom(TRoom&& other) noexcept;
        TRoom& operator=(TRoom&& other) noexcept;
        ~TRoom();
        bool Opened() const { return budget != nullptr; }
        // Room for `bytes` more of the body: waits until they fit, at most until `giveUp`; false
        // when they do not fit by then or the budget closes meanwhile.
        bool Grow(std::uint64_t bytes, Clock::time_point giveUp);
        // The body has arrived whole at the bytes it holds: it asks for no more.
        void Complete();

    private:
        friend class TBodyBudget;
        TRoom(TBodyBudget* budget, std::list<TBody>::iterator body) : budget(budget), body(body) {}
        void GiveBack();
        TBodyBudget* budget = nullptr;
        std::list<TBody>::iterator body;
    };

    // `bound`: the most all bodies hold together; `share`: the room kept for the first bytes of one
    // body on each of `bodies` connections, whatever the others hold. The rest of the bound is the
    // pool.
    TBodyBudget(std::uint64_t bound, std::uint64_t share, std::size_t bodies);

    // The room of a body that may come to `most` bytes, holding none yet.
    TRoom Open(std::uint64_t most);
    // Every body waiting for room, and every one that asks later, is refused at once: the server
    // stops.
    void Close();

private:
    std::uint64_t PastShare(std::uint64_t bytes) const { return bytes > share ? bytes - share : 0; }
    // Whether the body may hold `bytes` more: all bodies stay within the bound, and the pool can
    // still see every body in it read whole, one after another, however the others stall.
    bool Fits(const TBody& growing, std::uint64_t bytes) const;
    bool Grow(TBody& body, std::uint64_t bytes, Clock::time_point giveUp);
    void Complete(TBody& body);
    void GiveBack(std::list<TBody>::iterator body);

    const std::uint64_t bound;
    const std::uint64_t share;
    const std::uint64_t pool;
    std::mutex lock;
    std::condition_variable changed;
    std::list<TBody> bodies;
    std::uint64_t held = 0;
    bool closed = false;
};
