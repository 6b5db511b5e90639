#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

// Work handed to one thread's event loop from any thread, run there in the order it was
// posted. The work itself passes through a mutex, not through Qt's event queue, so that thread
// checkers see every hand-over.
class ThreadInbox : public QObject {
public:
    // The inbox of the calling thread, made on first use and kept for the life of the process.
    static ThreadInbox *current();

    // From any thread.
    void post(std::function<void()> work);

protected:
    void customEvent(QEvent *event) override;

private:
    void drain();

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_work;
    bool m_wakePending = false;
};
