#pragma once

// Plans the pending reminders again, for instance after their texts changed language.
// `reconcile` starts the work and returns at once; it reports its own failures.
class ReminderReconciler {
public:
    virtual ~ReminderReconciler() = default;

    virtual void reconcile() = 0;
};
