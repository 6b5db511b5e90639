#pragma once

#include "core/database/sql/database_worker.h"
#include "core/database/sql/thread_inbox.h"

#include <coroutine>
#include <functional>
#include <optional>

// Awaiting it runs the job on the database thread, after every job posted before it, and
// resumes the awaiting coroutine on its own thread with the job's result.
template <typename Result>
class [[nodiscard]] DbCall {
public:
    DbCall(DatabaseWorker *worker, std::function<Result(DbSession &)> job)
        : m_worker(worker), m_job(std::move(job)) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> awaiting) {
        ThreadInbox *caller = ThreadInbox::current();
        m_worker->post([this, awaiting, caller] {
            m_result = m_worker->execute(m_job);
            caller->post([awaiting] { awaiting.resume(); });
        });
    }

    Result await_resume() { return std::move(*m_result); }

private:
    DatabaseWorker *m_worker;
    std::function<Result(DbSession &)> m_job;
    std::optional<Result> m_result;
};
