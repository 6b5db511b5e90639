#pragma once

#include <QList>
#include <QString>

#include <optional>

// The list after a dragged entry is dropped on a target: the dragged entry leaves its place and
// takes the target's former position, so it lands after the target when moved forward and before
// it when moved backward. None when either id is missing or both are the same.
template <typename T, typename IdOf>
std::optional<QList<T>> moveOntoTarget(QList<T> list, const QString &draggedId, const QString &targetId,
                                       IdOf idOf) {
    if (draggedId == targetId) return std::nullopt;
    qsizetype dragged = -1, target = -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (idOf(list[i]) == draggedId) dragged = i;
        if (idOf(list[i]) == targetId) target = i;
    }
    if (dragged < 0 || target < 0) return std::nullopt;
    T moved = list.takeAt(dragged);
    list.insert(target, std::move(moved));
    return list;
}
