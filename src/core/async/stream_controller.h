/*
 * Fans values and errors out to listeners through Qt's event queue. The controller owns one shared
 * state, while its streams, subscriptions and queued calls refer to it weakly, so once the
 * controller is destroyed they do nothing. Listening stores the handlers under a fresh id. Each
 * added value or error then posts one call per listener carrying that id, and the call finds its
 * handler by id when it runs.
 */
#pragma once

#include "core/async/stream.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>

// A broadcast source for a `Stream`: every listener gets each value, queued to its context's
// thread so that a listener never runs inside the caller of `add`. With `replayLatest`, a new
// listener first gets the latest value, as a watched query does on subscribe.
template <typename T>
class StreamController {
public:
    enum class Replay { none, latest };

    explicit StreamController(Replay replay = Replay::none) : m_state(std::make_shared<State>()) {
        m_state->replay = replay;
    }
    StreamController(const StreamController &) = delete;
    StreamController &operator=(const StreamController &) = delete;

    void add(T value) {
        // Kept even when nobody listens, so that a later listener can be given it. Errors are not
        // kept.
        if (m_state->replay == Replay::latest) m_state->latest = value;
        for (auto &[id, listener] : m_state->listeners)
            deliverValue(m_state, id, listener.context, value);
    }

    void addError(Failure failure) {
        for (auto &[id, listener] : m_state->listeners)
            deliverError(m_state, id, listener.context, failure);
    }

    // A listener whose context has died still counts until its subscription ends.
    int listenerCount() const { return static_cast<int>(m_state->listeners.size()); }

    Stream<T> stream() const {
        std::weak_ptr<State> weak = m_state;
        return Stream<T>([weak](QObject *context, typename Stream<T>::ValueHandler onValue,
                                typename Stream<T>::ErrorHandler onError) -> Subscription {
            auto state = weak.lock();
            if (!state) return {};
            const int id = state->nextId++;
            state->listeners.emplace(
                id, Listener{QPointer<QObject>(context), std::move(onValue), std::move(onError)});
            // Posted, not called, so `listen` itself never runs the handler. After add(1), a
            // listen and add(2), the listener gets 1 and then 2; without replay it gets only 2.
            if (state->latest) deliverValue(state, id, QPointer<QObject>(context), *state->latest);
            // Erasing the entry also silences values already queued for this listener, as their
            // lookup by id then fails.
            return Subscription([weak, id] {
                if (auto alive = weak.lock()) alive->listeners.erase(id);
            });
        });
    }

private:
    struct Listener {
        QPointer<QObject> context;
        typename Stream<T>::ValueHandler onValue;
        typename Stream<T>::ErrorHandler onError;
    };
    struct State {
        Replay replay = Replay::none;
        std::optional<T> latest;
        std::map<int, Listener> listeners;
        // Counts up without reusing an id, so a call queued for a cancelled listener cannot reach
        // a later one.
        int nextId = 0;
    };

    // The listener is looked up again on delivery: it may have cancelled in the meantime.
    static void deliverValue(const std::shared_ptr<State> &state, int id, const QPointer<QObject> &context,
                             T value) {
        if (!context) return;
        std::weak_ptr<State> weak = state;
        QMetaObject::invokeMethod(
            context.data(),
            [weak, id, value = std::move(value)] {
                auto alive = weak.lock();
                if (!alive) return;
                auto it = alive->listeners.find(id);
                if (it == alive->listeners.end() || !it->second.onValue) return;
                auto handler = it->second.onValue; // the handler may cancel its own subscription
                handler(value);
            },
            Qt::QueuedConnection);
    }

    static void deliverError(const std::shared_ptr<State> &state, int id, const QPointer<QObject> &context,
                             Failure failure) {
        if (!context) return;
        std::weak_ptr<State> weak = state;
        QMetaObject::invokeMethod(
            context.data(),
            [weak, id, failure = std::move(failure)] {
                auto alive = weak.lock();
                if (!alive) return;
                auto it = alive->listeners.find(id);
                if (it == alive->listeners.end() || !it->second.onError) return;
                // Copied because cancelling from inside the handler erases the map entry that
                // holds the original.
                auto handler = it->second.onError;
                handler(failure);
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<State> m_state;
};
