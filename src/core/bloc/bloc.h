#pragma once

#include "core/async/detached.h"
#include "core/bloc/cubit.h"

#include <variant>

// A state holder driven by events. `Event` is a std::variant; `Derived` has one `on(E)` per
// alternative, taking the event by value because a coroutine handler outlives this call.
// Handlers start as their event arrives and may suspend, so handlers of different events
// interleave as their awaits complete.
template <typename Derived, typename Event, typename State>
class Bloc : public Cubit<State> {
public:
    using Cubit<State>::Cubit;

    void add(Event event) {
        if (this->isClosed()) return;
        std::visit(
            [this](auto &&alternative) {
                startDetached(static_cast<Derived *>(this)->on(std::move(alternative)),
                              Logger(QStringLiteral("Bloc")));
            },
            std::move(event));
    }
};
