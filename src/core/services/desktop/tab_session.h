#pragma once

#include "core/services/desktop/tab_session_entry.h"

// The saved desktop tabs and which of them was active.
struct TabSession {
    QList<TabSessionEntry> tabs;
    int activeIndex = 0;

    nlohmann::ordered_json toMap() const;
    // None when no tab entry remains; an error when a value has the wrong kind.
    static std::expected<std::optional<TabSession>, QString> fromMap(const nlohmann::ordered_json &map);

    bool operator==(const TabSession &) const = default;
};
