/*
 * Collects the fields of an ActivityException through chained calls and makes the exception at the
 * end. Each setter changes the one field set at once and returns the same builder, so a later call
 * sees, and can overwrite, what earlier ones did.
 */
#pragma once

#include "features/activities/domain/entities/activity_exception.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <functional>

// Builds an occurrence exception setting only what a test is about:
//   anException().id("x1").forSeries("run").on({2026, 3, 4}).deleted().build()
// Defaults: a change (not deleted) of series "a1" on 1 January 2026, created at 08:00 that day.
class ActivityExceptionBuilder {
public:
    ActivityExceptionBuilder() {
        m_fields.id = "x1";
        m_fields.seriesId = "a1";
        m_fields.originalDate = QDate(2026, 1, 1).startOfDay();
        m_fields.createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
        // Copied once: changing `createdAt` later through with() leaves `updatedAt` at 08:00 on 1
        // January.
        m_fields.updatedAt = m_fields.createdAt;
    }

    ActivityExceptionBuilder &id(const QString &id) {
        return set([&](auto &f) { f.id = id; });
    }
    ActivityExceptionBuilder &forSeries(const QString &id) {
        return set([&](auto &f) { f.seriesId = id; });
    }
    ActivityExceptionBuilder &on(QDate day) {
        return set([&](auto &f) { f.originalDate = day.startOfDay(); });
    }
    ActivityExceptionBuilder &deleted(bool isDeleted = true) {
        return set([&](auto &f) { f.isDeleted = isDeleted; });
    }
    // Override times on the occurrence's day.
    ActivityExceptionBuilder &at(QTime due) {
        // The day is read when this runs, so on() must come before at() and until(). With at(9:00)
        // first and on(4 March) after it, the override stays on 1 January.
        return set([&](auto &f) { f.overrideDueTime = QDateTime(f.originalDate.date(), due); });
    }
    ActivityExceptionBuilder &until(QTime end) {
        return set([&](auto &f) { f.overrideEndTime = QDateTime(f.originalDate.date(), end); });
    }
    ActivityExceptionBuilder &title(const QString &title) {
        return set([&](auto &f) { f.overrideTitle = title; });
    }
    ActivityExceptionBuilder &with(const std::function<void(ActivityException::Fields &)> &change) {
        return set(change);
    }

    ActivityException build() const { return ActivityException(m_fields); }
    operator ActivityException() const { return build(); }

private:
    template <typename F>
    ActivityExceptionBuilder &set(F &&change) {
        change(m_fields);
        return *this;
    }

    ActivityException::Fields m_fields;
};

// The chain returns references into this temporary, so keep the built exception, not the
// reference, beyond the full expression.
inline ActivityExceptionBuilder anException() {
    return {};
}
