#pragma once

#include "core/async/subscription.h"
#include "core/error/failure.h"

#include <functional>

class QObject;

// A source of values over time, such as a watched query. Each `listen` starts its own delivery
// to `context`'s thread; it ends when the returned subscription or `context` is destroyed.
template <typename T>
class Stream {
public:
    using ValueHandler = std::function<void(const T &)>;
    using ErrorHandler = std::function<void(const Failure &)>;
    using Subscribe = std::function<Subscription(QObject *context, ValueHandler, ErrorHandler)>;

    Stream() = default;
    explicit Stream(Subscribe subscribe) : m_subscribe(std::move(subscribe)) {}

    [[nodiscard]] Subscription listen(QObject *context, ValueHandler onValue,
                                      ErrorHandler onError = {}) const {
        if (!m_subscribe) return {};
        return m_subscribe(context, std::move(onValue), std::move(onError));
    }

    bool isValid() const { return static_cast<bool>(m_subscribe); }

private:
    Subscribe m_subscribe;
};
