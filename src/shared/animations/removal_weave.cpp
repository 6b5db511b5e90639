/*
 * Works out the row order of a list whose removed rows linger while they collapse. One function
 * compares keys as sets to decide whether an update qualifies; the other marks the leaving rows
 * and rebuilds the list from the new keys. Both work on copies and keep no state.
 */
#include "shared/animations/removal_weave.h"

#include <QSet>

namespace RemovalWeave {

namespace {
// Collapsing rows count as gone, so a key that returns while its row still collapses is an
// addition, and animates() gives false.
QStringList liveKeys(const QList<Entry> &entries) {
    QStringList keys;
    for (const Entry &entry : entries)
        if (!entry.collapsing) keys.append(entry.key);
    return keys;
}
} // namespace

bool animates(const QList<Entry> &entries, const QStringList &newKeys, int maxRemovals) {
    const QStringList old = liveKeys(entries);
    const QSet<QString> oldSet(old.begin(), old.end());
    const QSet<QString> newSet(newKeys.begin(), newKeys.end());
    for (const QString &key : newKeys)
        if (!oldSet.contains(key)) return false;
    int removed = 0;
    // Order is not compared: a mere reordering counts as zero removals.
    for (const QString &key : old)
        if (!newSet.contains(key)) ++removed;
    return removed <= maxRemovals;
}

QList<Entry> weave(const QList<Entry> &entries, const QStringList &newKeys) {
    const QSet<QString> newSet(newKeys.begin(), newKeys.end());
    // Rows that leave now start collapsing behind whatever stood before them.
    QList<Entry> marked = entries;
    for (qsizetype i = 0; i < marked.size(); ++i) {
        Entry &entry = marked[i];
        if (entry.collapsing || newSet.contains(entry.key)) continue;
        entry.collapsing = true;
        // The anchor may itself be collapsing: when a, b, c shrinks to a, b is anchored to a and c
        // to b, and the recursion below restores a, b, c.
        entry.anchor = i > 0 ? std::optional(marked[i - 1].key) : std::nullopt;
    }
    QList<Entry> woven;
    QSet<QString> placed;
    // Collapsing rows anchored to `key`, each followed by its own, in their current order.
    const auto appendAnchoredTo = [&](const std::optional<QString> &key, auto &self) -> void {
        for (const Entry &entry : marked) {
            if (!entry.collapsing || entry.anchor != key || placed.contains(entry.key)) continue;
            placed.insert(entry.key);
            woven.append(entry);
            self(std::optional(entry.key), self);
        }
    };
    appendAnchoredTo(std::nullopt, appendAnchoredTo);
    for (const QString &key : newKeys) {
        woven.append({key, false, std::nullopt});
        placed.insert(key);
        appendAnchoredTo(std::optional(key), appendAnchoredTo);
    }
    return woven;
}

} // namespace RemovalWeave
