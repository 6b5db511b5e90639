/*
 * Places each dated row by its distance in days from today and stacks rows of the same day in
 * lanes, in one pass over the block.
 */
#include "features/knowledge_base/domain/database/db_timeline_placement.h"

#include "features/knowledge_base/domain/database/db_date_value.h"

#include <QHash>

#include <algorithm>

DbTimelinePlacement DbTimelinePlacement::place(const DatabaseBlock &block, QDate today) {
    DbTimelinePlacement result;
    const auto dateColumn = block.firstDateColumn();
    const std::string key = dateColumn ? json_text::toUtf8(dateColumn->id()) : std::string();
    QHash<int, int> rowsOnDay;
    int earliest = 0;
    int latest = 0;
    const auto &rows = block.rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        std::optional<QDate> day;
        if (dateColumn && rows[i].values().is_object()) {
            const auto found = rows[i].values().find(key);
            if (found != rows[i].values().end()) day = DbDateValue::calendarDate(&*found);
        }
        if (!day) {
            result.undatedRows.append(int(i));
            continue;
        }
        const int offset = int(today.daysTo(*day));
        int &count = rowsOnDay[offset];
        // The count before the increment is the lane: three rows on one day get lanes 0, 1 and 2,
        // and lanes becomes 3.
        result.placed.append({int(i), offset, count});
        ++count;
        result.lanes = std::max(result.lanes, count);
        earliest = std::min(earliest, offset);
        latest = std::max(latest, offset);
    }
    // Both extremes start at 0, so offsets -10 and 3 give 10 days before and 7 after. Rows beyond
    // the upper limit still stay in placed.
    result.daysBefore = std::clamp(-earliest, kMinDaysAround, kMaxDaysAround);
    result.daysAfter = std::clamp(latest, kMinDaysAround, kMaxDaysAround);
    return result;
}
