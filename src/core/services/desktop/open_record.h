#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <expected>
#include <optional>

// A page open in a desktop tab that is reopened at the next start: a knowledge page in its
// editor ("knowledgeEditor") or a tag's detail page ("tagDetail"), with the item's id.
struct OpenRecord {
    QString kind;
    QString id;

    nlohmann::ordered_json toMap() const;
    // None when "kind" or "id" is missing; an error when one is not a text.
    static std::expected<std::optional<OpenRecord>, QString> fromMap(const nlohmann::ordered_json &map);

    bool operator==(const OpenRecord &) const = default;
};
