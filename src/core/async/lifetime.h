#pragma once

#include <memory>

// Lets a coroutine of an object tell, after each `co_await`, whether the object still lives:
//
//     const auto self = m_lifetime.watch();
//     auto answer = co_await request;
//     if (!self) co_return;
//
// The owner holds one `Lifetime` and calls `end()` first thing in its destructor, so a waiter
// that the destructor itself wakes (a cancelled timer, a dropped pairing) already sees it gone.
class Lifetime {
public:
    class Watch {
    public:
        explicit operator bool() const { return !m_token.expired(); }

    private:
        friend class Lifetime;
        explicit Watch(std::weak_ptr<const bool> token) : m_token(std::move(token)) {}
        std::weak_ptr<const bool> m_token;
    };

    Lifetime() = default;
    Lifetime(const Lifetime &) = delete;
    Lifetime &operator=(const Lifetime &) = delete;
    ~Lifetime() { end(); }

    Watch watch() const { return Watch(m_token); }
    void end() { m_token.reset(); }

private:
    std::shared_ptr<const bool> m_token = std::make_shared<const bool>(true);
};
