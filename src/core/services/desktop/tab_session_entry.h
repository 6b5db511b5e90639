#pragma once

#include "core/services/desktop/open_record.h"

#include <QList>

// The saved form of one desktop tab: its destination ("activities", "knowledge" or "tags") and
// the pages open in it, the lowest first.
struct TabSessionEntry {
    QString destination;
    QList<OpenRecord> openStack;

    nlohmann::ordered_json toMap() const;
    // None when "destination" is missing; an error when a value has the wrong kind.
    static std::expected<std::optional<TabSessionEntry>, QString> fromMap(const nlohmann::ordered_json &map);

    bool operator==(const TabSessionEntry &) const = default;
};
