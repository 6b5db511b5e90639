#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The order of a column whose removed rows collapse in place. A collapsing row stays right
// after the row that was before it when it started to collapse (its anchor), so later updates
// keep it where it was.
namespace RemovalWeave {

struct Entry {
    QString key;
    bool collapsing = false;
    // For a collapsing row: the key before it when it started; none when it was first.
    std::optional<QString> anchor;

    bool operator==(const Entry &) const = default;
};

// Whether going from the live rows to `newKeys` animates: nothing added and at most
// `maxRemovals` removed.
bool animates(const QList<Entry> &entries, const QStringList &newKeys, int maxRemovals);

// The rows after an animated update: the live rows that left start collapsing, anchored to the
// row before them; then collapsing rows without an anchor come first, each followed by those
// anchored to it, and every new key is followed by the rows anchored to it. A collapsing row
// whose anchor is gone is dropped.
QList<Entry> weave(const QList<Entry> &entries, const QStringList &newKeys);

} // namespace RemovalWeave
