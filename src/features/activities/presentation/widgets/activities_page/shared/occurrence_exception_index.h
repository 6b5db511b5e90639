#pragma once

#include "features/activities/domain/entities/activity.h"
#include "features/activities/domain/entities/activity_exception.h"

#include <QDate>
#include <QHash>
#include <QList>

#include <vector>

// `ActivityExceptionList::applyExceptionTo` over one list of exceptions, with the list indexed
// once by series: a crowded day asks it for every occurrence, and most have no exception. Holds
// a pointer into `exceptions`, which must outlive it and stay unchanged.
class OccurrenceExceptionIndex {
public:
    OccurrenceExceptionIndex() = default;
    explicit OccurrenceExceptionIndex(const QList<ActivityException> &exceptions);

    // The occurrence as shown on `day`; equal to `applyExceptionTo(exceptions, activity, day)`.
    Activity apply(const Activity &activity, QDate day) const;

private:
    const QList<ActivityException> *m_exceptions = nullptr;
    // Positions of the series' exceptions, in list order.
    QHash<QString, std::vector<qsizetype>> m_bySeries;
};
