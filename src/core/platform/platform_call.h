#pragma once

#include "core/platform/platform_result.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

// Awaits a platform operation that answers through a callback: `co_await platformCall<T>(
// [&](auto done) { store.read(key, std::move(done)); })`. The callback may come at once or
// later on the awaiting thread.
template <typename T>
class PlatformCall {
public:
    using Start = std::function<void(PlatformCallback<T>)>;

    explicit PlatformCall(Start start) : m_start(std::move(start)), m_state(std::make_shared<State>()) {}

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> handle) {
        m_state->handle = handle;
        m_start([state = m_state](PlatformResult<T> result) {
            if (state->result) return;
            state->result.emplace(std::move(result));
            if (state->suspended) state->handle.resume();
        });
        if (m_state->result) return false;
        m_state->suspended = true;
        return true;
    }
    PlatformResult<T> await_resume() { return std::move(*m_state->result); }

private:
    struct State {
        std::coroutine_handle<> handle;
        std::optional<PlatformResult<T>> result;
        bool suspended = false;
    };
    Start m_start;
    std::shared_ptr<State> m_state;
};

template <typename T>
PlatformCall<T> platformCall(typename PlatformCall<T>::Start start) {
    return PlatformCall<T>(std::move(start));
}
