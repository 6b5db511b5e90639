#pragma once

#include <utility>

// How what one action did to a field lands on the field as stored when the write runs, shared by
// the edits of activities and of their exceptions.
namespace EditMerge {

// A field the action left as it found it keeps the stored value.
template <typename Value>
void takeChange(Value &stored, const Value &before, const Value &after) {
    if (after != before) stored = after;
}

// The action's list when nothing else changed it; else the stored list without what the action
// took out, then what it put in, in its order.
template <typename List>
void takeEntries(List &stored, const List &before, const List &after) {
    if (after == before) return;
    if (stored == before) {
        stored = after;
        return;
    }
    List merged;
    for (const auto &entry : stored)
        if (after.contains(entry) || !before.contains(entry)) merged.append(entry);
    for (const auto &entry : after)
        if (!before.contains(entry) && !merged.contains(entry)) merged.append(entry);
    stored = std::move(merged);
}

} // namespace EditMerge
