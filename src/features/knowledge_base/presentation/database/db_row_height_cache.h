#pragma once

#include "features/knowledge_base/domain/document/database_block.h"

#include <QHash>
#include <QList>

#include <functional>
#include <string>

// The measured heights of rows (table rows, board cards), kept per row version: a new block
// measures only the rows that are new or whose measured content changed, so a keystroke in a
// cell or a card moved to another group costs one row.
class DbRowHeightCache {
public:
    // What every height depends on. `signature` covers the measured columns' widths and option
    // labels, the scale and the font; a different signature measures every row again.
    struct Context {
        QString signature;
        // The keys of the cells whose content sets a row's height (the wrapping chip columns).
        QList<std::string> measuredKeys;
        bool measuresTitle = false;
    };
    // The height a row needs beyond the minimum, in layout pixels.
    using Measure = std::function<double(const DbRow &row)>;

    // One height per row of the block, in its order.
    QList<double> heightsFor(const DatabaseBlock &block, const Context &context, const Measure &measure);
    void clear();

private:
    struct Entry {
        DbRow row;
        double height = 0;
    };
    bool measuredContentEqual(const DbRow &a, const DbRow &b, const Context &context) const;

    QList<Entry> m_entries;
    QString m_signature;
};
