/*
 * Work posted from any thread waits in a deque under a mutex; one Qt user event wakes the inbox's
 * own thread, whose drain takes the whole batch and runs it in order.
 */
#include "core/database/sql/thread_inbox.h"

#include <QCoreApplication>
#include <QEvent>

ThreadInbox *ThreadInbox::current() {
    // Never deleted: work from the database thread may still arrive while a thread winds down.
    thread_local ThreadInbox *inbox = new ThreadInbox;
    return inbox;
}

void ThreadInbox::post(std::function<void()> work) {
    {
        std::lock_guard lock(m_mutex);
        m_work.push_back(std::move(work));
        // A wake already on its way will pick this item up too, so a burst of posts costs one
        // event.
        if (m_wakePending) return;
        m_wakePending = true;
    }
    QCoreApplication::postEvent(this, new QEvent(QEvent::User));
}

void ThreadInbox::customEvent(QEvent *) {
    drain();
}

void ThreadInbox::drain() {
    std::deque<std::function<void()>> work;
    {
        std::lock_guard lock(m_mutex);
        work.swap(m_work);
        // Cleared under the same lock as the swap: a post that comes later finds it false and
        // sends a new event, so its work is not left waiting.
        m_wakePending = false;
    }
    // Run with the lock released, so that an item may post more work without deadlocking on the
    // mutex.
    for (auto &item : work)
        item();
}
