#pragma once

#include "core/bloc/state_holder.h"

// A state holder with plain operations. `emitState` publishes only states that differ.
template <typename State>
class Cubit : public StateHolder {
public:
    explicit Cubit(State initial, QObject *parent = nullptr)
        : StateHolder(parent), m_state(std::move(initial)) {}

    const State &state() const { return m_state; }

protected:
    void emitState(State next) {
        if (isClosed() || next == m_state) return;
        m_state = std::move(next);
        emit stateChanged();
    }

private:
    State m_state;
};
