#pragma once

#include "core/async/worker.h"

#include <QMetaObject>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>
#include <type_traits>
#include <utility>

// Prepares a view's new inputs on a worker and hands back only the answer to the inputs asked
// last: every request, and every result the view makes at once meanwhile (`supersede`), turns
// the answers still on their way stale. An answer for a context that has gone reaches nothing.
// Owned by the context it answers to.
class LatestWorkerAnswer {
public:
    template <typename Work, typename Accept>
    void request(QObject *context, Work work, Accept accept) {
        using Value = std::invoke_result_t<Work &>;
        const int generation = ++m_generation;
        m_pending = true;
        // A worker can finish before the request has returned; its answer then still waits for
        // the event loop, so a caller never meets its result inside the call that asked for it.
        auto asking = std::make_shared<bool>(true);
        auto task = runInWorker(std::move(work));
        QCoro::connect(std::move(task), context,
                       [this, context, generation, asking, accept = std::move(accept)](Value value) {
                           if (*asking) {
                               QMetaObject::invokeMethod(
                                   context,
                                   [this, generation, accept, value = std::move(value)]() mutable {
                                       deliver(generation, accept, std::move(value));
                                   },
                                   Qt::QueuedConnection);
                               return;
                           }
                           deliver(generation, accept, std::move(value));
                       });
        *asking = false;
    }

    // Drops whatever is on its way, as the view has just made newer inputs itself.
    void supersede() {
        ++m_generation;
        m_pending = false;
    }

    bool isPending() const { return m_pending; }

private:
    template <typename Accept, typename Value>
    void deliver(int generation, const Accept &accept, Value value) {
        if (generation != m_generation) return;
        m_pending = false;
        accept(std::move(value));
    }

    int m_generation = 0;
    bool m_pending = false;
};
