#pragma once

#include "core/bloc/state_holder.h"

#include <QObject>

#include <type_traits>
#include <utility>
#include <vector>

namespace test_support {

// Records every state a holder emits, in order, so tests compare whole sequences.
template <typename Holder>
class StateRecorder {
public:
    using State = std::decay_t<decltype(std::declval<const Holder &>().state())>;

    explicit StateRecorder(Holder &holder) {
        QObject::connect(&holder, &StateHolder::stateChanged, &m_receiver,
                         [this, &holder] { m_states.push_back(holder.state()); });
    }

    const std::vector<State> &states() const { return m_states; }
    void clear() { m_states.clear(); }

private:
    QObject m_receiver;
    std::vector<State> m_states;
};

} // namespace test_support
