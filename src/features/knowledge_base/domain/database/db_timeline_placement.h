#pragma once

#include "features/knowledge_base/domain/document/database_block.h"

#include <QDate>

struct DbPlacedRow {
    int rowIndex = 0;
    // Calendar days from today, negative in the past.
    int dayOffset = 0;
    // 0 for the first row of its day, in the block's order.
    int lane = 0;
};

// Rows of a database block on a day axis around today, by the first date column's day as written.
struct DbTimelinePlacement {
    static constexpr int kMinDaysAround = 7;
    static constexpr int kMaxDaysAround = 366;
    static constexpr double kBandHeight = 70;
    static constexpr double kLaneHeight = 38;

    QList<DbPlacedRow> placed;
    QList<int> undatedRows;
    int daysBefore = kMinDaysAround;
    int daysAfter = kMinDaysAround;
    int lanes = 1;

    static DbTimelinePlacement place(const DatabaseBlock &block, QDate today);
    // The height of the axis area: the band and every lane.
    double areaHeight() const { return lanes * kLaneHeight + kBandHeight; }
    double laneTop(int lane) const { return kBandHeight + lane * kLaneHeight; }
};
